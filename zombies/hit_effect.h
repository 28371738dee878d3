// HitEffect: a zombie's hit zone (a "Zombie"-tagged collider). Each reported hit shows a points
// popup ("headpoints" on the head, "bodypoints" elsewhere); the first report that finds the
// zombie dead takes its body away 1.5 s later and has its ZombieScript book the kill, with the
// head burst ("headeffect") and the headshot sound on the head zone.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/audio_clip.h"

namespace dm {

class AiAgent;
class AudioSource;

// Seconds of game time between the report that finds a zombie dead and its body's removal.
inline constexpr float kBodyRemovalDelay = 1.5f;

class HitEffect : public Component {
  DM_COMPONENT(HitEffect)
 public:
  bool head = false;
  AudioClip headshot;
  // The zombie's root. Bullets and blasts set it before they report; when it was never set
  // the zone finds the root from itself (its agent's object).
  ObjectRef Parent;
  // Whether this zone has a popup made ahead of need while it is in play. A figure's head and
  // torso do (blasts strike every head at once, most shots the body); its limbs' popups are
  // made when first needed, so a crowd does not stock a dozen unused ones a zombie.
  bool keepPopupReady = true;

  void onActivate() override;
  void onStart() override;
  void onRemove() override;

  void GotHit();

  AiAgent* agent() const { return agent_.get(); }

  static void reflect(TypeBuilder<HitEffect>& t);

 private:
  SceneObject& zombieRoot();
  const char* popupName() const { return head ? "headpoints" : "bodypoints"; }

  Ref<AiAgent> agent_;
  Ref<AudioSource> audio_;
  bool popupAsked_ = false;  // one popup kept ready for this zone while it is in play
};

}  // namespace dm
