#include "app/bot/bot.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "app/bot/pilot.h"
#include "armory/ownership.h"
#include "engine/console/console.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "mission/game_play.h"
#include "mission/mission_clock.h"
#include "mission/objectives.h"
#include "player/generic_shooter.h"
#include "player/player_health.h"
#include "progress/keys.h"

namespace dm::app {

namespace {

using keys::WeaponCategory;

// --- Patience (game seconds) ---------------------------------------------------------------
constexpr double kMenuPatience = 20.0;  // a screen that has not come up by then is not coming
constexpr double kOvertime = 30.0;      // past the mission's clock, something is stuck
constexpr int kBrowserSteps = 20;       // presses of a loadout arrow before giving up on a gun
constexpr double kReadObjective = 1.5;  // seconds on the objective panel before START
constexpr int kCashKept = 1000;         // cash left over after a purchase not for this mission

// A gun the bot buys and carries: its armory shelf, the thumbnail's tab, and its object.
struct Gun {
  WeaponCategory category;
  int index;
  const char* tab;
  const char* object;
};
constexpr Gun kRevolver{WeaponCategory::Pistol, 1, "PistolsButton", "arms@revolver"};
constexpr Gun kPumpShotgun2{WeaponCategory::Rifle, 8, "ShotgunsButton", "arms@shotgun2"};
constexpr Gun kSCRifle{WeaponCategory::Rifle, 1, "RiflesButton", "arms@SCrifle"};
constexpr Gun kLightMG{WeaponCategory::Rifle, 12, "MachineGunsButton", "arms@lmg"};
constexpr Gun kHeavyMG{WeaponCategory::Rifle, 14, "MachineGunsButton", "arms@heavymg"};
constexpr int kGunPrices[][3] = {{static_cast<int>(WeaponCategory::Pistol), 1, 2000},
                                 {static_cast<int>(WeaponCategory::Rifle), 8, 5000},
                                 {static_cast<int>(WeaponCategory::Rifle), 1, 2500},
                                 {static_cast<int>(WeaponCategory::Rifle), 12, 14000},
                                 {static_cast<int>(WeaponCategory::Rifle), 14, 25000}};
// The rifles bought for the work itself, in the order the cash allows them: each carries more
// rounds than the last, and the later streets take more rounds than a rifle's reserve.
constexpr const Gun* kUpgrades[] = {&kSCRifle, &kLightMG, &kHeavyMG};

// The side mission's gun, when it is one.
const Gun* sideGun(int mission) {
  const mission::Objective* rule = mission::objectiveFor(mission);
  for (const Gun* g : {&kRevolver, &kPumpShotgun2, &kSCRifle})
    if (rule && rule->sideCounter == g->object) return g;
  return nullptr;
}

int priceOf(const Gun& g) {
  for (const auto& p : kGunPrices)
    if (p[0] == static_cast<int>(g.category) && p[1] == g.index) return p[2];
  return 0;
}

std::string thumbOf(const Gun& g) {
  return std::string(g.category == WeaponCategory::Pistol ? "PistolThumb" : "RifleThumb") + std::to_string(g.index);
}

struct Outcome {
  std::string result = "not played";
  bool won = false;
  int stars = 0;
  double timeUsed = 0.0, timeLimit = 0.0;
  int kills = 0, killsNeeded = 0;
  int distance = 0, distanceNeeded = 0;
  int health = 0;
  int shots = 0, hits = 0;
  int cash = 0;
};

class Bot {
 public:
  Bot(World& w, Console& c) : w_(w), console_(c) {}

  Outcome play(int mission);

 private:
  void step() {
    console_.stepFrame();
    closeAd();
  }
  bool tap(const std::string& name) {
    // A refused press (covered, hidden) is what a player's finger would meet too: try again
    // on a later frame.
    return console_.execute("tap " + name).ok;
  }
  bool shown(const char* name) const {
    const SceneObject* o = w_.findAny(name);
    return o && o->activeInHierarchy();
  }
  bool shown(const std::string& name) const { return shown(name.c_str()); }
  // Steps frames until `ready` holds; false after the patience runs out.
  template <typename Ready>
  bool waitFor(Ready ready, double patience = kMenuPatience) {
    const double until = w_.clock().realTime + patience;
    while (!ready()) {
      if (w_.clock().realTime > until || w_.device().quitRequested()) return false;
      step();
    }
    return true;
  }
  bool inScene(const char* name) {
    return waitFor([&] { return w_.sceneName() == name && !shown("LoadingPanel"); });
  }
  // A full-screen ad: the player closes it as soon as its close button takes a press.
  void closeAd() {
    if (shown("AdPanel")) tap("AdPanelClose");
  }

  bool toMainMenu();
  bool buy(const Gun& g);
  bool chooseLoadout(const Gun* rifle, const Gun* pistol);
  bool browseTo(const char* prefix, std::string_view key, int index);
  bool intoMission(int mission);
  Outcome fight(int mission);
  void leave();

  World& w_;
  Console& console_;
};

bool Bot::toMainMenu() {
  return waitFor([&] {
    if (w_.sceneName() == "PrivacyPolicy") tap("AcceptButton");
    return w_.sceneName() == "MainMenu" && !shown("LoadingPanel") && !shown("AdPanel");
  });
}

// Through the armory: the gun's shelf, its thumbnail, BUY (which equips it), then back.
bool Bot::buy(const Gun& g) {
  if (armory::owns(w_.store(), g.category, g.index)) return true;
  if (w_.store().getInt(keys::kCash) < priceOf(g)) return false;
  if (!tap("ArmoryButton") || !inScene("Inventory")) return false;
  tap(g.tab);
  step();
  tap(thumbOf(g));
  step();
  if (shown("BuyBtn")) tap("BuyBtn");
  step();
  const bool owned = armory::owns(w_.store(), g.category, g.index);
  tap("BackButton");
  return inScene("MainMenu") && owned;
}

// The loadout screen's browser arrows, until the wanted gun of the category is equipped.
bool Bot::browseTo(const char* prefix, std::string_view key, int index) {
  for (int i = 0; i < kBrowserSteps && w_.store().getInt(key) != index; ++i) {
    if (!tap(std::string(prefix) + "Next")) return false;
    step();
  }
  return w_.store().getInt(key) == index;
}

bool Bot::chooseLoadout(const Gun* rifle, const Gun* pistol) {
  bool ok = true;
  if (rifle && armory::owns(w_.store(), rifle->category, rifle->index))
    ok = browseTo("Rifle", keys::kCurrentRifle, rifle->index) && ok;
  if (pistol && armory::owns(w_.store(), pistol->category, pistol->index))
    ok = browseTo("Pistol", keys::kCurrentPistol, pistol->index) && ok;
  return ok;
}

// Main menu, mission selection, the loadout, the mission's objective panel, START.
bool Bot::intoMission(int mission) {
  if (!toMainMenu()) return false;
  const Gun* side = sideGun(mission);
  // Shopping only for a mission that is open: locked, it will not be played anyway.
  const bool open = mission <= w_.store().getInt(keys::kUnlockedLevel);
  if (side && open) buy(*side);
  // Better guns as the cash allows (the long missions want more rounds and more damage), with
  // enough kept back for the next side mission's gun.
  const Gun* best = nullptr;
  for (const Gun* g : kUpgrades) {
    if (open && g != side && !armory::owns(w_.store(), g->category, g->index) &&
        w_.store().getInt(keys::kCash) >= priceOf(*g) + kCashKept)
      buy(*g);
    if (armory::owns(w_.store(), g->category, g->index)) best = g;
  }
  // The rifle to carry: the side mission's, or the best one bought for rifle work.
  const Gun* rifle = side && side->category == WeaponCategory::Rifle ? side : best;
  const Gun* pistol = armory::owns(w_.store(), kRevolver.category, kRevolver.index) ? &kRevolver : nullptr;

  if (!tap("PlayButton") || !inScene("LevelSelection")) return false;
  if (shown("OpeningStory")) tap("OpeningStoryPlay");
  step();
  tap("Mission" + std::to_string(mission));
  step();
  if (!shown("ContinueBtn") || w_.store().getInt(keys::kSelectedLevel) != mission) return false;
  tap("ContinueBtn");
  if (!inScene("WeaponSelection")) return false;
  if (rifle == nullptr) {
    static constexpr Gun kCarbine{WeaponCategory::Rifle, 0, "RiflesButton", "arms@carbine"};
    rifle = &kCarbine;
  }
  chooseLoadout(rifle, pistol);
  tap("StartButton");
  if (!waitFor([&] { return w_.sceneName() == "GamePlay" && shown("ObjectiveDG"); })) return false;
  // A moment to read the objective (and for the first gun to come out).
  const double read = w_.clock().realTime + kReadObjective;
  waitFor([&] { return w_.clock().realTime >= read; });
  return tap("ObjectiveDGStart");
}

Outcome Bot::fight(int mission) {
  Outcome o;
  const mission::Objective* rule = mission::objectiveFor(mission);
  const Gun* side = sideGun(mission);
  const int cashBefore = w_.store().getInt(keys::kCash);
  Pilot pilot(w_, console_, mission, side ? side->object : "");
  const GamePlay* game = GamePlay::instance.get();
  o.timeLimit = game ? game->totaltime : 0.0;
  const double until = w_.clock().sceneTime + o.timeLimit + kOvertime;
  static constexpr const char* kEndings[][2] = {{"LevelCompleteDG", "complete"},
                                                {"LevelFailedDG", "failed: too few kills"},
                                                {"LevelFailedDistance", "failed: too short a distance"},
                                                {"LevelFailedDied", "failed: died"},
                                                {"TimeOverDG", "failed: time over"}};
  // The endings' dialogs, found once: looking them up by name every frame would cost more
  // than the bot's own thinking.
  std::vector<std::pair<ObjectRef, int>> dialogs;
  for (int e = 0; e < static_cast<int>(std::size(kEndings)); ++e)
    if (SceneObject* d = w_.findAny(kEndings[e][0])) dialogs.emplace_back(d, e);
  const char* ended = nullptr;
  while (!ended && w_.clock().sceneTime < until && !w_.device().quitRequested()) {
    pilot.act();
    console_.stepFrame();
    for (const auto& [dialog, e] : dialogs)
      if (!ended && dialog.get() && dialog->activeInHierarchy()) {
        ended = kEndings[e][1];
        o.won = e == 0;
      }
  }
  pilot.letGo();
  o.result = ended ? ended : "failed: stuck";
  o.stars = o.won ? w_.store().getInt(keys::stars2Level(mission)) : 0;
  if (const MissionClock* clock = w_.findComponent<MissionClock>()) o.timeUsed = o.timeLimit - clock->timeLeft;
  o.kills = w_.store().getInt(keys::kTotalKilledZombies);
  if (!o.won) o.kills += w_.store().getInt(keys::kKilledByBarrel) + w_.store().getInt(keys::kKilledByGrenade);
  o.killsNeeded = rule->kills;
  o.distance = w_.store().getInt("DistanceCovered");
  o.distanceNeeded = rule->distance;
  if (const VerdelAIPlayerHealth* h = w_.findComponent<VerdelAIPlayerHealth>()) o.health = h->CurrentHealth;
  o.shots = pilot.shots();
  o.hits = pilot.hits();
  o.cash = w_.store().getInt(keys::kCash) - cashBefore;
  return o;
}

// From an ending's dialog back to the main menu, as a player taps out.
void Bot::leave() {
  waitFor([&] {
    if (w_.sceneName() != "GamePlay") return true;
    if (shown("AdPanel")) return false;
    if (shown("RateUsDG")) tap("RateUsDGLater");
    for (const char* d : {"GameCompleteDG", "LevelCompleteDG", "LevelFailedDG", "LevelFailedDistance",
                          "LevelFailedDied", "TimeOverDG", "PauseDG"})
      if (shown(d) && tap(std::string(d) + "MainMenu")) break;
    return false;
  });
  toMainMenu();
}

Outcome Bot::play(int mission) {
  if (!intoMission(mission)) {
    Outcome o;
    o.result = w_.sceneName() == "LevelSelection" ? "not played: locked" : "not played: the menus did not lead there";
    o.killsNeeded = mission::objectiveFor(mission)->kills;
    o.distanceNeeded = mission::objectiveFor(mission)->distance;
    // Back to the main menu for the next one.
    if (w_.sceneName() != "MainMenu") tap("BackButton");
    toMainMenu();
    return o;
  }
  Outcome o = fight(mission);
  leave();
  return o;
}

std::string line(int mission, const Outcome& o) {
  char buffer[320];
  const int accuracy = o.shots > 0 ? static_cast<int>(std::lround(100.0 * o.hits / o.shots)) : 0;
  std::snprintf(buffer, sizeof buffer,
                "mission %d: %s, %d stars, time %.0f / %.0f s, kills %d / %d, distance %d / %d m, health %d %%, "
                "shots %d, accuracy %d %%, cash %+d",
                mission + 1, o.result.c_str(), o.stars, o.timeUsed, o.timeLimit, o.kills, o.killsNeeded, o.distance,
                o.distanceNeeded, o.health, o.shots, accuracy, o.cash);
  return buffer;
}

}  // namespace

int runBot(World& world, Console& console, const std::vector<int>& missions, std::ostream& out) {
  const auto wallStart = std::chrono::steady_clock::now();
  const double gameStart = world.clock().gameTime;
  Bot bot(world, console);
  int won = 0, threeStars = 0;
  for (int m : missions) {
    const Outcome o = bot.play(m);
    won += o.won ? 1 : 0;
    threeStars += o.won && o.stars == 3 ? 1 : 0;
    out << line(m, o) << "\n" << std::flush;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "campaign: won %d / %zu, three stars %d / %zu, game time %.0f s, wall time %.1f s",
                won, missions.size(), threeStars, missions.size(), world.clock().gameTime - gameStart, wall);
  out << buffer << "\n";
  console.execute("hash");
  out.flush();
  return won == static_cast<int>(missions.size()) ? 0 : 1;
}

}  // namespace dm::app
