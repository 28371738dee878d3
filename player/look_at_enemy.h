// LookAtEnemy: the aiming object the player's view hangs from. Every frame it takes the nearest
// zombie from FindClosest (unless a barrel holds the aim), turns toward its target while that
// lies within maxAngle of fovStartPoint's forward, relaxes back to rest when the target is gone
// or beyond maxAngleReset, and holds still in between.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/player_settings.h"

namespace dm {

class LookAtEnemy : public Component {
  DM_COMPONENT(LookAtEnemy)
 public:
  static inline Ref<LookAtEnemy> instance;

  ObjectRef enemy;
  ObjectRef fovStartPoint;  // its position and forward axis make the view cone
  float lookSpeed = 4.0f;   // the share of the turn made per second
  float maxAngle = 40.0f;
  float maxAngleReset = 90.0f;

  void onStart() override;
  void onFrame() override;

  // Angle in degrees between fovStartPoint's forward and the way to `target`.
  float angleTo(const SceneObject& target) const;

  // Sets lookSpeed and the cones from the scene's values at Normal: Off turns the assist off.
  // The player's setting is applied at start and again whenever the options change.
  void applySetting(AimAssist setting);

  static void reflect(TypeBuilder<LookAtEnemy>& t);

 private:
  bool off_ = false;
  std::uint64_t settingsSeen_ = ~std::uint64_t{0};  // the settings' revision last applied
  float normalSpeed_ = -1.0f, normalAngle_ = -1.0f;  // the scene's values, kept at the first setting
};

}  // namespace dm
