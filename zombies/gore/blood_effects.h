// The spurt and the flesh sound of a gore rig, on the same object as its BloodyHoleSFX. A
// plain hit spawns a bullet-impact effect facing back along the shot and a flesh sound; a hit
// that damages or severs a region spawns a blood spurt and a fatal sound. Neither picks the
// same entry twice running.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/media/audio_clip.h"

namespace dm {

class Random;

// An index into a list of `count` that differs from `last` (when the list has another to
// give), drawn alike among the rest; `last` becomes it. A list of one gives its one entry
// every time; an empty list gives -1.
int pickWithoutRepeat(Random& random, int count, int& last);

class BloodySpurtSFX : public Component {
  DM_COMPONENT(BloodySpurtSFX)
 public:
  std::vector<std::string> bulletImpacts;  // effect templates of a plain hit
  float bulletSFX_lifetime = 2.0f;
  std::vector<std::string> spurtImpacts;   // effect templates of a damaging or severing hit
  float spurtSFX_lifetime = 4.0f;

  void ImpactHandler(const glm::vec3& pos, const glm::vec3& hitDirection, const glm::vec3& hitNormal, bool isFatal);
  static void reflect(TypeBuilder<BloodySpurtSFX>& t);

 private:
  int last_ = 0;  // shared by both lists
};

class BloodySoundSFX : public Component {
  DM_COMPONENT(BloodySoundSFX)
 public:
  std::vector<AudioClip> fleshImpacts;
  std::vector<AudioClip> fatalImpacts;

  void ImpactHandler(const glm::vec3& pos, const glm::vec3& hitDirection, const glm::vec3& hitNormal, bool isFatal);
  // The clip played last (empty before the first).
  const std::string& lastClip() const { return lastClip_; }

 private:
  int last_ = 0;
  std::string lastClip_;
};

}  // namespace dm
