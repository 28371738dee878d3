// Detection: a trigger at a route's far end. A zombie that walks into it leaves play at once,
// uncounted as a kill (the spawner still counts it as gone) and hidden; a "BarrelTrigger"
// entering it starts the aim assistance's search for the nearest zombie again.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class Detection : public Component {
  DM_COMPONENT(Detection)
 public:
  void onTriggerEnter(Collider& other) override;

 private:
  ObjectRef lastRemoved_;
};

}  // namespace dm
