// Physics queries against raw Bullet, side by side, on the same world: 1,000 boxes and 50
// upright capsules (kinematic bodies, as zombies are) on a 100 m square. Our nearest-hit ray
// with a mask against a raw rayTest, an 8-ray shotgun volley against one ray (and the heap
// allocations it makes per ray), and a sphere overlap against a raw contactTest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

#include "bench/allocation_counter.h"

namespace {

// One world shared by the five benchmarks below. The fixed seed gives the same boxes, zombies and
// shots on each run, and since all draws come from one generator in sequence, an added or
// reordered draw changes everything placed after it.
struct Field {
  std::unique_ptr<dm::World> world;
  dm::PhysicsWorld* physics = nullptr;
  // Parallel lists of 1,024 entries: origins[i] belongs with directions[i]. The overlap benchmarks
  // take their centres from origins too.
  std::vector<glm::vec3> origins, directions;
  dm::LayerMask mask = 0;

  Field() {
    dm::WorldOptions o;
    o.echoLog = false;
    world = std::make_unique<dm::World>(o);
    physics = &world->subsystem<dm::PhysicsWorld>();
    const int zombies = dm::layerNamed("BenchZombies");
    // Only the noCollision layer is taken out, and the raw and engine queries both use this mask,
    // so they filter alike.
    mask = dm::kAllLayers & ~dm::layerBit(dm::layerNamed("noCollision"));
    dm::Random random(7);
    // Stays open until the constructor returns, so the steps in settle() come after the batch has
    // closed.
    dm::World::Batch batch(*world);
    for (int i = 0; i < 1000; ++i) {
      std::string name = "Box";
      name += std::to_string(i);
      dm::SceneObject& b = world->create(name);
      b.setPosition({random.range(-50.0f, 50.0f), random.range(0.0f, 3.0f), random.range(-50.0f, 50.0f)});
      b.setEulerAngles({0, random.range(0.0f, 360.0f), 0});
      b.add<dm::BoxCollider>().size = {random.range(0.5f, 3.0f), random.range(0.5f, 3.0f), random.range(0.5f, 3.0f)};
    }
    for (int i = 0; i < 50; ++i) {
      std::string name = "Zombie";
      name += std::to_string(i);
      dm::SceneObject& z = world->create(name);
      z.setLayer(zombies);
      // Zombies stand within 20 m of the centre while boxes reach 50 m, so the middle is the
      // crowded part.
      z.setPosition({random.range(-20.0f, 20.0f), 1.0f, random.range(-20.0f, 20.0f)});
      auto& c = z.add<dm::CapsuleCollider>();
      c.radius = 0.35f;
      c.height = 1.8f;
      z.add<dm::RigidBody>().isKinematic = true;
    }
    // Shots from eye height across the field, in every direction.
    // (Made below, after a second of steps: a running game's broadphase is settled.)
    for (int i = 0; i < 1024; ++i) {
      origins.push_back({random.range(-30.0f, 30.0f), 1.6f, random.range(-30.0f, 30.0f)});
      const float a = random.range(0.0f, 6.2831853f);
      // The horizontal part has length 1 before normalising, so the vector is never zero and the
      // pitch stays within about 5.7 degrees. The unit length makes a range in metres hold along
      // the ray.
      directions.push_back(glm::normalize(glm::vec3(std::cos(a), random.range(-0.1f, 0.1f), std::sin(a))));
    }
  }
  void settle() {
    for (int i = 0; i < 50; ++i) world->step(0.02f);
  }
};

// Built on the first call and kept, because the library may call a benchmark function several
// times while choosing its iteration count. Returning the Field by value leaves the physics
// pointer good: the world lives on the heap and only its owner moves.
Field& field() {
  static Field f = [] {
    Field made;
    made.settle();
    return made;
  }();
  return f;
}

constexpr float kRange = 100.0f;

// The minimum over repetitions is the figure to compare on a busy machine.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void BM_RawBulletRayTest(benchmark::State& state) {
  Field& f = field();
  // Done once before the timed loop, so its cost stays out of the raw figure.
  f.physics->sync();
  btDiscreteDynamicsWorld& w = f.physics->bullet();
  std::size_t i = 0;
  for (auto _ : state) {
    const btVector3 from(f.origins[i].x, f.origins[i].y, f.origins[i].z);
    const glm::vec3 t = f.origins[i] + f.directions[i] * kRange;
    const btVector3 to(t.x, t.y, t.z);
    // A fresh callback for each ray: it keeps the closest hit fraction so far, and a reused one
    // would drop farther hits on later rays.
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_collisionFilterMask = static_cast<int>(f.mask);
    w.rayTest(from, to, cb);
    benchmark::DoNotOptimize(cb.m_collisionObject);
    // Wraps 1023 back to 0. The mask works only because the number of shots is a power of two.
    i = (i + 1) & 1023;
  }
}
BENCHMARK(BM_RawBulletRayTest)->Repetitions(5)->ComputeStatistics("min", fastest);

void BM_Raycast(benchmark::State& state) {
  Field& f = field();
  std::size_t i = 0;
  dm::RayHit hit;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.physics->raycast(f.origins[i], f.directions[i], kRange, f.mask, hit));
    i = (i + 1) & 1023;
  }
}
BENCHMARK(BM_Raycast)->Repetitions(5)->ComputeStatistics("min", fastest);

// Eight rays spread about one aim, as a shotgun fires them.
void BM_ShotgunVolley8(benchmark::State& state) {
  Field& f = field();
  dm::Random random(11);
  std::vector<glm::vec3> spread;
  // Eight offsets for each shot, read as spread[i * 8 + k], so the last index is 1023 * 8 + 7 =
  // 8191. Only x and y are used.
  for (int k = 0; k < 8 * 1024; ++k) spread.push_back({random.range(-0.1f, 0.1f), random.range(-0.1f, 0.1f), 0});
  std::size_t i = 0;
  dm::RayHit hit;
  long allocations = 0, rays = 0;
  for (auto _ : state) {
    const glm::vec3 d = f.directions[i];
    // Shots are nearly level, so the cross product with the up axis can't vanish.
    const glm::vec3 right = glm::normalize(glm::cross(d, glm::vec3(0, 1, 0)));
    // Read just around the eight rays, leaving the aim's own arithmetic outside the count. The
    // reported time covers the whole volley: divide by eight to set it against one ray.
    const long before = gAllocations.load(std::memory_order_relaxed);
    for (int k = 0; k < 8; ++k) {
      const glm::vec3& s = spread[i * 8 + k];
      benchmark::DoNotOptimize(f.physics->raycast(f.origins[i], d + glm::vec3(0, s.y, 0) + right * s.x, kRange, f.mask, hit));
    }
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
    rays += 8;
    i = (i + 1) & 1023;
  }
  state.counters["allocs_per_ray"] = rays ? static_cast<double>(allocations) / rays : 0.0;
}
BENCHMARK(BM_ShotgunVolley8)->Repetitions(5)->ComputeStatistics("min", fastest);

// Bullet calls this for each contact point, and both objects are stored, so three points with one
// box give six entries, the query object among them. The list is borrowed and must be set before
// the test.
struct RawCollect : btCollisionWorld::ContactResultCallback {
  std::vector<const btCollisionObject*>* out;
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    out->push_back(a->getCollisionObject());
    out->push_back(b->getCollisionObject());
    return 0;
  }
};

// A grenade-sized query (radius 5) somewhere in the busy middle of the field.
void BM_RawBulletContactTest(benchmark::State& state) {
  Field& f = field();
  f.physics->sync();
  btSphereShape sphere(5.0f);
  // Never added to the world, so it can't turn up as a target. It only borrows the sphere, which
  // must outlive it.
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  std::vector<const btCollisionObject*> out;
  out.reserve(256);
  RawCollect cb;
  cb.out = &out;
  cb.m_collisionFilterMask = static_cast<int>(f.mask);
  std::size_t i = 0;
  for (auto _ : state) {
    // Clearing keeps the capacity, so the list allocates only if a query outgrows it.
    out.clear();
    const glm::vec3& c = f.origins[i];
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, 0.5f, c.z)));
    f.physics->bullet().contactTest(&query, cb);
    benchmark::DoNotOptimize(out.data());
    i = (i + 1) & 1023;
  }
}
BENCHMARK(BM_RawBulletContactTest)->Repetitions(5)->ComputeStatistics("min", fastest);

void BM_OverlapSphere(benchmark::State& state) {
  Field& f = field();
  std::vector<dm::Collider*> out;
  out.reserve(256);
  std::size_t i = 0;
  for (auto _ : state) {
    const glm::vec3& c = f.origins[i];
    // Same centres, height, radius and mask as the raw contact test, so the two figures answer the
    // same question.
    f.physics->overlapSphere({c.x, 0.5f, c.z}, 5.0f, f.mask, out);
    benchmark::DoNotOptimize(out.data());
    i = (i + 1) & 1023;
  }
}
BENCHMARK(BM_OverlapSphere)->Repetitions(5)->ComputeStatistics("min", fastest);

}  // namespace

BENCHMARK_MAIN();
