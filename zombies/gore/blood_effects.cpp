/*
 * Answers an impact with a spawned effect and a sound. Each handler chooses its list by isFatal,
 * draws an index through pickWithoutRepeat and does nothing if that list is empty. The index drawn
 * last is kept per component across both its lists, so it can lie beyond the end of the shorter
 * one.
 */
#include "zombies/gore/blood_effects.h"

#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/media/audio_source.h"

namespace dm {

int pickWithoutRepeat(Random& random, int count, int& last) {
  if (count <= 0) return -1;
  // With a single entry, leaving out the last one would leave nothing to draw.
  if (count == 1) return last = 0;
  int pick;
  if (last >= 0 && last < count) {
    // The upper bound is exclusive, so one value fewer is drawn and the rest shift past `last`:
    // with count 4 and last 1, draws 0, 1, 2 become 0, 2, 3.
    pick = random.range(0, count - 1);
    if (pick >= last) ++pick;
  } else {
    // The shared pick came from a longer list: every entry here differs from it.
    pick = random.range(0, count);
  }
  return last = pick;
}

void BloodySpurtSFX::ImpactHandler(const glm::vec3& pos, const glm::vec3& dir, const glm::vec3&, bool isFatal) {
  const std::vector<std::string>& list = isFatal ? spurtImpacts : bulletImpacts;
  const int i = pickWithoutRepeat(random(), static_cast<int>(list.size()), last_);
  if (i < 0) return;
  const glm::quat facing = isFatal ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : math::lookRotation(-dir);
  if (SceneObject* effect = world().spawn(list[static_cast<std::size_t>(i)], pos, facing))
    world().remove(*effect, isFatal ? spurtSFX_lifetime : bulletSFX_lifetime);
}

void BloodySoundSFX::ImpactHandler(const glm::vec3& pos, const glm::vec3&, const glm::vec3&, bool isFatal) {
  const std::vector<AudioClip>& list = isFatal ? fatalImpacts : fleshImpacts;
  const int i = pickWithoutRepeat(random(), static_cast<int>(list.size()), last_);
  if (i < 0) return;
  const AudioClip& clip = list[static_cast<std::size_t>(i)];
  lastClip_ = clip.name;
  playClipAt(world(), clip, pos);
}

void BloodySpurtSFX::reflect(TypeBuilder<BloodySpurtSFX>& t) {
  t.field("bulletImpacts", &BloodySpurtSFX::bulletImpacts);
  t.field("bulletSFX_lifetime", &BloodySpurtSFX::bulletSFX_lifetime);
  t.field("spurtImpacts", &BloodySpurtSFX::spurtImpacts);
  t.field("spurtSFX_lifetime", &BloodySpurtSFX::spurtSFX_lifetime);
}

}  // namespace dm
