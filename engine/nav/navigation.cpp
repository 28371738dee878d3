/*
 * Turns a scene's static colliders into a Detour navigation mesh and walks agents over it with a
 * crowd. A plain scene becomes one mesh; in a scene with NavTiles each piece is baked once in its
 * own frame and put down again when it moves. Triangles go through Recast, the result becomes
 * Detour data, and then the query and the crowd start and take in the agents already registered. A
 * frame builds if that is due, moves tiles, steps the crowd and writes positions back to the
 * objects. An agent's index_ is -1 while it is out of the crowd.
 */
#include "engine/nav/navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_tile.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace dm {

namespace {

constexpr unsigned short kWalkableFlag = 1;  // every walkable polygon carries it
constexpr int kQueryNodes = 2048;
// How far around a point to look for the mesh: first near, then wide (a destination set in
// the air or inside a building still finds the closest walkable spot).
constexpr float kNearExtents[3] = {2.0f, 4.0f, 2.0f};
// Detour takes half extents, so this searches a box 100 m on a side, and the near one 4 by 8 by 4
// m.
constexpr float kWideExtents[3] = {50.0f, 50.0f, 50.0f};
// An agent this close to its destination has arrived (metres), whatever its stopping distance.
constexpr float kArrivalSlack = 0.05f;
// The largest agent radius the crowd plans for.
constexpr float kCrowdMaxRadius = 1.5f;

// Appends a box's eight corners and ten triangles to lists that may already hold others. `half`
// must not be negative: one flipped axis would reverse the winding, and the top would then face
// down and not count as walkable.
void addBox(const glm::mat4& toWorld, const glm::vec3& c, const glm::vec3& half, std::vector<glm::vec3>& v,
            std::vector<int>& t) {
  // Indices in `faces` count from this box's first corner, so they are shifted by what the list
  // held before.
  const int base = static_cast<int>(v.size());
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the sides: i = 6 (binary 110) is -x, +y, +z.
    const glm::vec3 corner = c + half * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    v.push_back(glm::vec3(toWorld * glm::vec4(corner, 1.0f)));
  }
  // Counter-clockwise seen from outside (bit 0 = +x, bit 1 = +y, bit 2 = +z). No bottom
  // face: nothing walks underneath a box, and leaving it out takes a third off rasterising.
  static constexpr int faces[10][3] = {{2, 6, 7}, {2, 7, 3},   // +y
                                       {1, 3, 7}, {1, 7, 5},   // +x
                                       {0, 4, 6}, {0, 6, 2},   // -x
                                       {4, 5, 7}, {4, 7, 6},   // +z
                                       {0, 2, 3}, {0, 3, 1}};  // -z
  for (const auto& f : faces)
    for (int k : f) t.push_back(base + k);
}

// Owns what Recast allocates along the way, so each early return of a bake frees it. Pass it by
// reference: a copy would free the same pointers twice.
struct RecastParts {
  rcHeightfield* hf = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~RecastParts() {
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

// The static colliders (those under `under` alone, when given) as triangles in the frame
// `toFrame` takes world space to.
void gatherStatic(World& world, const SceneObject* under, const glm::mat4& toFrame, std::vector<glm::vec3>& verts,
                  std::vector<int>& tris) {
  PhysicsWorld* physics = world.findSubsystem<PhysicsWorld>();
  if (!physics) return;
  for (const Collider* c : physics->colliders()) {
    // Only solid ground that stays put belongs in the mesh. Triggers stop nobody, a collider with
    // a body may move after the bake, and a character controller would leave a hole where its
    // character happened to stand.
    if (c->isTrigger || c->attachedBody() || dynamic_cast<const CharacterController*>(c)) continue;
    if (physics->collisionMask(c->object().layer()) == 0) continue;  // collides with nothing
    const SceneObject& o = c->object();
    if (under && &o != under && !o.isDescendantOf(*under)) continue;
    // toFrame is the identity for a whole scene and the root's world-to-local matrix for a tile,
    // so one matrix takes collider points straight to the frame being baked.
    const glm::mat4 toWorld = toFrame * o.localToWorld();
    if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
      addBox(toWorld, box->center, glm::abs(box->size) * 0.5f, verts, tris);
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(c)) {
      const int base = static_cast<int>(verts.size());
      for (const glm::vec3& p : mesh->mesh().vertices) verts.push_back(glm::vec3(toWorld * glm::vec4(p, 1.0f)));
      for (std::uint32_t i : mesh->mesh().indices) tris.push_back(base + static_cast<int>(i));
    } else {
      // Other shapes are stood in for by the box of their bounds. The bounds are already in world
      // space, so only toFrame is applied; toWorld would add the object's transform a second time.
      glm::vec3 lo, hi;
      c->bounds(lo, hi);
      addBox(toFrame, (lo + hi) * 0.5f, (hi - lo) * 0.5f, verts, tris);
    }
  }
}

// Converts settings to Recast's units, with the bounds and the grid size left for the caller to
// fill in. Height and radius round up and climb rounds down, so rounding never promises more room
// or a higher step than was asked: with 0.2 m cells a radius of 0.5 m becomes 3 cells and a climb
// of 0.5 m becomes 2.
rcConfig configFor(const NavMeshSettings& s) {
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  // Region sizes are given as the side of a square in cells, while Recast wants its area: 8
  // becomes 64.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  // Detour refuses polygons with more corners than this when it creates its data.
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = s.detailSampleDistance * cfg.cs;
  cfg.detailSampleMaxError = s.detailSampleMaxError * cfg.ch;
  return cfg;
}

// Recast from triangles to the polygon and detail meshes, within cfg's bounds and grid. Returns
// the step that failed, or null.
const char* runRecast(const rcConfig& cfg, const NavMeshSettings& s, const std::vector<glm::vec3>& verts,
                      const std::vector<int>& tris, RecastParts& r) {
  // Logging and timers are off in this context, so the returned step name is the only word a
  // caller gets of a failure.
  rcContext ctx(false);
  // Needs at least one vertex; both callers turn back on an empty triangle list before they get
  // here.
  const float* vp = &verts[0].x;
  const int nv = static_cast<int>(verts.size());
  const int nt = static_cast<int>(tris.size() / 3);
  r.hf = rcAllocHeightfield();
  if (!r.hf || !rcCreateHeightfield(&ctx, *r.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return "the height field";
  // Zero is Recast's area for ground that cannot be walked on. The next call marks only triangles
  // within the slope limit, so steeper ones still get rasterised and stand as obstacles.
  std::vector<unsigned char> areas(nt, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, vp, nv, tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, vp, nv, tris.data(), areas.data(), nt, *r.hf, cfg.walkableClimb)) return "rasterising";
  // This filter makes low obstacles such as kerbs walkable, so it has to run before the ledge
  // filter; run after it, it could undo what that one ruled out.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.hf);
  r.chf = rcAllocCompactHeightfield();
  if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf, *r.chf))
    return "the compact height field";
  // Pulls the walkable area back from walls and edges by the agent's radius. From here on an agent
  // can be treated as a point, which is why this comes before the regions are cut.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return "eroding by the agent radius";
  if (s.watershedRegions) {
    // Watershed regions grow from the distance field, so it must exist first. The monotone way
    // below needs none and is quicker, but tends to give longer, thinner regions.
    if (!rcBuildDistanceField(&ctx, *r.chf)) return "the distance field";
    if (!rcBuildRegions(&ctx, *r.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return "regions";
  } else if (!rcBuildRegionsMonotone(&ctx, *r.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
    return "regions";
  }
  r.cset = rcAllocContourSet();
  if (!r.cset || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset)) return "contours";
  r.pmesh = rcAllocPolyMesh();
  if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh)) return "polygons";
  r.dmesh = rcAllocPolyMeshDetail();
  if (!r.dmesh || !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh))
    return "the detail mesh";
  // The default query filter takes only polygons with a flag it includes.
  for (int i = 0; i < r.pmesh->npolys; ++i) {
    // The flag is taken from the area before the next line resets that area to 0. The other way
    // round, no polygon would get the flag and every query would come back empty.
    r.pmesh->flags[i] = r.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
    if (r.pmesh->areas[i] == RC_WALKABLE_AREA) r.pmesh->areas[i] = 0;
  }
  return nullptr;
}

// These go to Detour in metres, unlike the cell counts in rcConfig, so they come from the settings
// and not from the config.
void agentLimits(dtNavMeshCreateParams& params, const NavMeshSettings& s) {
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
}

}  // namespace

// Objects made by Detour's own allocators have to go back through its matching free functions; a
// plain delete would not match the allocation.
void Navigation::MeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void Navigation::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
void Navigation::CrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

// This filter serves the lookups made here. The crowd plans with a filter of its own, which gets
// the same flag in startQueryAndCrowd.
Navigation::Navigation(World& world) : world_(world), filter_(std::make_unique<dtQueryFilter>()) {
  filter_->setIncludeFlags(kWalkableFlag);
}

// Agents may outlive this object. With nav_ null they store destinations and report no path
// instead of following a dangling pointer.
Navigation::~Navigation() {
  for (NavAgent* a : agents_) {
    a->nav_ = nullptr;
    a->index_ = -1;
  }
}

// Adds up the polygons of the tile slots in use; a slot without a header is empty. A scene built
// as one mesh has a single such tile.
int Navigation::polygonCount() const {
  if (!mesh_) return 0;
  const dtNavMesh& m = *mesh_;
  int n = 0;
  for (int i = 0; i < m.getMaxTiles(); ++i)
    if (const dtMeshTile* t = m.getTile(i); t && t->header) n += t->header->polyCount;
  return n;
}

// Counts tiles that are on the mesh now, not those merely baked. A mesh built as one piece has no
// entries in tiles_ and gives 0.
int Navigation::tileCount() const {
  return static_cast<int>(std::count_if(tiles_.begin(), tiles_.end(), [](const BakedTile& t) { return t.ref != 0; }));
}

// Agents stay registered and keep their destinations, so the next successful start puts them back
// and asks for their paths again.
void Navigation::clear() {
  for (NavAgent* a : agents_) a->index_ = -1;
  // The crowd and the query both point into the mesh, so they go before it.
  crowd_.reset();
  query_.reset();
  mesh_.reset();
  tiles_.clear();
}

bool Navigation::build() { return buildScene(true); }

// The query and the crowd over a mesh just made; the agents already made join it. The step that
// failed, or null.
const char* Navigation::startQueryAndCrowd() {
  // The query comes first because placing an agent looks up the nearest point through it, and the
  // crowd must exist before the agents are added at the end.
  query_.reset(dtAllocNavMeshQuery());
  if (!query_ || dtStatusFailed(query_->init(mesh_.get(), kQueryNodes))) return "the mesh query";
  crowd_.reset(dtAllocCrowd());
  // A maxAgents of zero or less still makes a crowd with room for one.
  if (!crowd_ || !crowd_->init(std::max(1, settings.maxAgents), kCrowdMaxRadius, mesh_.get())) return "the crowd";
  crowd_->getEditableFilter(0)->setIncludeFlags(kWalkableFlag);
  for (NavAgent* a : agents_) placeInCrowd(*a);
  return nullptr;
}

// Picks the way to build: any NavTile in the scene means tiles alone, otherwise every static
// collider goes into one mesh. groundExpected is false only for the build at scene start, where a
// scene without ground or agents is no cause for a warning.
bool Navigation::buildScene(bool groundExpected) {
  std::vector<NavTile*> sources;
  world_.findComponents(sources);
  if (!sources.empty()) return buildTiles(sources);
  std::vector<glm::vec3> verts;
  std::vector<int> tris;
  gatherStatic(world_, nullptr, glm::mat4(1.0f), verts, tris);
  if (tris.empty() && !groundExpected && agents_.empty()) {
    // A menu has nothing to walk on and nobody to walk: no mesh and nothing to say, unless an
    // agent turns up later (the first frame with one builds, and names a missing ground then).
    clear();
    // frame() looks at this flag and builds once an agent has registered.
    needsBuild_ = true;
    return false;
  }
  return build(verts, tris);
}

bool Navigation::build(const std::vector<glm::vec3>& verts, const std::vector<int>& tris) {
  // Lowered before anything can fail, so a scene that cannot be built is reported once and not
  // tried again every frame.
  needsBuild_ = false;
  clear();
  if (tris.empty()) {
    world_.log().warning("Navigation: no static geometry to walk on in \"" + world_.sceneName() +
                         "\"; agents stay where they are (give the ground a solid collider without a rigid body)");
    return false;
  }
  const NavMeshSettings& s = settings;
  rcConfig cfg = configFor(s);
  // The grid covers just the geometry handed in, so one far-off collider makes it larger and the
  // bake slower.
  rcCalcBounds(&verts[0].x, static_cast<int>(verts.size()), cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  // Clearing drops whatever was already set up, so a failed build leaves no mesh without a crowd
  // behind.
  auto fail = [&](const char* step) {
    world_.log().error(std::string("Navigation: building the mesh failed at ") + step +
                       "; agents stay where they are (check the scene's ground colliders and the mesh settings)");
    clear();
    return false;
  };
  RecastParts r;
  if (const char* failed = runRecast(cfg, s, verts, tris, r)) return fail(failed);
  // Erosion can eat a narrow surface whole: ground 0.8 m wide loses 0.5 m from either side for an
  // agent of that radius. Recast then succeeds with no polygons.
  if (r.pmesh->npolys == 0) {
    world_.log().warning("Navigation: the scene has no walkable surface wide enough for an agent; agents stay where they are");
    return false;
  }
  dtNavMeshCreateParams params{};
  params.verts = r.pmesh->verts;
  params.vertCount = r.pmesh->nverts;
  params.polys = r.pmesh->polys;
  params.polyAreas = r.pmesh->areas;
  params.polyFlags = r.pmesh->flags;
  params.polyCount = r.pmesh->npolys;
  params.nvp = r.pmesh->nvp;
  params.detailMeshes = r.dmesh->meshes;
  params.detailVerts = r.dmesh->verts;
  params.detailVertsCount = r.dmesh->nverts;
  params.detailTris = r.dmesh->tris;
  params.detailTriCount = r.dmesh->ntris;
  agentLimits(params, s);
  rcVcopy(params.bmin, r.pmesh->bmin);
  rcVcopy(params.bmax, r.pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  // Detour packs copies of the Recast arrays into one buffer, so `r` may free them when this
  // method returns.
  if (!dtCreateNavMeshData(&params, &data, &size)) return fail("the Detour data");
  mesh_.reset(dtAllocNavMesh());
  if (!mesh_ || dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
    // The mesh takes over the buffer only when init succeeds; until then it is ours to free.
    dtFree(data);
    return fail("the Detour mesh");
  }
  if (const char* failed = startQueryAndCrowd()) return fail(failed);
  return true;
}

// --- Moving ground ---------------------------------------------------------------------------

bool Navigation::bakeTile(NavTile& source, BakedTile& out) {
  const SceneObject& root = source.object();
  const float length = source.length, width = source.width;
  std::vector<glm::vec3> verts;
  std::vector<int> tris;
  // Triangles are gathered relative to the root, so one bake serves every place the tile is moved
  // to; placeTile adds the position later.
  gatherStatic(world_, &root, root.worldToLocal(), verts, tris);
  if (tris.empty()) {
    world_.errorOnce("nav.tile.empty." + root.name(), "NavTile on \"" + root.name() +
                                                          "\": no static collider under it, so it adds no ground to walk "
                                                          "on; give its ground a solid collider without a rigid body");
    return false;
  }
  const NavMeshSettings& s = settings;
  rcConfig cfg = configFor(s);
  // Erosion works inward from where geometry ends, so the border must be wider than the radius to
  // keep it off the seams. A radius of 3 cells gives a border of 6, or 1.2 m with 0.2 m cells.
  cfg.borderSize = cfg.walkableRadius + 3;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  // A 60 m tile is 300 cells of 0.2 m. With 0.35 m cells it would round to 171, which is 59.85 m,
  // and the check below reports it.
  const int along = static_cast<int>(std::lround(length / cfg.cs));
  if (std::abs(static_cast<float>(along) * cfg.cs - length) > 1e-3f) {
    // The seams fall on cell edges: off them, neighbours' edges miss each other.
    world_.errorOnce("nav.tile.cells." + root.name(),
                     "NavTile on \"" + root.name() + "\": its length " + std::to_string(length) +
                         " m is no whole number of " + std::to_string(cfg.cs) +
                         " m cells, so its seams may not join (make it one)");
  }
  // The ground goes on past each end as it does from the other end: copies of the tile's ends a
  // length before and after fill the border Recast looks into, so the end edges are seams.
  // Only what reaches into that border is copied.
  const std::size_t n = tris.size();
  // The bound n was taken before the loop, so the copies appended here are not copied again.
  for (float shift : {-length, length}) {
    for (std::size_t i = 0; i < n; i += 3) {
      // Taken by value, because the push_back below may move the whole array.
      const glm::vec3 a = verts[tris[i]], b = verts[tris[i + 1]], c = verts[tris[i + 2]];
      // With a length of 60, a border of 1.2 and 0.2 m cells, triangles reaching below x = 1.4 are
      // repeated past the far end, and those reaching beyond 58.6 are repeated before the near
      // end.
      const bool needed = shift > 0.0f ? std::min({a.x, b.x, c.x}) < border + cfg.cs
                                       : std::max({a.x, b.x, c.x}) > length - border - cfg.cs;
      if (!needed) continue;
      const int base = static_cast<int>(verts.size());
      for (const glm::vec3& v : {a, b, c}) verts.push_back(v + glm::vec3(shift, 0.0f, 0.0f));
      tris.insert(tris.end(), {base, base + 1, base + 2});
    }
  }
  float lo[3], hi[3];
  // Only the heights of these bounds are used. Along x and z the grid follows from the tile's
  // stated size, so overhanging geometry cannot shift the seams.
  rcCalcBounds(&verts[0].x, static_cast<int>(verts.size()), lo, hi);
  // The grid is the tile plus a border on either side: 300 + 12 = 312 cells in the example above.
  // Recast leaves the border out of the polygons again, so the bounds kept below are those of the
  // tile itself.
  cfg.width = along + 2 * cfg.borderSize;
  cfg.height = static_cast<int>(std::lround(width / cfg.cs)) + 2 * cfg.borderSize;
  cfg.bmin[0] = -border;
  cfg.bmin[1] = lo[1];
  cfg.bmin[2] = -width * 0.5f - border;
  cfg.bmax[0] = length + border;
  cfg.bmax[1] = hi[1];
  cfg.bmax[2] = width * 0.5f + border;
  RecastParts r;
  if (const char* failed = runRecast(cfg, s, verts, tris, r)) {
    world_.log().error("Navigation: baking the ground of \"" + root.name() + "\" failed at " + failed +
                       "; that ground is left off the mesh (check its colliders and the mesh settings)");
    return false;
  }
  if (r.pmesh->npolys == 0) {
    world_.errorOnce("nav.tile.flat." + root.name(),
                     "NavTile on \"" + root.name() + "\": no walkable surface wide enough for an agent; it is left off the mesh");
    return false;
  }
  const rcPolyMesh& pm = *r.pmesh;
  const rcPolyMeshDetail& dm = *r.dmesh;
  // Everything is copied out because `r` frees Recast's arrays on return. The factors are Recast's
  // layout: three numbers a vertex, four a detail mesh or detail triangle, and for a polygon nvp
  // corners followed by nvp neighbours.
  out.verts.assign(pm.verts, pm.verts + pm.nverts * 3);
  out.polys.assign(pm.polys, pm.polys + pm.npolys * pm.nvp * 2);
  out.flags.assign(pm.flags, pm.flags + pm.npolys);
  out.areas.assign(pm.areas, pm.areas + pm.npolys);
  out.vertCount = pm.nverts;
  out.polyCount = pm.npolys;
  out.vertsPerPoly = pm.nvp;
  out.detailMeshes.assign(dm.meshes, dm.meshes + dm.nmeshes * 4);
  out.detailVerts.assign(dm.verts, dm.verts + dm.nverts * 3);
  out.detailTris.assign(dm.tris, dm.tris + dm.ntris * 4);
  out.bmin = {pm.bmin[0], pm.bmin[1], pm.bmin[2]};
  out.bmax = {pm.bmax[0], pm.bmax[1], pm.bmax[2]};
  return true;
}

// Bakes every NavTile that fits the grid and lays the results into an empty tiled mesh. The first
// one found sets the size and the origin for all; a tile that differs or fails is reported and
// skipped, and the rest go on.
bool Navigation::buildTiles(const std::vector<NavTile*>& sources) {
  needsBuild_ = false;
  clear();
  const NavTile& first = *sources.front();
  tileSize_ = {first.length, first.width};
  // Written as a negated test so that a NaN size is turned away as well.
  if (!(tileSize_.x > 0.0f && tileSize_.y > 0.0f)) {
    world_.log().error("Navigation: NavTile on \"" + first.object().name() +
                       "\" has no length or width; agents stay where they are (give it both, in metres)");
    return false;
  }
  // Detour counts cells from a corner, while the object sits midway along its tile's z side. For a
  // tile 40 m wide at z = 0 the origin lies at z = -20.
  tileOrigin_ = first.object().position() - glm::vec3(0.0f, 0.0f, tileSize_.y * 0.5f);
  for (NavTile* source : sources) {
    if (source->length != tileSize_.x || source->width != tileSize_.y) {
      world_.errorOnce("nav.tile.size." + source->object().name(),
                       "NavTile on \"" + source->object().name() + "\" is not the size of the first (" +
                           std::to_string(tileSize_.x) + " by " + std::to_string(tileSize_.y) +
                           " m); it is left off the mesh (give every NavTile the same size)");
      continue;
    }
    if (math::angle(source->object().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) > 1e-3f) {
      world_.errorOnce("nav.tile.turned." + source->object().name(),
                       "NavTile on \"" + source->object().name() +
                           "\" is turned; tiles stand on one grid, so it is left off the mesh (turn what is under it instead)");
      continue;
    }
    BakedTile baked;
    baked.source = source;
    if (bakeTile(*source, baked)) tiles_.push_back(std::move(baked));
  }
  // No message here, since each tile left out has already reported why.
  if (tiles_.empty()) return false;
  int mostPolys = 1;
  // Detour has one polygon limit for all tiles, so it must hold the largest.
  for (const BakedTile& t : tiles_) mostPolys = std::max(mostPolys, t.polyCount);
  dtNavMeshParams params{};
  dtVcopy(params.orig, &tileOrigin_.x);
  params.tileWidth = tileSize_.x;
  params.tileHeight = tileSize_.y;
  // One slot for each baked tile is enough, because placeTile takes a tile out before it puts it
  // back.
  params.maxTiles = static_cast<int>(tiles_.size());
  params.maxPolys = mostPolys;
  auto fail = [&](const char* step) {
    world_.log().error(std::string("Navigation: building the tiled mesh failed at ") + step +
                       "; agents stay where they are (check the NavTiles' ground and the mesh settings)");
    clear();
    return false;
  };
  mesh_.reset(dtAllocNavMesh());
  if (!mesh_ || dtStatusFailed(mesh_->init(&params))) return fail("the Detour mesh");
  // The ground goes down before the crowd starts, since starting it snaps the waiting agents to
  // the mesh.
  for (BakedTile& t : tiles_) placeTile(t);
  if (const char* failed = startQueryAndCrowd()) return fail(failed);
  return true;
}

// Takes a tile off the mesh if it is on it, then builds fresh Detour data from the bake at the
// object's present position. Used for the first placing, for each move and for removing a tile
// whose source is gone.
void Navigation::placeTile(BakedTile& t) {
  if (t.ref) {
    // The tile was added with DT_TILE_FREE_DATA, so removing it frees its old data too.
    mesh_->removeTile(static_cast<dtTileRef>(t.ref), nullptr, nullptr);
    t.ref = 0;
  }
  const NavTile* source = t.source.get();
  if (!source) return;  // its ground is gone: so is its tile
  const SceneObject& root = source->object();
  const glm::vec3 at = root.position();
  // Noted before anything can fail, so a tile that cannot be put down is tried again only after it
  // moves and not every frame.
  t.placedAt = at;
  // Grid cells counted from where the first tile stood when the mesh was built.
  const glm::vec3 cell = (at - tileOrigin_ - glm::vec3(0.0f, 0.0f, tileSize_.y * 0.5f)) /
                         glm::vec3(tileSize_.x, 1.0f, tileSize_.y);
  // With 60 m tiles and the first at x = 0, an object at x = 180 falls in cell 3.
  const int cx = static_cast<int>(std::lround(cell.x));
  const int cz = static_cast<int>(std::lround(cell.z));
  if (std::abs(cell.x - static_cast<float>(cx)) * tileSize_.x > 0.01f ||
      std::abs(cell.z - static_cast<float>(cz)) * tileSize_.y > 0.01f) {
    world_.errorOnce("nav.tile.grid." + root.name(),
                     "NavTile on \"" + root.name() +
                         "\" moved off the tiles' grid; its ground is walkable but joins no tile beside it "
                         "(move it by whole tiles)");
  }
  // Polygon vertices are whole cells counted from the bounds and move along with them. Detail
  // vertices are plain coordinates and need shifting one by one, in a scratch list, so that the
  // bake stays in its own frame.
  scratchVerts_.assign(t.detailVerts.begin(), t.detailVerts.end());
  for (std::size_t i = 0; i < scratchVerts_.size(); i += 3) {
    scratchVerts_[i] += at.x;
    scratchVerts_[i + 1] += at.y;
    scratchVerts_[i + 2] += at.z;
  }
  const NavMeshSettings& s = settings;
  dtNavMeshCreateParams params{};
  params.verts = t.verts.data();
  params.vertCount = t.vertCount;
  params.polys = t.polys.data();
  params.polyAreas = t.areas.data();
  params.polyFlags = t.flags.data();
  params.polyCount = t.polyCount;
  params.nvp = t.vertsPerPoly;
  params.detailMeshes = t.detailMeshes.data();
  params.detailVerts = scratchVerts_.data();
  params.detailVertsCount = static_cast<int>(scratchVerts_.size() / 3);
  params.detailTris = t.detailTris.data();
  params.detailTriCount = static_cast<int>(t.detailTris.size() / 4);
  agentLimits(params, s);
  const glm::vec3 bmin = t.bmin + at, bmax = t.bmax + at;
  dtVcopy(params.bmin, &bmin.x);
  dtVcopy(params.bmax, &bmax.x);
  params.tileX = cx;
  // Detour's second tile axis, called y, runs along world z.
  params.tileY = cz;
  // The baked vertices are counted in these cells, so a change to either setting needs a full
  // build, not just a new placing.
  params.cs = s.cellSize;
  params.ch = s.cellHeight;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  dtTileRef ref = 0;
  if (!dtCreateNavMeshData(&params, &data, &size) ||
      dtStatusFailed(mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, &ref))) {
    // Either no data was made or addTile refused it; in both cases the buffer was not taken over.
    // t.ref is still 0, which marks the tile as off the mesh.
    dtFree(data);
    world_.errorOnce("nav.tile.place." + root.name(),
                     "NavTile on \"" + root.name() +
                         "\": its tile could not be put down where it stands (another tile holds that place?); its "
                         "ground is off the mesh until it moves again");
    return;
  }
  t.ref = ref;
}

void Navigation::followTiles() {
  // An agent whose ground went with its tile steps onto the ground beside it when that is
  // within its reach; otherwise the crowd leaves it standing where it is.
  for (BakedTile& t : tiles_) {
    const NavTile* source = t.source.get();
    // A living source is put down again when it has moved. A lost one is handled while its tile is
    // still on the mesh, and after that its ref of 0 keeps it from being touched again.
    if (source ? source->object().position() != t.placedAt : t.ref != 0) placeTile(t);
  }
}

// Snaps a point to the mesh, trying the small box first so that most lookups stay cheap. Returns
// false, with `out` untouched, when there is no query or nothing lies within the wide box.
bool Navigation::nearestPoint(const glm::vec3& p, glm::vec3& out) const {
  if (!query_) return false;
  dtPolyRef ref = 0;
  float nearest[3];
  for (const float* ext : {kNearExtents, kWideExtents}) {
    // Detour also reports success when the box holds no polygon and leaves ref at 0, so both are
    // tested.
    if (dtStatusSucceed(query_->findNearestPoly(&p.x, ext, filter_.get(), &ref, nearest)) && ref) {
      out = {nearest[0], nearest[1], nearest[2]};
      return true;
    }
  }
  return false;
}

// --- Moments ---------------------------------------------------------------------------------

void Navigation::sceneBuilt() { buildScene(false); }

void Navigation::sceneUnloading() {
  clear();
  needsBuild_ = true;
}

// The order matters: the mesh has to exist before its tiles can move, and tiles move before the
// crowd steps so that agents plan on the ground as it stands now. With no time passing, tiles
// still follow their objects but the crowd rests.
void Navigation::frame(float seconds) {
  if (needsBuild_ && !agents_.empty()) build();
  if (mesh_ && !tiles_.empty()) followTiles();
  if (seconds > 0.0f) update(seconds);
}

void Navigation::update(float seconds) {
  if (!crowd_) return;
  for (NavAgent* a : agents_) {
    if (a->index_ < 0) continue;
    // Moved by hand since we last placed it: a teleport.
    if (a->object().position() != a->written_) {
      // Taking the agent out and placing it again snaps it to the mesh at its new spot and asks
      // for its destination anew. If no mesh is near, index_ stays -1 and the agent is skipped
      // from then on.
      takeFromCrowd(*a);
      placeInCrowd(*a);
      if (a->index_ < 0) continue;
    }
    syncParams(*a);
  }
  crowd_->update(seconds, nullptr);
  // Objects are written only after the whole crowd has stepped.
  for (NavAgent* a : agents_)
    if (a->index_ >= 0) afterUpdate(*a, seconds);
}

// Brings one agent's result back to its object: measures what is left of the path, stops it on
// arrival, then writes position and facing.
void Navigation::afterUpdate(NavAgent& a, float seconds) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.index_);
  if (!ag || !ag->active) return;
  if (a.wantsTarget_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
    // Along the corners to the destination (straight on past the last corner we know).
    glm::vec3 from(ag->npos[0], ag->npos[1], ag->npos[2]);
    float remaining = 0.0f;
    bool reachesEnd = false;
    for (int i = 0; i < ag->ncorners; ++i) {
      const glm::vec3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
      remaining += glm::length(c - from);
      from = c;
      reachesEnd = reachesEnd || (ag->cornerFlags[i] & DT_STRAIGHTPATH_END);
    }
    const glm::vec3 target(ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]);
    // Detour hands out only the next few corners. With corners after 3 m and another 4 m, no end
    // among them and the target 5 m beyond, the distance is 12.
    if (!reachesEnd) remaining += glm::length(target - from);
    a.remaining_ = remaining;
    if (remaining <= std::max(a.stoppingDistance, kArrivalSlack)) {
      // Arrived: the last few centimetres are closed at once when the agent should stop right
      // on the spot, and the agent stands still (its velocity reads exactly zero).
      if (a.stoppingDistance < kArrivalSlack) {
        // Has to come before stopAgent, which makes the crowd forget its target position. The move
        // goes through the corridor so that the corridor and npos agree on where the agent stands.
        ag->corridor.movePosition(ag->targetPos, query_.get(), filter_.get());
        dtVcopy(ag->npos, ag->corridor.getPos());
        a.remaining_ = glm::length(target - glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]));
      }
      stopAgent(a);
    }
  }
  SceneObject& o = a.object();
  const glm::vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
  const glm::vec3 vel(ag->vel[0], ag->vel[1], ag->vel[2]);
  // Height is dropped so that an agent on a slope stays upright. The threshold below is a squared
  // speed, 0.01 m/s, under which the direction is too uncertain to turn toward.
  const glm::vec3 flat(vel.x, 0.0f, vel.z);
  if (a.updateRotation && glm::dot(flat, flat) > 1e-4f) {
    const glm::quat want = math::lookRotation(flat);
    const glm::quat now = o.rotation();
    const float angle = math::angle(now, want);
    const float step = a.angularSpeed * seconds;
    // Turns by at most one step: at 360 degrees a second and 0.02 s that is 7.2, so a turn of 36
    // degrees covers a fifth of the way. The test for tiny angles keeps the division away from
    // zero.
    o.setPositionAndRotation(pos, angle <= step || angle < 1e-3f ? want : math::slerp(now, want, step / angle));
  } else {
    o.setPosition(pos);
  }
  // Read back from the object instead of copied from `pos`, so that rounding in its transform is
  // not taken for a move by hand next time.
  a.written_ = o.position();
}

// --- Agents ----------------------------------------------------------------------------------

void Navigation::addAgent(NavAgent& a) {
  if (a.nav_) return;
  a.nav_ = this;
  // The number is given once and kept while the agent is disabled, so it returns to its old place
  // in the list: agent 2 goes back between 1 and 3. The list thus stays in one order, whatever is
  // switched off and on.
  if (a.order_ == 0) a.order_ = ++nextOrder_;
  auto at = std::upper_bound(agents_.begin(), agents_.end(), &a,
                             [](const NavAgent* x, const NavAgent* y) { return x->order_ < y->order_; });
  agents_.insert(at, &a);
  placeInCrowd(a);
}

void Navigation::removeAgent(NavAgent& a) {
  if (a.nav_ != this) return;
  // Done while nav_ is still set. The destination is kept, so enabling the agent again resumes the
  // walk.
  takeFromCrowd(a);
  std::erase(agents_, &a);
  a.nav_ = nullptr;
}

void Navigation::placeInCrowd(NavAgent& a) {
  // Every early return below leaves the agent marked as out of the crowd.
  a.index_ = -1;
  if (!crowd_) return;
  glm::vec3 at;
  if (!nearestPoint(a.object().position(), at)) {
    world_.errorOnce("nav.offmesh." + a.object().name(),
                     "NavAgent on \"" + a.object().name() + "\": no navigation mesh near its object; it stays put");
    return;
  }
  // Zeroed first, which also selects filter 0, the one startQueryAndCrowd set up.
  dtCrowdAgentParams p{};
  p.radius = a.radius;
  p.height = a.height;
  p.maxAcceleration = a.acceleration;
  p.maxSpeed = a.speed;
  // Both ranges grow with the agent: a radius of 0.5 m looks 6 m ahead for neighbours and 15 m for
  // shortcuts.
  p.collisionQueryRange = a.radius * 12.0f;
  p.pathOptimizationRange = a.radius * 30.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  (a.avoidance ? DT_CROWD_OBSTACLE_AVOIDANCE : 0) | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 3;
  p.separationWeight = 2.0f;
  const int index = crowd_->addAgent(&at.x, &p);
  if (index < 0) {
    world_.errorOnce("nav.full", "Navigation: the crowd is full (" + std::to_string(settings.maxAgents) +
                                     " agents); further agents stay put (raise NavMeshSettings::maxAgents)");
    return;
  }
  a.index_ = index;
  // Remembers what the crowd was given, so syncParams sends nothing until a field changes.
  a.paramSpeed_ = a.speed;
  a.paramAcceleration_ = a.acceleration;
  a.paramRadius_ = a.radius;
  a.paramHeight_ = a.height;
  a.paramAvoidance_ = a.avoidance;
  a.object().setPosition(at);
  a.written_ = a.object().position();
  // Comes after index_ is set, because requestTarget does nothing for an agent outside the crowd.
  // This is where a destination set earlier finally takes effect.
  if (a.wantsTarget_) requestTarget(a);
}

void Navigation::takeFromCrowd(NavAgent& a) {
  if (crowd_ && a.index_ >= 0) crowd_->removeAgent(a.index_);
  a.index_ = -1;
}

// Lets the game change an agent's public fields at any time: they are compared with the last
// values sent, and the crowd is told only when one differs.
void Navigation::syncParams(NavAgent& a) {
  if (a.speed == a.paramSpeed_ && a.acceleration == a.paramAcceleration_ && a.radius == a.paramRadius_ &&
      a.height == a.paramHeight_ && a.avoidance == a.paramAvoidance_)
    return;
  // Starts from a copy of the crowd's own parameters, so that the ones not set here keep their
  // values.
  dtCrowdAgentParams p = crowd_->getAgent(a.index_)->params;
  p.maxSpeed = a.paramSpeed_ = a.speed;
  p.maxAcceleration = a.paramAcceleration_ = a.acceleration;
  p.radius = a.paramRadius_ = a.radius;
  p.height = a.paramHeight_ = a.height;
  a.paramAvoidance_ = a.avoidance;
  p.updateFlags = static_cast<unsigned char>(a.avoidance ? p.updateFlags | DT_CROWD_OBSTACLE_AVOIDANCE
                                                         : p.updateFlags & ~DT_CROWD_OBSTACLE_AVOIDANCE);
  crowd_->updateAgentParameters(a.index_, &p);
}

// Snaps the destination to the mesh and asks the crowd for a path. For an agent outside the crowd
// true means only that the wish is kept; placeInCrowd asks again.
bool Navigation::requestTarget(NavAgent& a) {
  if (!crowd_ || a.index_ < 0) return true;  // asked again once the agent is on a mesh
  dtPolyRef ref = 0;
  float nearest[3];
  for (const float* ext : {kNearExtents, kWideExtents}) {
    if (dtStatusSucceed(query_->findNearestPoly(&a.destination_.x, ext, filter_.get(), &ref, nearest)) && ref) break;
    ref = 0;
  }
  if (!ref) {
    // With the wish dropped, the agent reports neither a pending path nor a path.
    a.wantsTarget_ = false;
    return false;
  }
  // destination() now returns the point on the mesh, which may differ from the one asked for.
  a.destination_ = {nearest[0], nearest[1], nearest[2]};
  a.remaining_ = std::numeric_limits<float>::infinity();
  return crowd_->requestMoveTarget(a.index_, ref, nearest);
}

void Navigation::stopAgent(NavAgent& a) {
  // Cleared even without a crowd, so that a later placing does not set the agent walking again.
  a.wantsTarget_ = false;
  if (!crowd_ || a.index_ < 0) return;
  crowd_->resetMoveTarget(a.index_);
  if (dtCrowdAgent* ag = crowd_->getEditableAgent(a.index_)) {
    // Resetting the target leaves the agent its speed, and it would coast on while slowing down.
    // Zeroing the actual, desired and planned velocities stops it at once.
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
  }
}

}  // namespace dm
