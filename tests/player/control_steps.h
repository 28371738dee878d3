// One step of a control's story for the option tests: what is done to the control, then
// whether its effect shows.
#pragma once

#include <vector>

#include "engine/core/world.h"

namespace dm::test {

// One step of a control's story: what is done to it, then whether the effect shows.
struct Step {
  enum Action { Press, Hold, Release, Wait } action;
  bool after;
};

inline void act(World& w, const char* control, Step::Action a) {
  switch (a) {
    case Step::Press: w.controls().press(control); break;
    case Step::Hold: w.controls().hold(control); break;
    case Step::Release: w.controls().release(control); break;
    case Step::Wait: break;
  }
}

struct ControlCase {
  const char* what;
  bool toggle;
  std::vector<Step> steps;
};

}  // namespace dm::test
