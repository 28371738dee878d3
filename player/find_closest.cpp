#include "player/find_closest.h"

#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace dm {

namespace {

// The player's health bridge and its hit points, reached by name: the player's own component
// in window play, the plain stand-in in scenes without a real player.
struct HealthField {
  const char* type;
  const char* field;
};
constexpr HealthField kHealthBridges[] = {{"VerdelAIPlayerHealth", "CurrentHealth"}, {"StandInPlayerHealth", "health"}};

const Field* healthField(const Component& c) {
  for (const HealthField& h : kHealthBridges)
    if (c.type().name() == h.type) return c.type().findField(h.field);
  return nullptr;
}

}  // namespace

void FindClosest::reflect(TypeBuilder<FindClosest>& t) {
  t.field("allEnemiesList", &FindClosest::allEnemiesList);
  t.field("closestEnemy", &FindClosest::closestEnemy);
  t.field("enemyindex", &FindClosest::enemyindex);
  t.field("wait", &FindClosest::wait);
  t.op("PainKillerUsed", &FindClosest::PainKillerUsed);
}

void FindClosest::onStart() { healthBridge(); }

Component* FindClosest::healthBridge() {
  if (Component* c = health_.get()) return c;
  for (const auto& c : object().components())
    if (healthField(*c)) {
      health_ = c.get();
      break;
    }
  return health_.get();
}

void FindClosest::onFrame() {
  if (wait) findNearest();
}

void FindClosest::findNearest() {
  closestEnemy.reset();
  float best = std::numeric_limits<float>::infinity();
  const glm::vec3 from = object().position();
  for (std::size_t i = 0; i < allEnemiesList.size(); ++i) {
    SceneObject* zombie = allEnemiesList[i].get();
    if (!zombie) continue;  // gone without the spawner hearing of it: nothing to aim at
    const glm::vec3 d = zombie->position() - from;
    const float squared = glm::dot(d, d);
    if (squared < best) {  // a tie keeps the one added first
      best = squared;
      const auto& children = zombie->children();
      closestEnemy = children.empty() ? zombie : children.front();
      enemyindex = static_cast<int>(i);
    }
  }
}

void FindClosest::PainKillerUsed(SceneObject* painkillerbutton) {
  // One painkiller a mission: the button goes with it, and a second call (a stale binding, the
  // console) finds it spent.
  if (painKillerTaken_) return;
  Component* bridge = healthBridge();
  const Field* field = bridge ? healthField(*bridge) : nullptr;
  if (!field) {
    world().errorOnce("FindClosest.health", "the painkiller found no player health on \"" + object().name() +
                                                "\", so it heals nothing; the player carries one");
    return;
  }
  painKillerTaken_ = true;
  const Value v = field->get(*bridge, 0);
  const int health = std::holds_alternative<int>(v) ? std::get<int>(v) : 0;
  field->set(*bridge, 0, Value(health + kPainKillerHealth));
  if (painkillerbutton) painkillerbutton->setActive(false);
}

}  // namespace dm
