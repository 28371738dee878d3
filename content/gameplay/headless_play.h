// Headless play of the gameplay scene: the game's console commands and the demo run.
//
//   mission INDEX          select mission INDEX (0 to 17) and load "GamePlay" at once
//   dialogs                prints "dialogs: " and every dialog shown, or "none"
//   hud                    prints the HUD's counters on one line
//   analytics              prints the analytics calls and interstitial requests since the last `analytics`
//   expect int KEY N       fails the script unless the store holds N under KEY
//   expect text OBJECT T   ... unless the object's text is T
//   expect shown OBJECT / expect hidden OBJECT
//   expect timescale X     ... unless the time scale is X
//   expect log TEXT        ... unless some log line contains TEXT (expect nolog TEXT: none does)
//   expect sound NAME      ... unless a sound of that clip has been played
//   expect opened URL      ... unless that web address has been opened
//   expect scene NAME      ... unless NAME is the scene loaded
//   ads ...                the simulated ad networks' fill and state (content/ads/ad_commands.h)
#pragma once

#include <string>

namespace dm {
class World;
}

namespace dm::content {

// "kills 3 / 12 | all 5 | distance 37 / 100 | cash 300 | wave 3 / 20 | clock 04 : 51"
std::string hudLine(World& world);

}  // namespace dm::content
