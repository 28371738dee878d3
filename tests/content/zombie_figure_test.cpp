// The "ZombieFigure" template: registered with the game's content, spawned as a fresh,
// upright figure wherever it is asked for, and never standing in a scene on its own.
#include <memory>

#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/media/renderer.h"

namespace dm::content {
namespace {

std::unique_ptr<World> contentWorld() {
  WorldOptions options;
  options.echoLog = false;
  auto w = std::make_unique<World>(options);
  registerContent(*w);
  return w;
}

// Top of a part in world space, from its renderer's height along the world's up.
float topOf(const SceneObject& part) {
  const MeshRenderer* r = part.get<MeshRenderer>();
  EXPECT_NE(r, nullptr) << part.name();
  if (!r) return 0.0f;
  const float half = (r->shape == ShapeKind::Sphere ? r->size.x : r->size.y) * 0.5f;
  return part.position().y + std::abs((part.rotation() * glm::vec3{0.0f, half, 0.0f}).y);
}

TEST(ZombieFigure, SpawnsAnUprightFigureWithItsHeadAboveItsLegs) {
  auto w = contentWorld();
  ASSERT_TRUE(w->templates().has("ZombieFigure"));
  // Turned and set down away from the origin: the parts must follow the root.
  const glm::vec3 at{12.0f, 0.5f, -30.0f};
  SceneObject* z = w->spawn("ZombieFigure", at, math::fromEuler({0.0f, 90.0f, 0.0f}));
  ASSERT_NE(z, nullptr);
  for (const char* part : {"LegLeft", "LegRight", "Torso", "ArmLeft", "ArmRight", "Head"}) {
    SCOPED_TRACE(part);
    SceneObject* p = z->findChild(part);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->get<MeshRenderer>(), nullptr);
    EXPECT_LT(glm::distance(glm::vec2(p->position().x, p->position().z), glm::vec2(at.x, at.z)), 0.8f);
  }
  SceneObject& head = *z->findChild("Head");
  SceneObject& torso = *z->findChild("Torso");
  const float legTop = std::max(topOf(*z->findChild("LegLeft")), topOf(*z->findChild("LegRight")));
  EXPECT_GT(legTop, at.y);
  EXPECT_GT(torso.position().y, legTop - 0.05f);
  EXPECT_GT(head.position().y, torso.position().y);
  EXPECT_GT(head.position().y, legTop + 0.5f);
  // Person-sized: the head's top sits between 1.5 and 2.2 m above the feet.
  EXPECT_GT(topOf(head) - at.y, 1.5f);
  EXPECT_LT(topOf(head) - at.y, 2.2f);
  // The arms reach out the way the figure faces, not back or straight down.
  const glm::vec3 facing = z->forward();
  for (const char* arm : {"ArmLeft", "ArmRight"}) {
    const glm::vec3 out = z->findChild(arm)->position() - torso.position();
    EXPECT_GT(glm::dot(out, facing), 0.2f) << arm;
  }
}

TEST(ZombieFigure, EachSpawnIsItsOwnCopyAndTheStreetHasNone) {
  auto w = contentWorld();
  w->loadSceneNow("GamePlay");
  // Only the template is registered: the street is built without zombies standing in it.
  EXPECT_EQ(w->findAny("ZombieFigure"), nullptr);
  SceneObject* a = w->spawn("ZombieFigure", {0.0f, 0.0f, -10.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  SceneObject* b = w->spawn("ZombieFigure", {2.0f, 0.0f, -10.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_NE(a->findChild("Head"), b->findChild("Head"));
  EXPECT_FLOAT_EQ(b->findChild("Head")->position().x - a->findChild("Head")->position().x, 2.0f);
}

}  // namespace
}  // namespace dm::content
