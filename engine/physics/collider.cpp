/*
 * Turns collider settings into Bullet shapes and tells where a collider stands and which body it
 * belongs to. PhysicsWorld calls makeShape with the object's world scale when it registers or
 * rebuilds a collider, and keeps the result in shape_. After a change, refresh() asks the world
 * for that rebuild, and does nothing while the collider is unregistered. A mesh collider adds a
 * chain of borrowed pointers, from its shape to arrays_ to the buffers of mesh_, so the three must
 * be replaced together.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/carried_set.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace dm {

Collider::Collider() = default;

Collider::~Collider() {
  // Deactivation always unregisters first; this only guards a collider destroyed outside the
  // world's normal order.
  if (physics_) physics_->removeCollider(*this);
}

void Collider::refresh() {
  if (physics_) physics_->rebuildCollider(*this);
}

RigidBody* Collider::attachedBody() const {
  if (body_) return body_;
  if (carried_) return carried_->body;
  // Reached when the collider is neither a body's part nor carried, as with a triangle mesh below
  // a body. The search starts at its own object and passes over bodies that are not registered.
  for (const SceneObject* o = &object(); o; o = o->parent())
    if (RigidBody* b = o->get<RigidBody>(); b && b->registered()) return b;
  return nullptr;
}

void Collider::bounds(glm::vec3& min, glm::vec3& max) const {
  min = max = object().position();
  if (!shape_) return;
  const glm::quat r = object().rotation();
  // The offset uses the scale the shape was built at, then turns with the object, just as
  // PhysicsWorld places a standalone collider.
  const btTransform t(bt::q(r), bt::v(object().position() + r * (center * shapeScale_)));
  btVector3 lo, hi;
  shape_->getAabb(t, lo, hi);
  min = bt::v(lo);
  max = bt::v(hi);
}

// --- Shapes ---------------------------------------------------------------------------------

namespace {
glm::vec3 absScale(const glm::vec3& s) { return glm::abs(s); }
}  // namespace

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const glm::vec3& scale) const {
  // Signs are dropped and a flat box keeps a sliver of thickness: size 2 at scale -3 gives a half
  // extent of 3, size 0 gives 0.0001.
  const glm::vec3 half = glm::max(glm::abs(size) * absScale(scale) * 0.5f, glm::vec3(1e-4f));
  return std::make_unique<btBoxShape>(bt::v(half));
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const glm::vec3& scale) const {
  const glm::vec3 s = absScale(scale);
  // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 3) becomes 1.5.
  return std::make_unique<btSphereShape>(std::max(1e-4f, std::abs(radius) * std::max({s.x, s.y, s.z})));
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const glm::vec3& scale) const {
  const glm::vec3 s = absScale(scale);
  const int axis = std::clamp(direction, 0, 2);
  const float along = s[axis];
  const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  const float r = std::max(1e-4f, std::abs(radius) * across);
  // Bullet's capsule height runs between the cap centres, so both caps come off: height 2 and
  // radius 0.5 at scale 1 leave 1. A capsule shorter than its caps becomes a sphere of radius r.
  const float cylinder = std::max(0.0f, std::abs(height) * along - 2.0f * r);
  switch (axis) {
    case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default: return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

// --- Mesh collider ----------------------------------------------------------------------------

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

bool MeshCollider::setMesh(const TriangleMesh& mesh) {
  const std::size_t n = mesh.vertices.size();
  bool ok = mesh.indices.size() % 3 == 0 && (mesh.textureCoords.empty() || mesh.textureCoords.size() == n);
  for (std::uint32_t i : mesh.indices) ok = ok && i < n;
  if (!ok) {
    world().log().error("MeshCollider on \"" + object().name() +
                        "\": mesh refused (indices must come in threes and name existing vertices; "
                        "texture coordinates, if any, one per vertex); the old mesh stays");
    return false;
  }
  if (&mesh != &mesh_) mesh_ = mesh;
  arrays_.reset();
  // An empty mesh is accepted but leaves arrays_ null, so makeShape returns no shape.
  if (!mesh_.indices.empty()) {
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh_.indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh_.indices.data());
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(n);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh_.vertices.data());
    part.m_vertexStride = sizeof(glm::vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    arrays_ = std::make_unique<btTriangleIndexVertexArray>();
    arrays_->addIndexedMesh(part, PHY_INTEGER);
  }
  // Must come last: the new shape is built from arrays_, and until it is swapped in the old one
  // still refers to the arrays released above.
  refresh();
  return true;
}

void MeshCollider::clearMesh() {
  mesh_ = {};
  arrays_.reset();
  refresh();
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const glm::vec3& scale) const {
  if (!arrays_) return nullptr;
  auto shape = std::make_unique<btBvhTriangleMeshShape>(arrays_.get(), true, true);
  // The sign of the scale is kept here, so a mirrored object mirrors its triangles.
  shape->setLocalScaling(bt::v(scale));
  return shape;
}

bool MeshCollider::textureCoordAt(int triangle, const glm::vec3& p, glm::vec2& uv) const {
  if (mesh_.textureCoords.empty() || triangle < 0 ||
      static_cast<std::size_t>(triangle) * 3 + 2 >= mesh_.indices.size())
    return false;
  const std::uint32_t i0 = mesh_.indices[triangle * 3], i1 = mesh_.indices[triangle * 3 + 1],
                      i2 = mesh_.indices[triangle * 3 + 2];
  const glm::vec3 a = mesh_.vertices[i0], b = mesh_.vertices[i1], c = mesh_.vertices[i2];
  // Barycentric coordinates of p in the triangle's plane.
  const glm::vec3 e0 = b - a, e1 = c - a, e2 = p - a;
  const float d00 = glm::dot(e0, e0), d01 = glm::dot(e0, e1), d11 = glm::dot(e1, e1);
  const float d20 = glm::dot(e2, e0), d21 = glm::dot(e2, e1);
  const float denom = d00 * d11 - d01 * d01;
  if (std::abs(denom) < 1e-12f) return false;
  // With a = (0,0,0), b = (1,0,0), c = (0,1,0) and p = (0.25,0.5,0), w1 is 0.25, w2 is 0.5 and w0
  // the remaining 0.25.
  const float w1 = (d11 * d20 - d01 * d21) / denom;
  const float w2 = (d00 * d21 - d01 * d20) / denom;
  const float w0 = 1.0f - w1 - w2;
  uv = mesh_.textureCoords[i0] * w0 + mesh_.textureCoords[i1] * w1 + mesh_.textureCoords[i2] * w2;
  return true;
}

}  // namespace dm
