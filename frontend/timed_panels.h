// Two small panel helpers. WaitAndDeactive hides its object a set time of game time after each
// showing (short notices). Highlighimages keeps exactly one of a row of highlights visible.
// Neither sends nor answers messages.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class WaitAndDeactive : public Component {
  DM_COMPONENT(WaitAndDeactive)
 public:
  float deactivetime = 0.0f;

  void onActivate() override;

  static void reflect(TypeBuilder<WaitAndDeactive>& t) { t.field("deactivetime", &WaitAndDeactive::deactivetime); }

 private:
  Routine deactive(float time);
};

class Highlighimages : public Component {
  DM_COMPONENT(Highlighimages)
 public:
  std::vector<ObjectRef> images;

  void onStart() override;

  void Click(int i);

  static void reflect(TypeBuilder<Highlighimages>& t) {
    t.field("images", &Highlighimages::images).op("Click", &Highlighimages::Click);
  }

 private:
  void hideAll();
};

}  // namespace dm
