#include "content/gameplay/gameplay_scene.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "ads/fire_base_handler.h"
#include "content/ads/ad_objects.h"
#include "content/gameplay/aim_rig.h"
#include "content/gameplay/barrel_groups.h"
#include "content/gameplay/grenade_crates.h"
#include "content/props/ladder.h"
#include "content/props/street.h"
#include "content/scenes/front_end.h"
#include "content/templates/loadout.h"
#include "content/templates/player.h"
#include "content/ui/ui_kit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/media/ui.h"
#include "engine/nav/navigation.h"
#include "frontend/menu_focus.h"
#include "frontend/options_menu.h"
#include "engine/physics/collider.h"
#include "mission/calculate_distance.h"
#include "mission/dialog_close.h"
#include "mission/game_play.h"
#include "mission/go.h"
#include "mission/mission_clock.h"
#include "mission/mission_info_handler.h"
#include "mission/mission_start_point.h"
#include "mission/objectives.h"
#include "mission/route_end.h"
#include "mission/show_rewards.h"
#include "mission/spawner.h"
#include "player/find_closest.h"
#include "zombies/detection.h"
#include "zombies/zombie_layers.h"
#include "mission/time_manager.h"
#include "player/player_controller.h"
#include "player/player_health.h"
#include "progress/keys.h"
#include "zombies/gore/show_blood.h"

namespace dm::content {

namespace {

using ui::button;
using ui::dialog;
using ui::kGold;
using ui::rect;
using ui::stretch;
using ui::text;

// --- Look ----------------------------------------------------------------------------------
// Dialog boxes (reference pixels): game complete is shown over level complete and hides it.
const glm::vec2 kLevelCompleteBox{760.0f, 600.0f};
const glm::vec2 kGameCompleteBox{800.0f, 640.0f};
// A dialog's bottom row of buttons: their middle this far above the box's bottom edge.
constexpr float kBottomRow = -66.0f;
// --- Route's end (metres; the street's own look is tuned in content/props/street.cpp) ---------
constexpr float kRouteEndPast = 4.0f;   // the end trigger sits this far past the required distance
constexpr float kRouteEndDepth = 3.0f;
constexpr float kLadderHutAlong = 24.0f;  // the ladder hut's near end, metres down the route

void bindRestartAndMenu(World& w, const std::string& dialogName, SceneObject& box, GamePlay& game, float y) {
  button(w, dialogName + "Restart", box, "RESTART", {0.5f, 1.0f}, {-130.0f, y}).onClick.bind(game, "Restart");
  button(w, dialogName + "MainMenu", box, "MAIN MENU", {0.5f, 1.0f}, {130.0f, y}).onClick.bind(game, "MainMenu");
}

// --- World helpers -------------------------------------------------------------------------

glm::quat yawRotation(float yaw) { return math::fromEuler({0.0f, yaw, 0.0f}); }

// The selected mission's street: roadway, pavements, building rows with alleys, lamps, parked
// cars and barrels, closed at both ends so the route is the only way on, and the route's end
// marked where its trigger stands. Built in the street's own axes: the start at the origin,
// forward down -Z. The street's seed is the mission's, so each mission keeps its own street.
void buildStreet(World& w, int m, const MissionRow& row) {
  SceneObject& street = w.create("Street" + std::to_string(m));
  street.setPositionAndRotation(row.start, yawRotation(row.yaw));
  const mission::Objective& rule = *mission::objectiveFor(m);
  props::StreetSpec spec;
  spec.route = row.route;
  spec.roadWidth = row.width;
  spec.finishLine = rule.hasDistance() ? static_cast<float>(rule.distance) + kRouteEndPast : 0.0f;
  spec.seed = static_cast<std::uint32_t>(m) * 7919u + 17u;
  props::buildStreet(w, street, spec);
  // Routes carry a hut with a ladder: a roof to shoot from while the street fills.
  if (rule.hasDistance()) props::buildLadderHut(w, street, row.width, std::min(kLadderHutAlong, row.route * 0.5f));
}

// The mission's wave, under its content root so it starts with the mission: the spawner, its
// spawn points along the street, and the trigger at the street's far end that takes zombies
// out of play. A mission without a route is judged when its wave is over.
void buildWave(World& w, SceneObject& root, const MissionRow& row, const mission::Objective& rule, GamePlay& game,
               float judgeDelay) {
  SceneObject& o = w.create("Spawner", &root);
  auto& spawner = o.add<Spawner>();
  const WaveRow& wave = row.wave;
  spawner.Targets = wave.zombies;
  spawner.spawnstartdelay = wave.spawnStartDelay;
  spawner.spawndelay = wave.spawnDelay;
  spawner.totalspawn = wave.totalSpawn;
  spawner.maxActiveNpcs = wave.maxActive;
  spawner.minHealth = wave.minHealth;
  spawner.maxHealth = wave.maxHealth;
  const std::vector<glm::vec3> points = spawnPoints(row);
  for (std::size_t i = 0; i < points.size(); ++i) {
    SceneObject& p = w.create("SpawningPosition" + std::to_string(i), &root);
    p.setLocalPosition(points[i]);
    spawner.SpawningPosition.emplace_back(&p);
  }
  if (!rule.hasDistance()) spawner.WaveComplete.bind(game, "DelayLevelComplete", judgeDelay);

  SceneObject& farEnd = w.create("Detection", &root);
  farEnd.setLayer(zombieTriggerLayer());  // zombie parts meet nothing else
  farEnd.setLocalPosition({0.0f, 1.0f, -(row.route - kFarEndTriggerShortOfEnd)});
  auto& trigger = farEnd.add<BoxCollider>();
  trigger.isTrigger = true;
  trigger.size = {props::streetWidth(row.width), 2.0f, 1.0f};
  farEnd.add<Detection>();
}

}  // namespace

void buildGamePlayScene(World& w, const MissionTable& table, const WeaponCatalogue& weapons) {
  const int missions = static_cast<int>(table.missions.size());

  // Analytics hooks outlive the scene (they are registered once and stay registered).
  if (!w.findComponent<FireBaseHandler>(true)) {
    SceneObject& hooks = w.create("FireBaseHandler");
    hooks.add<FireBaseHandler>();
    hooks.keepAcrossScenes();
  }
  // The endings ask for interstitials.
  ensureAdObjects(w);

  // The controller comes first, so its set-up runs before anything that reads it.
  SceneObject& controller = w.create("GamePlay");
  auto& game = controller.add<GamePlay>();
  controller.add<AudioSource>();
  controller.add<MissionClock>().game = &game;
  auto& measure = controller.add<CalculateDistance>();
  game.storePageAddress = table.storePage;
  game.levelFailSound = {"level_fail", 2.5f};
  game.levelcompleteSound = {"level_complete", 3.0f};

  SceneObject& startPoint = w.create("StartingPosition");
  startPoint.add<MissionStartPoint>().game = &game;
  measure.StartingPosition = &startPoint;

  SceneObject& idleObject = w.create("TimeManager");
  auto& idle = idleObject.add<TimeManager>();
  idle.clip = {"GoBlink", table.goPromptSeconds, false};

  SceneObject& sun = w.create("Sun");
  sun.setEulerAngles({-50.0f, 30.0f, 0.0f});
  sun.add<Light>().intensity = 1.1f;

  // The player: walks, runs, crouches, jumps and climbs on its capsule; is walked by the
  // auto-walk; dies into the mission's player-died ending.
  const templates::PlayerParts player = templates::buildPlayer(w);
  player.health.DeathEvent.bind(game, "LevelFailed_Died");
  game.Player = &player.root;
  game.Camera = &player.camera;
  measure.Player = &player.root;
  // The aim assistance's list of zombies in play, kept by the spawner; the view hangs from its
  // aiming object.
  auto& finder = player.root.add<FindClosest>();
  fitAimAssist(w, player.camera);
  const Loadout loadout = buildLoadout(w, player, weapons);

  // Only the selected mission's street is built: the others would only cost navigation and
  // physics time. The per-mission lists below still cover every mission.
  const int selected = keys::playableMission(w.store().getInt(keys::kSelectedLevel));
  const MissionRow& selectedRow = table.missions[static_cast<std::size_t>(selected)];
  buildStreet(w, selected, selectedRow);
  buildBarrelGroups(w, table.missions);
  placeBarrelStacks(w, selected, selectedRow);

  // Per-mission lists: start points, content roots (where the spawner goes), time limits.
  for (int m = 0; m < missions; ++m) {
    const MissionRow& row = table.missions[static_cast<std::size_t>(m)];
    const mission::Objective& rule = *mission::objectiveFor(m);
    const std::string index = std::to_string(m);
    SceneObject& start = w.create("PlayerPos" + index);
    start.setPositionAndRotation(row.start, yawRotation(row.yaw));
    game.PlayerPos.push_back(&start);
    // The requirement texts show the rules' own figures.
    game.totalZombies.push_back(rule.kills);
    game.requiredDistance.push_back(rule.distance);
    game.levelDetails.push_back({row.timeLimit});

    // The mission's own content (its spawner goes here) wakes when the mission starts. A
    // mission without a route is judged when its wave is over: the spawner's WaveComplete
    // binds to GamePlay.DelayLevelComplete with table.judgeDelay. A route mission is judged
    // at the route's end instead, so its wave does not bind it.
    SceneObject& root = w.create("Levels" + index);
    root.setPositionAndRotation(row.start, yawRotation(row.yaw));
    auto& info = root.add<MissionInfoHandler>();
    info.missionReward = row.missionReward;
    info.BonusReward = row.bonusReward;
    if (rule.hasDistance()) {
      // The end of the route: reaching it asks for the judgement.
      SceneObject& end = w.create("RouteEnd" + index, &root);
      end.setLocalPosition({0.0f, 1.0f, -(static_cast<float>(rule.distance) + kRouteEndPast)});
      auto& trigger = end.add<BoxCollider>();
      trigger.isTrigger = true;
      trigger.size = {props::streetWidth(row.width), 2.0f, kRouteEndDepth};
      end.add<RouteEnd>().OnPlayerArrived.bind(game, "DelayLevelComplete", table.judgeDelay);
    }
    if (m == selected) buildWave(w, root, row, rule, game, table.judgeDelay);
    root.setActive(false);
    game.Levels.push_back(&root);
  }
  placeMachineGunPickups(w, weapons, game.Levels);
  placeGrenadeCrates(w, table.missions, game.Levels);

  // --- UI ------------------------------------------------------------------------------------
  SceneObject& canvas = w.create("Canvas");
  canvas.add<Canvas>();
  canvas.add<MenuFocus>().onlyInDialogs = true;  // the keys are the fight's until a dialog comes up

  SceneObject& blood = w.create("bloodTexture", &canvas);
  stretch(blood);
  auto& bloodPicture = blood.add<RawImage>();
  bloodPicture.texture = "blood_overlay";
  bloodPicture.raycastTarget = false;  // the fight goes on under it: taps and the touch controls pass
  blood.add<ShowBlood>();  // each blow shows it for a moment
  blood.setActive(false);
  game.bloodTexture = &blood;

  templates::buildPainFlash(w, canvas, player.controller);

  SceneObject& hud = w.create("HUD", &canvas);
  stretch(hud);
  const glm::vec2 topLeft{0.0f, 0.0f}, topRight{1.0f, 0.0f}, top{0.5f, 0.0f};
  // The kills the objective counts (every kind, blasts too) stand against the kills asked; the
  // guns' own share sits under them.
  text(w, "KillsLabel", hud, "KILLS", topLeft, {80.0f, 30.0f}, {120.0f, 36.0f}, 24.0f, TextAlign::Left);
  game.ZombieCounter = &text(w, "ZombieCounter", hud, "0", topLeft, {170.0f, 30.0f}, {60.0f, 36.0f});
  text(w, "KillsOf", hud, "/", topLeft, {205.0f, 30.0f}, {20.0f, 36.0f});
  game.TotalZombiesTxt = &text(w, "TotalZombiesTxt", hud, "0", topLeft, {240.0f, 30.0f}, {60.0f, 36.0f});
  text(w, "GunKillsLabel", hud, "GUN KILLS", topLeft, {80.0f, 66.0f}, {120.0f, 30.0f}, 20.0f, TextAlign::Left);
  game.TotalKilledZombies = &text(w, "TotalKilledZombies", hud, "0", topLeft, {170.0f, 66.0f}, {60.0f, 30.0f}, 20.0f);
  text(w, "DistanceLabel", hud, "DISTANCE", topLeft, {80.0f, 102.0f}, {120.0f, 36.0f}, 24.0f, TextAlign::Left);
  game.DistanceCoveredTxt = &text(w, "DistanceCoveredTxt", hud, "0", topLeft, {170.0f, 102.0f}, {60.0f, 36.0f});
  text(w, "DistanceOf", hud, "/", topLeft, {205.0f, 102.0f}, {20.0f, 36.0f});
  game.RequiredDistanceTxt = &text(w, "RequiredDistanceTxt", hud, "0", topLeft, {240.0f, 102.0f}, {60.0f, 36.0f});
  measure.DistanceText = &text(w, "DistanceText", hud, "0 M ", top, {0.0f, 80.0f}, {200.0f, 40.0f}, 32.0f);
  if (!mission::objectiveFor(selected)->hasDistance()) {
    // A kill-only mission has no distance to report: "0 / 0" and "0 M" would only confuse.
    for (const char* name : {"DistanceLabel", "DistanceCoveredTxt", "DistanceOf", "RequiredDistanceTxt", "DistanceText"})
      w.findAny(name)->setActive(false);
  }
  game.timer = &text(w, "timer", hud, "00 : 00", top, {0.0f, 34.0f}, {200.0f, 44.0f}, 36.0f);
  text(w, "CashLabel", hud, "CASH", topRight, {-300.0f, 30.0f}, {100.0f, 36.0f}, 24.0f, TextAlign::Right);
  game.Cash = &text(w, "Cash", hud, "0", topRight, {-200.0f, 30.0f}, {120.0f, 36.0f});
  text(w, "WaveLabel", hud, "WAVE", topRight, {-300.0f, 66.0f}, {100.0f, 30.0f}, 20.0f, TextAlign::Right);
  game.ZombiesKilled = &text(w, "ZombiesKilled", hud, "", topRight, {-200.0f, 66.0f}, {120.0f, 30.0f}, 20.0f);
  text(w, "HealthLabel", hud, "HEALTH", {0.0f, 1.0f}, {80.0f, -40.0f}, {120.0f, 36.0f}, 24.0f, TextAlign::Left);
  player.health.Health = &text(w, "Health", hud, "100 %", {0.0f, 1.0f}, {190.0f, -40.0f}, {110.0f, 36.0f}, 30.0f);
  button(w, "PauseButton", hud, "II", topRight, {-64.0f, 64.0f}, {ui::kThumb, ui::kThumb}).onClick.bind(game, "Pause");
  // One painkiller a mission: the button heals and goes.
  Button& painKiller = button(w, "PainKillerButton", hud, "+30", {0.0f, 1.0f}, {80.0f, -110.0f}, {ui::kThumb, ui::kThumb});
  painKiller.onClick.bind(finder, "PainKillerUsed", ObjectRef(&painKiller.object()));

  SceneObject& goPicture = w.create("GoImage", &hud);
  rect(goPicture, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -120.0f}, {260.0f, 120.0f});
  auto& goSprite = goPicture.add<Image>();
  goSprite.sprite = "go";
  goSprite.raycastTarget = false;  // a prompt, not a wall: presses reach the game under it
  text(w, "GoImageLabel", goPicture, "GO! GO! GO!", {0.5f, 0.5f}, {0.0f, 0.0f}, {260.0f, 120.0f}, 48.0f).color = kGold;
  goPicture.setActive(false);
  idle.GoImage = &goPicture;
  hud.add<Go>().GoImage = &goPicture;
  buildWeaponHud(w, hud, loadout.selector);

  // Objective panel: one text per mission, and the start button.
  const ui::Dialog objective = dialog(w, "ObjectiveDG", canvas, "OBJECTIVE", {760.0f, 480.0f});
  for (int m = 0; m < missions; ++m) {
    Text& t = text(w, "Objectives" + std::to_string(m), objective.box, objectiveText(table, m),
                   {0.5f, 0.5f}, {0.0f, -10.0f}, {680.0f, 240.0f}, 28.0f);
    t.object().setActive(false);
    game.Objectives.push_back(&t.object());
  }
  button(w, "ObjectiveDGStart", objective.box, "START", {0.5f, 1.0f}, {0.0f, kBottomRow}).onClick.bind(game, "StartGame");
  game.ObjectiveDG = &objective.root;

  const ui::Dialog pause = dialog(w, "PauseDG", canvas, "PAUSED");
  button(w, "PauseDGResume", pause.box, "RESUME", {0.5f, 0.5f}, {-130.0f, -10.0f}).onClick.bind(game, "Resume");
  Button& pauseOptions = button(w, "PauseDGOptions", pause.box, "OPTIONS", {0.5f, 0.5f}, {130.0f, -10.0f});
  bindRestartAndMenu(w, "PauseDG", pause.box, game, kBottomRow);
  game.PauseDG = &pause.root;

  // Level complete, with the results panel and the side-mission star.
  const ui::Dialog complete = dialog(w, "LevelCompleteDG", canvas, "MISSION COMPLETE", kLevelCompleteBox);
  SceneObject& results = w.create("ResultsPanel", &complete.box);
  // Under the title, above the two rows of buttons.
  rect(results, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -90.0f}, {600.0f, 260.0f});
  auto& rewards = results.add<ShowRewards>();
  const char* rows[][2] = {{"TotalZombiesKilled", "ZOMBIES KILLED"},
                           {"KilledWithBarrel", "BARREL KILLS"},
                           {"DistanceCovered", "DISTANCE"},
                           {"MissionReward", "MISSION REWARD"},
                           {"BonusReward", "BONUS"}};
  Ref<Text>* fields[] = {&rewards.TotalZombiesKilled, &rewards.KilledWithBarrel, &rewards.DistanceCovered,
                         &rewards.MissionReward, &rewards.BonusReward};
  for (int i = 0; i < 5; ++i) {
    const float y = 30.0f + 48.0f * static_cast<float>(i);
    text(w, std::string(rows[i][0]) + "Label", results, rows[i][1], {0.0f, 0.0f}, {150.0f, y}, {280.0f, 44.0f}, 26.0f,
         TextAlign::Left);
    *fields[i] = &text(w, rows[i][0], results, "0", {1.0f, 0.0f}, {-100.0f, y}, {160.0f, 44.0f}, 26.0f);
  }
  SceneObject& star = w.create("SideMissionStar", &complete.box);
  rect(star, {1.0f, 0.0f}, {1.0f, 0.0f}, {-60.0f, 40.0f}, {64.0f, 64.0f});
  star.add<Image>().sprite = "star";
  star.setActive(false);
  game.SideMissionStar = &star;
  // After the last mission there is no next one to offer.
  if (selected < keys::kLastMission) {
    button(w, "LevelCompleteDGNext", complete.box, "NEXT MISSION", {0.5f, 1.0f}, {0.0f, kBottomRow - ui::kThumb - 16.0f},
           {300.0f, ui::kThumb})
        .onClick.bind(game, "Next_Level");
  }
  bindRestartAndMenu(w, "LevelCompleteDG", complete.box, game, kBottomRow);
  game.LevelCompleteDG = &complete.root;

  // Shown over level complete after the last mission: no next mission, only the way out.
  // Its box is larger than level complete's, so none of that dialog's buttons show around it.
  const ui::Dialog gameComplete = dialog(w, "GameCompleteDG", canvas, "YOU MADE IT THROUGH", kGameCompleteBox);
  gameComplete.box.get<Image>()->color.a = 1.0f;  // opaque: level complete's texts must not show through
  // The end of the story types itself out here when the dialog comes up; a tap hurries it.
  typeStory(w, text(w, "GameCompleteDGText", gameComplete.box, "", {0.5f, 0.5f}, {0.0f, -70.0f}, {700.0f, 110.0f}, 26.0f),
            closingStory());
  button(w, "GameCompleteDGMoreGames", gameComplete.box, "MORE GAMES", {0.5f, 0.5f}, {0.0f, 40.0f})
      .onClick.bind(game, "GameLinks", table.moreGames);
  bindRestartAndMenu(w, "GameCompleteDG", gameComplete.box, game, kBottomRow);
  game.GameCompleteDG = &gameComplete.root;

  const ui::Dialog rate = dialog(w, "RateUsDG", canvas, "ENJOYING DEAD MILE?", {600.0f, 360.0f});
  text(w, "RateUsDGText", rate.box, "Rate us on the store: it keeps the zombies coming.", {0.5f, 0.5f},
       {0.0f, -30.0f}, {540.0f, 80.0f}, 26.0f);
  button(w, "RateUsDGRate", rate.box, "RATE US", {0.5f, 1.0f}, {-130.0f, kBottomRow}).onClick.bind(game, "RateUs");
  auto& later = button(w, "RateUsDGLater", rate.box, "LATER", {0.5f, 1.0f}, {130.0f, kBottomRow});
  auto& closer = later.object().add<DialogClose>();
  closer.dialog = &rate.root;
  later.onClick.bind(closer, "Close");
  game.RateUsDG = &rate.root;

  struct Failure {
    const char* name;
    const char* title;
    const char* why;
    ObjectRef GamePlay::*field;
  };
  const Failure failures[] = {
      {"TimeOverDG", "TIME OVER", "The clock ran out before the job was done.", &GamePlay::TimeOverDG},
      {"LevelFailedDG", "MISSION FAILED", "Not enough zombies went down.", &GamePlay::LevelFailedDG},
      {"LevelFailedDistance", "MISSION FAILED", "You did not get far enough down the street.",
       &GamePlay::LevelFailedDistance},
      {"LevelFailedDied", "YOU DIED", "The dead got you.", &GamePlay::LevelFailedDied},
  };
  for (const Failure& f : failures) {
    const ui::Dialog d = dialog(w, f.name, canvas, f.title);
    text(w, std::string(f.name) + "Text", d.box, f.why, {0.5f, 0.5f}, {0.0f, -30.0f}, {560.0f, 80.0f});
    bindRestartAndMenu(w, f.name, d.box, game, kBottomRow);
    game.*f.field = &d.root;
  }

  // Over the pause dialog, from its options button.
  bindOptionsButton(pauseOptions, buildOptionsPanel(w, canvas));

  // Make sure the navigation mesh is built from this street once the scene stands.
  w.subsystem<Navigation>();
}

}  // namespace dm::content
