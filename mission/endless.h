// Endless: keeps ground under an endless run by leapfrogging two ground patches. It rides on
// an object that travels with the player, with a trigger; each marker (a collider tagged
// "endless") that enters it is hidden, and two seconds of game time later the patch whose
// turn it is (GameManager::instance->patch_1) leaps `distance` metres ahead along the run;
// two seconds after that both markers show again. Sends and answers nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class Endless : public Component {
  DM_COMPONENT(Endless)
 public:
  ObjectRef Patch_1;
  ObjectRef Patch_2;
  ObjectRef trigger1;
  ObjectRef trigger2;
  float distance = 0.0f;  // metres a patch leaps; set by the scene

  void onStart() override;
  void onTriggerEnter(Collider& other) override;

  static void reflect(TypeBuilder<Endless>& t);

 private:
  Routine Leap();
};

}  // namespace dm
