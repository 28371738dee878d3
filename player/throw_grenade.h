// throwgrenade: on the grenade arm under the weapon root. "throwstuff" (broadcast by the gun as
// it brings the arm up) spends one of the weapon selector's grenades, plays the throw and,
// `ejectdelay` seconds later, launches a copy of `projectile` forward and a little up. A throw
// while the arm's "throwAnim" still plays, or with no grenade left, is refused and costs nothing.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/audio_clip.h"

namespace dm {

class AnimationPlayer;
class AudioSource;
class Text;

inline constexpr const char* kThrowClip = "throwAnim";

class throwgrenade : public Component {
  DM_COMPONENT(throwgrenade)
 public:
  float throwforce = 200.0f;
  float ejectdelay = 1.0f;
  std::string projectile;  // the grenade's template
  AudioClip throwSound;
  Ref<AudioSource> myAudioSource;
  Ref<Text> totalGrenades;
  ObjectRef player;  // "playerController" when the scene sets none
  // The player's weaponselector, which keeps the grenade count (its int field "grenade").
  Ref<Component> inventory;

  void onCreate() override;
  void onStart() override;

  void throwstuff();

  // The selector's grenades; 0 without a selector.
  int grenades() const;

  static void reflect(TypeBuilder<throwgrenade>& t);

 private:
  void setGrenades(int count);
  void refreshCount();
  void findInventory();
  Routine Launch(float wait);

  Ref<AnimationPlayer> animation_;
};

}  // namespace dm
