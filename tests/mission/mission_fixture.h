// A small gameplay scene for the mission tests: the controller with every list filled for 18
// missions, its dialogs and texts, the idle prompt, the reward figures and the analytics
// hooks, built with plain objects so each test sees exactly what the controller touches.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/media/ui.h"
#include "ads/fire_base_handler.h"
#include "mission/game_play.h"
#include "mission/mission_info_handler.h"
#include "mission/time_manager.h"
#include "progress/keys.h"
#include "tests/support/scene_test.h"

namespace dm::test {

inline constexpr int kBonus = 500;

class MissionScene : public SceneTest {
 public:
  using SceneTest::SceneTest;
  GamePlay* game = nullptr;
  TimeManager* idle = nullptr;
  // The scenes the dialogs can lead to; a test drops one to play a build without it.
  std::vector<std::string> scenesInBuild = {"GamePlay", "MainMenu"};

  // Builds the scene (set-up runs at the end of the batch) and runs one frame (start).
  void build(bool withAnalytics = true) {
    World& w = world();
    w.log().setEcho(false);
    for (const std::string& scene : scenesInBuild)
      w.scenes().add(scene, [scene](World& nw) { nw.create("reloaded " + scene); });
    {
      World::Batch batch(w);
      SceneObject& controller = make("GamePlay");
      game = &controller.add<GamePlay>();
      controller.add<AudioSource>();
      game->levelFailSound = {"level_fail", 1.0f};
      game->levelcompleteSound = {"level_complete", 1.0f};
      game->storePageAddress = "https://store.example/details?id=";
      auto text = [&](const char* name) -> Text* { return &make(name).add<Text>(); };
      game->TotalKilledZombies = text("TotalKilledZombies");
      game->TotalZombiesTxt = text("TotalZombiesTxt");
      game->DistanceCoveredTxt = text("DistanceCoveredTxt");
      game->RequiredDistanceTxt = text("RequiredDistanceTxt");
      game->ZombieCounter = text("ZombieCounter");
      game->timer = text("timer");
      game->ZombiesKilled = text("ZombiesKilled");
      game->Cash = text("Cash");
      SceneObject& cam = make("Camera");
      cam.add<dm::Camera>();
      game->Camera = &cam;
      game->Player = &make("Player");
      game->SideMissionStar = &hidden("SideMissionStar");
      game->LevelCompleteDG = &hidden("LevelCompleteDG");
      game->GameCompleteDG = &hidden("GameCompleteDG");
      game->PauseDG = &hidden("PauseDG");
      game->TimeOverDG = &hidden("TimeOverDG");
      game->ObjectiveDG = &hidden("ObjectiveDG");
      game->LevelFailedDG = &hidden("LevelFailedDG");
      game->LevelFailedDistance = &hidden("LevelFailedDistance");
      game->LevelFailedDied = &hidden("LevelFailedDied");
      game->RateUsDG = &hidden("RateUsDG");
      for (int m = 0; m < keys::kMissionCount; ++m) {
        const std::string i = std::to_string(m);
        SceneObject& start = make("PlayerPos" + i);
        start.setPosition({10.0f * m, 0.0f, 5.0f});
        game->PlayerPos.push_back(&start);
        game->totalZombies.push_back(100 + m);
        game->requiredDistance.push_back(200 + m);
        game->levelDetails.push_back({60.0f + m});
        game->Levels.push_back(&hidden("Levels" + i));
        game->Objectives.push_back(&make("Objectives" + i));  // shown: set-up must hide them
      }
      SceneObject& prompt = make("TimeManager");
      idle = &prompt.add<TimeManager>();
      idle->GoImage = &hidden("GoImage");
      idle->clip = {"GoBlink", 1.0f, false};
      make("MissionInfo").add<MissionInfoHandler>().BonusReward = kBonus;
      if (withAnalytics) make("FireBaseHandler").add<FireBaseHandler>();
    }
    frames(1);
  }

  SceneObject& hidden(const std::string& name) {
    SceneObject& o = make(name);
    o.setActive(false);
    return o;
  }
  bool shown(const char* name) { return world().findAny(name)->activeInHierarchy(); }
  Store& store() { return world().store(); }
  std::string text(const char* name) { return world().findAny(name)->get<Text>()->text; }
  bool played(const char* clip) {
    for (const SoundEvent& e : world().audio().history())
      if (e.clip.name == clip) return true;
    return false;
  }
  std::size_t logged(std::string_view line) { return world().log().count(line); }
};

}  // namespace dm::test
