// Colliders: the shapes physics sees on an object. A collider follows its object (moving or
// teleporting the object moves the collider before the next query or step), takes the
// object's layer, and is either solid or a trigger. Solid colliders on an object with a
// RigidBody become that body's shape; every other collider stands alone (static, or carried
// along by its object). Triggers raise the trigger moments, solid pairs the contact moment.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/subsystem_member.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"

class btCollisionShape;
class btCollisionObject;
class btTriangleIndexVertexArray;

namespace dm {

class RigidBody;
struct CarriedSet;

class Collider : public SubsystemMember<PhysicsWorld, Collider, &PhysicsWorld::addCollider,
                                         &PhysicsWorld::removeCollider> {
 public:
  ~Collider() override;

  // Settings read when the collider becomes active; call refresh() after changing one while
  // it is active.
  bool isTrigger = false;
  glm::vec3 center{0.0f};  // in the object's own axes, before scale

  void refresh();
  bool registered() const { return physics_ != nullptr; }
  // The rigid body this collider is the shape of: the body on its own object for a solid
  // collider, else the nearest body above it (a collider on a child of a body moves with it).
  RigidBody* attachedBody() const;
  // Creation order across the world: queries and events are ordered by it.
  std::uint64_t order() const { return order_; }
  // World-space bounds, as physics sees them now.
  void bounds(glm::vec3& min, glm::vec3& max) const;

 protected:
  Collider();
  // The collision shape at the given scale (of the object).
  virtual std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const = 0;
  // Mesh colliders: texture coordinate at a point of a triangle; false when it has none.
  virtual bool textureCoordAt(int /*triangle*/, const glm::vec3& /*localPoint*/, glm::vec2& /*uv*/) const {
    return false;
  }

 private:
  friend class PhysicsWorld;
  friend class RigidBody;
  friend class CharacterController;

  PhysicsWorld* physics_ = nullptr;  // set while registered
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> standalone_;  // when neither part of a body nor carried
  CarriedSet* carried_ = nullptr;                  // when riding on a body above it
  RigidBody* body_ = nullptr;                      // when part of a body's shape
  int childIndex_ = -1;                            // its place in the body's compound shape
  std::uint64_t order_ = 0;
  int layer_ = 0;
  // Where physics last put it: in the world when it stands alone, in its carrying body's frame
  // when carried.
  glm::vec3 syncedPosition_{0.0f};
  glm::quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  // The newest transform stamp on its object and the parents that place it (up to its body
  // when carried), when physics last looked.
  std::uint64_t syncedStamp_ = 0;
  glm::vec3 shapeScale_{1.0f};
  // Whether the shape, built at its object's scale then, no longer fits `scale`.
  bool scaledSince(const glm::vec3& scale) const {
    return glm::any(glm::greaterThan(glm::abs(scale - shapeScale_), glm::vec3(1e-5f)));
  }

 protected:
  // Moved by its own code rather than standing still (character capsules).
  bool selfMoving_ = false;
};

class BoxCollider : public Collider {
  DM_COMPONENT(BoxCollider)
 public:
  glm::vec3 size{1.0f};

 protected:
  std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
};

class SphereCollider : public Collider {
  DM_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;

 protected:
  std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
};

// An upright (along `direction`) capsule: `height` is the whole length, caps included.
class CapsuleCollider : public Collider {
  DM_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 = X, 1 = Y, 2 = Z

 protected:
  std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
};

// Triangles in the object's own axes; texture coordinates optional (one per vertex).
struct TriangleMesh {
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> textureCoords;
  std::vector<std::uint32_t> indices;  // three per triangle
};

// A triangle mesh. Its mesh can be replaced at run time (the gore rig gives it a freshly
// baked pose before each ray). A mesh collider on a moving body is carried, not simulated:
// triangle meshes do not tumble.
class MeshCollider : public Collider {
  DM_COMPONENT(MeshCollider)
 public:
  MeshCollider();
  ~MeshCollider() override;
  // Copies the mesh (the caller may reuse its own buffers at once) and rebuilds the shape.
  // A mesh with bad indices is refused with an error and the collider keeps its old mesh.
  bool setMesh(const TriangleMesh& mesh);
  void clearMesh();
  const TriangleMesh& mesh() const { return mesh_; }
  bool hasMesh() const { return !mesh_.indices.empty(); }

 protected:
  std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
  bool textureCoordAt(int triangle, const glm::vec3& localPoint, glm::vec2& uv) const override;

 private:
  TriangleMesh mesh_;
  // Bullet's view of mesh_: it does not copy, so it lives exactly as long as mesh_'s buffers.
  std::unique_ptr<btTriangleIndexVertexArray> arrays_;
};

}  // namespace dm
