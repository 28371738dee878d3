/*
 * Turns the stored distance into a step number and writes that step's settings straight into the
 * spawner's fields. The first step is applied at start, later ones only when the number changes,
 * so the fields are not rewritten every frame.
 */
#include "mission/endless_difficulty.h"

#include <algorithm>

#include "engine/core/world.h"
#include "mission/spawner.h"
#include "progress/keys.h"

namespace dm {

void EndlessDifficulty::onStart() {
  if (everyMetres < 1) {
    world().errorOnce("EndlessDifficulty.everyMetres", "EndlessDifficulty: everyMetres is " + std::to_string(everyMetres) +
                                                           "; the run keeps its first step (set it to 1 m or more)");
  }
  // Room for every kind at once, so refilling Targets at a later step need not reallocate.
  if (Spawner* s = spawner.get()) s->Targets.reserve(kinds.size());
  apply(0);
}

void EndlessDifficulty::onFrame() {
  if (everyMetres < 1) return;
  // A negative stored distance counts as 0. With steps of 100 m, 250 m is step 2.
  const int metres = std::max(0, store().getInt(keys::kDistanceCovered));
  if (const int now = metres / everyMetres; now != step) apply(now);
}

void EndlessDifficulty::apply(int newStep) {
  step = newStep;
  Spawner* s = spawner.get();
  if (!s) {
    world().errorOnce("EndlessDifficulty.spawner",
                      "EndlessDifficulty: no spawner is set, so the run never grows harder; set the run's Spawner");
    return;
  }
  // The inner max keeps a mostActive below firstActive from lowering the start. With 4 and 12,
  // step 3 gives 7 and step 20 stays at 12.
  s->maxActiveNpcs = std::min(firstActive + step, std::max(firstActive, mostActive));
  // The same guard downward: with 3 and 1, step 1 waits 2 seconds and step 5 still waits 1.
  s->spawndelay = std::max(firstDelay - step, std::min(firstDelay, leastDelay));
  const int percent = std::min(100 + healthPerStep * step, std::max(100, mostHealth));
  // Multiplied before dividing, to keep whole percents: at 130 percent, 60 and 100 become 78 and
  // 130.
  s->minHealth = minHealth * percent / 100;
  s->maxHealth = maxHealth * percent / 100;
  // The distance where this step begins, not the runner's own: with 100 m steps, a kind set to 250
  // joins at 300.
  const int metres = step * std::max(1, everyMetres);
  s->Targets.clear();
  for (const EndlessKind& k : kinds)
    if (k.fromMetres <= metres) s->Targets.push_back(k.name);
}

void EndlessDifficulty::reflect(TypeBuilder<EndlessDifficulty>& t) {
  t.field("spawner", &EndlessDifficulty::spawner);
  t.field("everyMetres", &EndlessDifficulty::everyMetres);
  t.field("firstActive", &EndlessDifficulty::firstActive);
  t.field("mostActive", &EndlessDifficulty::mostActive);
  t.field("firstDelay", &EndlessDifficulty::firstDelay);
  t.field("leastDelay", &EndlessDifficulty::leastDelay);
  t.field("minHealth", &EndlessDifficulty::minHealth);
  t.field("maxHealth", &EndlessDifficulty::maxHealth);
  t.field("healthPerStep", &EndlessDifficulty::healthPerStep);
  t.field("mostHealth", &EndlessDifficulty::mostHealth);
  t.field("kinds", &EndlessDifficulty::kinds, "name", &EndlessKind::name);
  t.field("kinds", &EndlessDifficulty::kinds, "fromMetres", &EndlessKind::fromMetres);
  t.field("step", &EndlessDifficulty::step);
}

}  // namespace dm
