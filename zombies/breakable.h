// Breakable: marks a zombie's broken-piece object (ZombieScript.Breakable). No behaviour.
#pragma once

#include "engine/core/component.h"

namespace dm {

class Breakable : public Component {
  DM_COMPONENT(Breakable)
};

}  // namespace dm
