// Head: marks a zombie's head zone. Blasts pick one zone per zombie by it; no behaviour.
#pragma once

#include "engine/core/component.h"

namespace dm {

class Head : public Component {
  DM_COMPONENT(Head)
};

}  // namespace dm
