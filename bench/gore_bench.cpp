// The gore rig's costs. One blood hole (bake the posed figure, the entry and exit rays, the
// stamp, the mips over its patch, and the rectangles handed to the upload) side by side with
// a full rebuild of the 1024² picture's mip chain (what re-sending the whole texture and chain
// needs); a walker's arrival with its rig; baking a posed figure of ten regions and a mesh of
// 1,000 triangles; and a frame with a shotgun volley of eight pellets into one zombie. Ends
// with the line
// "blood hole: A us, full rebuild: B us, upload: N bytes" (a shot in and out of the torso: two
// holes), after a line for the entry hole alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/templates/zombies.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/figure_bake.h"
#include "engine/physics/rigid_body.h"
#include "zombies/gore/blood_effects.h"
#include "zombies/gore/bloody_hole_sfx.h"
#include "zombies/gore/region_handlers.h"

namespace {

// A box 1 unit wide each way, its six faces each drawn from its own part of the texture.
std::shared_ptr<dm::Mesh> boxMesh(glm::vec4 uv) {
  auto m = std::make_shared<dm::Mesh>();
  const glm::vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int f = 0; f < 6; ++f) {
    const glm::vec3 a = n[f], b = glm::abs(a.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0), c = glm::cross(a, b);
    const auto base = static_cast<std::uint32_t>(m->positions.size());
    const float u0 = uv.x + (uv.z - uv.x) * f / 6.0f, u1 = uv.x + (uv.z - uv.x) * (f + 1) / 6.0f;
    const glm::vec2 k[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const glm::vec2& q : k) {
      m->positions.push_back(0.5f * (a + q.x * b + q.y * c));
      m->normals.push_back(a);
      m->uvs.push_back({q.x < 0 ? u0 : u1, q.y < 0 ? uv.y : uv.w});
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(base + i);
  }
  return m;
}

// A grid of `triangles` triangles in one mesh.
std::shared_ptr<dm::Mesh> gridMesh(int triangles) {
  auto m = std::make_shared<dm::Mesh>();
  const int cells = triangles / 2, side = 25;
  for (int c = 0; c < cells; ++c) {
    const float x = static_cast<float>(c % side) * 0.04f, y = static_cast<float>(c / side) * 0.04f;
    const auto base = static_cast<std::uint32_t>(m->positions.size());
    for (const glm::vec2 q : {glm::vec2(0, 0), glm::vec2(0.04f, 0), glm::vec2(0.04f, 0.04f), glm::vec2(0, 0.04f)}) {
      m->positions.push_back({x + q.x, y + q.y, 0});
      m->normals.push_back({0, 0, 1});
      m->uvs.push_back({x + q.x, y + q.y});
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(base + i);
  }
  return m;
}

struct Figure {
  std::unique_ptr<dm::World> world;
  dm::SceneObject* root = nullptr;
  dm::SceneObject* skin = nullptr;
  dm::BloodyHoleSFX* painter = nullptr;
  dm::BodyHandler* torso = nullptr;

  // `effects`: the spurt spawns its effects (they live their two seconds); without, a hole's
  // cost is the hole's alone.
  explicit Figure(bool effects = false) {
    dm::WorldOptions o;
    o.echoLog = false;
    world = std::make_unique<dm::World>(o);
    world->templates().define("hit", [](dm::World& w) -> dm::SceneObject& { return w.create("hit"); });
    build(effects);
    world->step(1.0f / 60.0f);
  }

  void build(bool effects) {
    dm::World::Batch batch(*world);
    root = &world->create("Zombie");
    painter = &root->add<dm::BloodyHoleSFX>();
    auto& spurt = root->add<dm::BloodySpurtSFX>();
    if (effects) {
      spurt.bulletImpacts = {"hit", "hit"};
      spurt.spurtImpacts = {"hit", "hit"};
    }
    auto atlas = std::make_shared<dm::PixelImage>();
    atlas->width = atlas->height = 64;
    atlas->pixels.assign(64 * 64 * 4, 160);
    painter->tspurt = atlas;
    auto grey = std::make_shared<dm::PixelImage>();
    grey->width = grey->height = 1024;
    grey->channels = 3;
    grey->pixels.assign(1024 * 1024 * 3, 128);
    painter->grayTex = grey;
    dm::SceneObject& proxy = world->create("Proxy", root);
    proxy.setLayer(dm::layerNamed("noCollision"));
    proxy.add<dm::MeshCollider>();
    painter->fakeObject = &proxy;
    // Ten regions posed as a standing figure: torso, head, two upper and lower arms, two legs
    // of two parts each.
    skin = &world->create("Skin", root);
    struct Part {
      glm::vec3 at, size, turn;
    };
    const Part parts[] = {{{0, 1.3f, 0}, {0.45f, 0.6f, 0.25f}, {0, 0, 0}},      {{0, 1.75f, 0}, {0.22f, 0.25f, 0.22f}, {10, 0, 0}},
                          {{0.32f, 1.45f, 0}, {0.12f, 0.3f, 0.12f}, {0, 0, 20}}, {{-0.32f, 1.45f, 0}, {0.12f, 0.3f, 0.12f}, {0, 0, -20}},
                          {{0.4f, 1.15f, 0.1f}, {0.1f, 0.3f, 0.1f}, {60, 0, 0}}, {{-0.4f, 1.15f, 0.1f}, {0.1f, 0.3f, 0.1f}, {60, 0, 0}},
                          {{0.12f, 0.75f, 0}, {0.16f, 0.4f, 0.16f}, {0, 0, 0}},  {{-0.12f, 0.75f, 0}, {0.16f, 0.4f, 0.16f}, {0, 0, 0}},
                          {{0.12f, 0.3f, 0}, {0.13f, 0.4f, 0.13f}, {0, 0, 0}},   {{-0.12f, 0.3f, 0}, {0.13f, 0.4f, 0.13f}, {0, 0, 0}}};
    int i = 0;
    for (const Part& p : parts) {
      dm::SceneObject& r = world->create("Region" + std::to_string(i), skin);
      r.setPosition(p.at);
      r.setEulerAngles(p.turn);
      auto& look = r.add<dm::MeshRenderer>();
      look.shape = dm::ShapeKind::Mesh;
      look.size = p.size;
      const float u = 0.1f * static_cast<float>(i++);
      look.mesh = boxMesh({u, 0.0f, u + 0.1f, 1.0f});
      look.material.name = "bench external";
    }
    dm::SceneObject& torsoZone = world->create("Torso", root);
    torso = &torsoZone.add<dm::BodyHandler>();
    torso->skinsToCheckImpact = {skin};
    torso->health = 1 << 30;  // never severs: every hit is a plain hole
  }
};

Figure& figure() {
  static Figure f;
  return f;
}

// A shot straight into the torso's front, spread a little each time.
void shootTorso(int i, Figure& f = figure()) {
  const float x = -0.15f + 0.03f * static_cast<float>(i % 10), y = 1.1f + 0.04f * static_cast<float>(i % 9);
  f.torso->ImpactHandler({x, y, 0.125f}, {0, 0, -1}, {0, 0, 1}, false);
}

// A shot in and out of the torso (argument 1: two holes), or with the exit hole left off (0:
// one stamp and its patch's chain).
void BM_BloodHole(benchmark::State& state) {
  Figure& f = figure();
  f.painter->isDoubleSided = state.range(0) != 0;
  int i = 0;
  for (auto _ : state) {
    f.painter->picture()->clearChanges();
    shootTorso(i++);
    benchmark::DoNotOptimize(f.painter->picture()->pendingUploadBytes());
  }
  state.counters["upload_bytes"] = static_cast<double>(f.painter->picture()->pendingUploadBytes());
  f.painter->isDoubleSided = true;
}
BENCHMARK(BM_BloodHole)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_FullMipRebuild(benchmark::State& state) {
  dm::PaintablePicture& p = *figure().painter->picture();
  for (auto _ : state) {
    p.rebuildAllMips();
    benchmark::DoNotOptimize(p.pixels(10).data());
  }
}
BENCHMARK(BM_FullMipRebuild)->Unit(benchmark::kMicrosecond);

void BM_BakeFigure(benchmark::State& state) {
  dm::TriangleMesh out;
  for (auto _ : state) benchmark::DoNotOptimize(dm::bakeFigure(*figure().skin, out));
  state.counters["triangles"] = static_cast<double>(out.indices.size() / 3);
}
BENCHMARK(BM_BakeFigure)->Unit(benchmark::kMicrosecond);

void BM_Bake1000Triangles(benchmark::State& state) {
  dm::World world;
  dm::SceneObject& o = world.create("Grid");
  auto& look = o.add<dm::MeshRenderer>();
  look.shape = dm::ShapeKind::Mesh;
  look.mesh = gridMesh(1000);
  dm::TriangleMesh out;
  for (auto _ : state) benchmark::DoNotOptimize(dm::bakeFigure(o, out));
  state.counters["triangles"] = static_cast<double>(out.indices.size() / 3);
}
BENCHMARK(BM_Bake1000Triangles)->Unit(benchmark::kMicrosecond);

// A shotgun volley: eight pellets into the torso, then the frame they land in.
void BM_ShotgunVolleyFrame(benchmark::State& state) {
  Figure f(true);
  int i = 0;
  for (auto _ : state) {
    for (int pellet = 0; pellet < 8; ++pellet) shootTorso(i++, f);
    f.world->step(1.0f / 60.0f);
  }
}
BENCHMARK(BM_ShotgunVolleyFrame)->Unit(benchmark::kMicrosecond);

// What the rig adds to a zombie's arrival: a walker spawned and started (its blood texture
// made and loaded with the starting grey, its skins given the blood), then removed.
void BM_SpawnWalkerWithRig(benchmark::State& state) {
  dm::WorldOptions o;
  o.echoLog = false;
  dm::World world(o);
  dm::content::templates::defineZombies(world.templates(), dm::content::templates::builtinZombieKinds());
  for (auto _ : state) {
    dm::SceneObject* walker = world.spawn("Walker", {0, 0, 0}, glm::quat(1, 0, 0, 0));
    world.step(1.0f / 60.0f);
    world.remove(*walker);
    world.step(1.0f / 60.0f);
  }
}
BENCHMARK(BM_SpawnWalkerWithRig)->Unit(benchmark::kMicrosecond);

template <class F>
double averageMicros(int runs, F&& f) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) f(i);
  const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  return took.count() / runs;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The summary line, timed over whole runs of each.
  Figure& f = figure();
  dm::PaintablePicture& p = *f.painter->picture();
  std::size_t upload = 0;
  const double hole = averageMicros(2000, [&](int i) {
    p.clearChanges();
    shootTorso(i);
    upload = p.pendingUploadBytes();
  });
  const double rebuild = averageMicros(50, [&](int) { p.rebuildAllMips(); });
  f.painter->isDoubleSided = false;
  std::size_t oneUpload = 0;
  const double one = averageMicros(2000, [&](int i) {
    p.clearChanges();
    shootTorso(i);
    oneUpload = p.pendingUploadBytes();
  });
  f.painter->isDoubleSided = true;
  std::printf("entry hole alone: %.1f us, upload: %zu bytes\n", one, oneUpload);
  // The line below is a shot's whole impact: its entry and exit holes.
  std::printf("blood hole: %.1f us, full rebuild: %.1f us, upload: %zu bytes\n", hole, rebuild, upload);
  return 0;
}
