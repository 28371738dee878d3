// MeleeAttack: the melee weapon. Answers "melee": plays one of its swings at random and its
// attack sound, then, after `delay` seconds of game time, calls the melee ray of the firer on
// `rayfirer` (one ray a swing).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/audio_clip.h"

namespace dm {

class MeleeAttack : public Component {
  DM_COMPONENT(MeleeAttack)
 public:
  std::vector<std::string> attackAnimations;  // clips of the animation player on this object
  AudioClip attackSound;                      // played on the audio source on this object
  float delay = 0.35f;                        // from the start of the swing to the blow landing
  ObjectRef rayfirer;                         // the object carrying the melee ray

  void melee();
  void fireMelee();  // the blow lands: one melee ray

  static void reflect(TypeBuilder<MeleeAttack>& t);
};

}  // namespace dm
