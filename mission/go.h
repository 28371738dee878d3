// Go: holds the scene's go picture for anything that wants to reach it; no behaviour.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class Go : public Component {
  DM_COMPONENT(Go)
 public:
  ObjectRef GoImage;

  static void reflect(TypeBuilder<Go>& t) { t.field("GoImage", &Go::GoImage); }
};

}  // namespace dm
