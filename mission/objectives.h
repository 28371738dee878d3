// The objective rules of the 18 story missions: kills needed, metres needed and the side
// mission (which counter, how many). They are the game's rules, fixed per mission index;
// the scene's panels and requirement texts show the same numbers.
#pragma once

#include <string_view>

namespace dm::mission {

struct Objective {
  int kills = 0;                  // kills needed (blast kills included once judged)
  int distance = 0;               // metres from the start; 0: no distance objective
  std::string_view sideCounter;   // progress key the side mission reads; empty: none
  int sideThreshold = 0;          // side counter needed for the third star

  bool hasDistance() const { return distance > 0; }
  bool hasSideMission() const { return !sideCounter.empty(); }
};

// The rules of mission `index`, or null outside 0..17.
const Objective* objectiveFor(int index);

}  // namespace dm::mission
