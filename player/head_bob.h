// HeadBob: the head rig's step. Reads the "speed" and "grounded" its animator is given by the
// player controller and bobs the head object up and down, one dip a footfall; in the air or
// standing still the head eases back to rest. Sends and answers nothing.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class Animator;

class HeadBob : public Component {
  DM_COMPONENT(HeadBob)
 public:
  float amplitude = 0.035f;  // metres the head dips at each footfall
  float stride = 0.8f;       // metres walked between footfalls
  float settle = 8.0f;       // how fast the head returns to rest (share a second)

  void onStart() override;
  void onFrame() override;

  static void reflect(TypeBuilder<HeadBob>& t);

 private:
  Ref<Animator> animator_;
  glm::vec3 rest_{0.0f};
  float phase_ = 0.0f;  // footfalls so far, as an angle: one footfall is half a turn
  float dip_ = 0.0f;
};

}  // namespace dm
