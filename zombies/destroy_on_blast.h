// DestroyOnBlast: on a piece of a zombie, the AiAgent it belongs to (found when it starts) and a
// killnow flag cleared then. Holds state for the scene's own bindings; no behaviour.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "packages/zombieai/ai_agent.h"

namespace dm {

class DestroyOnBlast : public Component {
  DM_COMPONENT(DestroyOnBlast)
 public:
  bool killnow = false;
  Ref<AiAgent> agent;

  void onStart() override {
    killnow = false;
    agent = object().getInParent<AiAgent>();
  }

  static void reflect(TypeBuilder<DestroyOnBlast>& t) {
    t.field("killnow", &DestroyOnBlast::killnow);
    t.field("agent", &DestroyOnBlast::agent);
  }
};

}  // namespace dm
