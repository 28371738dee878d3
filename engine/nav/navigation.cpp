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
constexpr float kWideExtents[3] = {50.0f, 50.0f, 50.0f};
// An agent this close to its destination has arrived (metres), whatever its stopping distance.
constexpr float kArrivalSlack = 0.05f;
// The largest agent radius the crowd plans for.
constexpr float kCrowdMaxRadius = 1.5f;

void addBox(const glm::mat4& toWorld, const glm::vec3& c, const glm::vec3& half, std::vector<glm::vec3>& v,
            std::vector<int>& t) {
  const int base = static_cast<int>(v.size());
  for (int i = 0; i < 8; ++i) {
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

}  // namespace

void Navigation::MeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void Navigation::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
void Navigation::CrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

Navigation::Navigation(World& world) : world_(world), filter_(std::make_unique<dtQueryFilter>()) {
  filter_->setIncludeFlags(kWalkableFlag);
}

Navigation::~Navigation() {
  for (NavAgent* a : agents_) {
    a->nav_ = nullptr;
    a->index_ = -1;
  }
}

int Navigation::polygonCount() const {
  if (!mesh_) return 0;
  const dtNavMesh& m = *mesh_;
  int n = 0;
  for (int i = 0; i < m.getMaxTiles(); ++i)
    if (const dtMeshTile* t = m.getTile(i); t && t->header) n += t->header->polyCount;
  return n;
}

void Navigation::clear() {
  for (NavAgent* a : agents_) a->index_ = -1;
  crowd_.reset();
  query_.reset();
  mesh_.reset();
}

bool Navigation::build() {
  std::vector<glm::vec3> verts;
  std::vector<int> tris;
  if (PhysicsWorld* physics = world_.findSubsystem<PhysicsWorld>()) {
    for (const Collider* c : physics->colliders()) {
      if (c->isTrigger || c->attachedBody() || dynamic_cast<const CharacterController*>(c)) continue;
      if (physics->collisionMask(c->object().layer()) == 0) continue;  // collides with nothing
      const SceneObject& o = c->object();
      const glm::mat4 toWorld = o.localToWorld();
      if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
        addBox(toWorld, box->center, glm::abs(box->size) * 0.5f, verts, tris);
      } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(c)) {
        const int base = static_cast<int>(verts.size());
        for (const glm::vec3& p : mesh->mesh().vertices) verts.push_back(glm::vec3(toWorld * glm::vec4(p, 1.0f)));
        for (std::uint32_t i : mesh->mesh().indices) tris.push_back(base + static_cast<int>(i));
      } else {
        glm::vec3 lo, hi;
        c->bounds(lo, hi);
        addBox(glm::mat4(1.0f), (lo + hi) * 0.5f, (hi - lo) * 0.5f, verts, tris);
      }
    }
  }
  return build(verts, tris);
}

bool Navigation::build(const std::vector<glm::vec3>& verts, const std::vector<int>& tris) {
  needsBuild_ = false;
  clear();
  if (tris.empty()) {
    world_.log().warning("Navigation: no static geometry to walk on in \"" + world_.sceneName() +
                         "\"; agents stay where they are (give the ground a solid collider without a rigid body)");
    return false;
  }
  const NavMeshSettings& s = settings;
  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = s.detailSampleDistance * cfg.cs;
  cfg.detailSampleMaxError = s.detailSampleMaxError * cfg.ch;
  const float* vp = &verts[0].x;
  const int nv = static_cast<int>(verts.size());
  const int nt = static_cast<int>(tris.size() / 3);
  rcCalcBounds(vp, nv, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  auto fail = [&](const char* step) {
    world_.log().error(std::string("Navigation: building the mesh failed at ") + step +
                       "; agents stay where they are (check the scene's ground colliders and the mesh settings)");
    clear();
    return false;
  };
  RecastParts r;
  r.hf = rcAllocHeightfield();
  if (!r.hf || !rcCreateHeightfield(&ctx, *r.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("the height field");
  std::vector<unsigned char> areas(nt, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, vp, nv, tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, vp, nv, tris.data(), areas.data(), nt, *r.hf, cfg.walkableClimb))
    return fail("rasterising");
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.hf);
  r.chf = rcAllocCompactHeightfield();
  if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf, *r.chf))
    return fail("the compact height field");
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return fail("eroding by the agent radius");
  if (s.watershedRegions) {
    if (!rcBuildDistanceField(&ctx, *r.chf)) return fail("the distance field");
    if (!rcBuildRegions(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");
  } else if (!rcBuildRegionsMonotone(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    return fail("regions");
  }
  r.cset = rcAllocContourSet();
  if (!r.cset || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset))
    return fail("contours");
  r.pmesh = rcAllocPolyMesh();
  if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh)) return fail("polygons");
  r.dmesh = rcAllocPolyMeshDetail();
  if (!r.dmesh || !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh))
    return fail("the detail mesh");
  if (r.pmesh->npolys == 0) {
    world_.log().warning("Navigation: the scene has no walkable surface wide enough for an agent; agents stay where they are");
    return false;
  }
  // The default query filter takes only polygons with a flag it includes.
  for (int i = 0; i < r.pmesh->npolys; ++i) {
    r.pmesh->flags[i] = r.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
    if (r.pmesh->areas[i] == RC_WALKABLE_AREA) r.pmesh->areas[i] = 0;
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
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, r.pmesh->bmin);
  rcVcopy(params.bmax, r.pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return fail("the Detour data");
  mesh_.reset(dtAllocNavMesh());
  if (!mesh_ || dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return fail("the Detour mesh");
  }
  query_.reset(dtAllocNavMeshQuery());
  if (!query_ || dtStatusFailed(query_->init(mesh_.get(), kQueryNodes))) return fail("the mesh query");
  crowd_.reset(dtAllocCrowd());
  if (!crowd_ || !crowd_->init(std::max(1, s.maxAgents), kCrowdMaxRadius, mesh_.get())) return fail("the crowd");
  crowd_->getEditableFilter(0)->setIncludeFlags(kWalkableFlag);
  for (NavAgent* a : agents_) placeInCrowd(*a);
  return true;
}

bool Navigation::nearestPoint(const glm::vec3& p, glm::vec3& out) const {
  if (!query_) return false;
  dtPolyRef ref = 0;
  float nearest[3];
  for (const float* ext : {kNearExtents, kWideExtents}) {
    if (dtStatusSucceed(query_->findNearestPoly(&p.x, ext, filter_.get(), &ref, nearest)) && ref) {
      out = {nearest[0], nearest[1], nearest[2]};
      return true;
    }
  }
  return false;
}

// --- Moments ---------------------------------------------------------------------------------

void Navigation::sceneBuilt() { build(); }

void Navigation::sceneUnloading() {
  clear();
  needsBuild_ = true;
}

void Navigation::frame(float seconds) {
  if (needsBuild_ && !agents_.empty()) build();
  if (seconds > 0.0f) update(seconds);
}

void Navigation::update(float seconds) {
  if (!crowd_) return;
  for (NavAgent* a : agents_) {
    if (a->index_ < 0) continue;
    // Moved by hand since we last placed it: a teleport.
    if (a->object().position() != a->written_) {
      takeFromCrowd(*a);
      placeInCrowd(*a);
      if (a->index_ < 0) continue;
    }
    syncParams(*a);
  }
  crowd_->update(seconds, nullptr);
  for (NavAgent* a : agents_)
    if (a->index_ >= 0) afterUpdate(*a, seconds);
}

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
    if (!reachesEnd) remaining += glm::length(target - from);
    a.remaining_ = remaining;
    if (remaining <= std::max(a.stoppingDistance, kArrivalSlack)) {
      // Arrived: the last few centimetres are closed at once when the agent should stop right
      // on the spot, and the agent stands still (its velocity reads exactly zero).
      if (a.stoppingDistance < kArrivalSlack) {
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
  const glm::vec3 flat(vel.x, 0.0f, vel.z);
  if (a.updateRotation && glm::dot(flat, flat) > 1e-4f) {
    const glm::quat want = math::lookRotation(flat);
    const glm::quat now = o.rotation();
    const float angle = math::angle(now, want);
    const float step = a.angularSpeed * seconds;
    o.setPositionAndRotation(pos, angle <= step || angle < 1e-3f ? want : math::slerp(now, want, step / angle));
  } else {
    o.setPosition(pos);
  }
  a.written_ = o.position();
}

// --- Agents ----------------------------------------------------------------------------------

void Navigation::addAgent(NavAgent& a) {
  if (a.nav_) return;
  a.nav_ = this;
  if (a.order_ == 0) a.order_ = ++nextOrder_;
  auto at = std::upper_bound(agents_.begin(), agents_.end(), &a,
                             [](const NavAgent* x, const NavAgent* y) { return x->order_ < y->order_; });
  agents_.insert(at, &a);
  placeInCrowd(a);
}

void Navigation::removeAgent(NavAgent& a) {
  if (a.nav_ != this) return;
  takeFromCrowd(a);
  std::erase(agents_, &a);
  a.nav_ = nullptr;
}

void Navigation::placeInCrowd(NavAgent& a) {
  a.index_ = -1;
  if (!crowd_) return;
  glm::vec3 at;
  if (!nearestPoint(a.object().position(), at)) {
    world_.errorOnce("nav.offmesh." + a.object().name(),
                     "NavAgent on \"" + a.object().name() + "\": no navigation mesh near its object; it stays put");
    return;
  }
  dtCrowdAgentParams p{};
  p.radius = a.radius;
  p.height = a.height;
  p.maxAcceleration = a.acceleration;
  p.maxSpeed = a.speed;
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
  a.paramSpeed_ = a.speed;
  a.paramAcceleration_ = a.acceleration;
  a.paramRadius_ = a.radius;
  a.paramHeight_ = a.height;
  a.paramAvoidance_ = a.avoidance;
  a.object().setPosition(at);
  a.written_ = a.object().position();
  if (a.wantsTarget_) requestTarget(a);
}

void Navigation::takeFromCrowd(NavAgent& a) {
  if (crowd_ && a.index_ >= 0) crowd_->removeAgent(a.index_);
  a.index_ = -1;
}

void Navigation::syncParams(NavAgent& a) {
  if (a.speed == a.paramSpeed_ && a.acceleration == a.paramAcceleration_ && a.radius == a.paramRadius_ &&
      a.height == a.paramHeight_ && a.avoidance == a.paramAvoidance_)
    return;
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

bool Navigation::requestTarget(NavAgent& a) {
  if (!crowd_ || a.index_ < 0) return true;  // asked again once the agent is on a mesh
  dtPolyRef ref = 0;
  float nearest[3];
  for (const float* ext : {kNearExtents, kWideExtents}) {
    if (dtStatusSucceed(query_->findNearestPoly(&a.destination_.x, ext, filter_.get(), &ref, nearest)) && ref) break;
    ref = 0;
  }
  if (!ref) {
    a.wantsTarget_ = false;
    return false;
  }
  a.destination_ = {nearest[0], nearest[1], nearest[2]};
  a.remaining_ = std::numeric_limits<float>::infinity();
  return crowd_->requestMoveTarget(a.index_, ref, nearest);
}

void Navigation::stopAgent(NavAgent& a) {
  a.wantsTarget_ = false;
  if (!crowd_ || a.index_ < 0) return;
  crowd_->resetMoveTarget(a.index_);
  if (dtCrowdAgent* ag = crowd_->getEditableAgent(a.index_)) {
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
  }
}

}  // namespace dm
