// Navigation: the scene's navigation mesh (Recast) and the crowd that walks agents on it
// (Detour, DetourCrowd). The mesh is made from the scene's static geometry when the scene
// has been built: the solid, non-trigger colliders that no rigid body carries (boxes and
// meshes exactly, spheres and capsules as their bounding boxes). Every frame the crowd
// advances and each NavAgent's object is moved to its agent's position.
// Ground that moves (NavTile) is baked once into tiles of its own, which follow their objects:
// a tile whose object has moved is taken out and put back where it now stands, joined to the
// tiles beside it along their shared edges.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/core/subsystem.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace dm {

class World;
class NavAgent;
class NavTile;

struct NavMeshSettings {
  float cellSize = 0.25f;       // metres per voxel across; smaller is finer and slower to build
  float cellHeight = 0.2f;      // metres per voxel up
  float agentHeight = 2.0f;     // headroom an agent needs
  float agentRadius = 0.4f;     // the mesh keeps this far from walls
  float agentMaxClimb = 0.45f;  // steps and kerbs up to this height are walked over
  float agentMaxSlope = 45.0f;  // degrees
  float regionMinSize = 8.0f;   // voxels across: islands smaller than this are dropped
  float regionMergeSize = 20.0f;
  float edgeMaxLength = 12.0f;  // metres
  float edgeMaxError = 1.3f;    // voxels
  float detailSampleDistance = 6.0f;  // voxels
  float detailSampleMaxError = 1.0f;  // voxels
  // Watershed regions give rounder polygons but take about three times as long to build;
  // monotone regions are plenty for streets and yards.
  bool watershedRegions = false;
  int maxAgents = 64;
};

class Navigation : public Subsystem {
 public:
  explicit Navigation(World& world);
  ~Navigation() override;
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  NavMeshSettings settings;

  // Builds the mesh from the scene's static colliders (from its NavTiles alone when it has
  // any). Returns false (and logs what to do) when there is no walkable geometry or Recast
  // fails; agents then stay where they are.
  bool build();
  // Builds from triangles in world space (counter-clockwise seen from the walkable side).
  bool build(const std::vector<glm::vec3>& vertices, const std::vector<int>& triangles);
  void clear();
  bool hasMesh() const { return mesh_ != nullptr; }
  bool awaitingBuild() const { return needsBuild_; }
  int polygonCount() const;
  int tileCount() const;  // NavTiles on the mesh now

  // The nearest point on the mesh within `searchHalfExtents` of `p` (then within a wide
  // search); false when the mesh has none near.
  bool nearestPoint(const glm::vec3& p, glm::vec3& out) const;

  // Subsystem moments.
  void frame(float frameSeconds) override;
  void sceneBuilt() override;
  void sceneUnloading() override;

  // For NavAgent.
  void addAgent(NavAgent& agent);
  void removeAgent(NavAgent& agent);
  bool requestTarget(NavAgent& agent);
  void stopAgent(NavAgent& agent);
  dtCrowd* crowd() const { return crowd_.get(); }
  // The crowd step and the copy of positions to objects (frame() calls it).
  void update(float seconds);

 private:
  void placeInCrowd(NavAgent& agent);
  void takeFromCrowd(NavAgent& agent);
  void syncParams(NavAgent& agent);
  void afterUpdate(NavAgent& agent, float seconds);

  // One NavTile's polygons and detail, baked in its object's frame, and where it stands now.
  struct BakedTile {
    Ref<NavTile> source;
    std::vector<unsigned short> verts, polys, flags;
    std::vector<unsigned char> areas;
    int vertCount = 0, polyCount = 0, vertsPerPoly = 0;
    std::vector<unsigned int> detailMeshes;
    std::vector<float> detailVerts;
    std::vector<unsigned char> detailTris;
    glm::vec3 bmin{0.0f}, bmax{0.0f};  // in the object's frame
    glm::vec3 placedAt{0.0f};          // the object's position when the tile was put down
    std::uint64_t ref = 0;             // on the mesh; 0 while off it
  };
  // groundExpected: say so when the scene has nothing to walk on even with no agent yet.
  bool buildScene(bool groundExpected);
  const char* startQueryAndCrowd();
  bool buildTiles(const std::vector<NavTile*>& sources);
  bool bakeTile(NavTile& source, BakedTile& out);
  void placeTile(BakedTile& tile);
  void followTiles();

  World& world_;
  struct MeshDeleter { void operator()(dtNavMesh*) const; };
  struct QueryDeleter { void operator()(dtNavMeshQuery*) const; };
  struct CrowdDeleter { void operator()(dtCrowd*) const; };
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
  std::unique_ptr<dtQueryFilter> filter_;
  std::vector<NavAgent*> agents_;  // registered, creation order
  std::vector<BakedTile> tiles_;   // the scene's NavTiles, creation order
  glm::vec3 tileOrigin_{0.0f};     // the corner of grid cell (0, 0)
  glm::vec2 tileSize_{0.0f};       // x: along, y: across (z)
  std::vector<float> scratchVerts_;  // a tile's detail, moved to where it is put down
  bool needsBuild_ = true;         // build at the first frame with agents if no scene did
  std::uint64_t nextOrder_ = 0;
};

}  // namespace dm
