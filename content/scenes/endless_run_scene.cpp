#include "content/scenes/endless_run_scene.h"

#include <iterator>
#include <string>

#include "content/ads/ad_objects.h"
#include "content/gameplay/aim_rig.h"
#include "content/props/shapes.h"
#include "content/props/street.h"
#include "content/templates/ammo_pickup.h"
#include "content/templates/loadout.h"
#include "content/templates/player.h"
#include "content/ui/ui_kit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/media/camera.h"
#include "engine/media/ui.h"
#include "engine/nav/nav_tile.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "player/player_health.h"
#include "mission/calculate_distance.h"
#include "mission/endless.h"
#include "mission/endless_backstop.h"
#include "mission/endless_difficulty.h"
#include "mission/endless_pickups.h"
#include "mission/endless_run.h"
#include "mission/game_manager.h"
#include "mission/spawner.h"
#include "player/find_closest.h"

namespace dm::content {

namespace {

using ui::button;
using ui::dialog;
using ui::stretch;
using ui::text;

// --- The ground (metres) ----------------------------------------------------------------------
// Two segments of kEndlessPatchLength laid end to end down +x. A marker lies buried under each
// segment's road a little past its near end, where only the runner's sensor reaches: crossing
// the one on the segment ahead sends the segment behind a leap forward, two seconds later.
// The player must not outrun the leap: at the segment ahead's far end by then means
// kMarkerIn + 2 s × speed >= kEndlessPatchLength, a speed no runner reaches.
constexpr float kRoadWidth = 12.0f;
constexpr float kMarkerIn = 4.0f;          // from a segment's near end
constexpr float kMarkerDepth = 0.5f;       // along the run
constexpr float kMarkerY = -0.5f;          // inside the road's slab, under its top
constexpr float kStartIn = 10.0f;          // the player starts this far down the first segment
constexpr glm::vec3 kSensorSize{0.6f, 1.6f, 0.6f};
constexpr float kSensorY = -0.2f;          // reaches from under the road to the runner's knees
constexpr float kPickupsAt[] = {28.0f, 52.0f};  // along each segment, on the crown of the road
constexpr float kBackstopHeight = 4.0f;  // the wall behind the run: too high to climb
const glm::vec4 kBackstopColour{0.35f, 0.10f, 0.08f, 1.0f};
// The run's sky: dusk, for a city that has gone quiet.
const glm::vec4 kSky{226.0f / 255.0f, 143.0f / 255.0f, 118.0f / 255.0f, 1.0f};

// --- The zombies ------------------------------------------------------------------------------
// Where they come from on each segment (metres along it, and across from the crown of the road):
// its middle and far end, so the start has none on top of the runner and each segment ahead
// has its own as it comes.
constexpr glm::vec2 kSpawnPoints[] = {{26.0f, -3.0f}, {42.0f, 3.5f}, {58.0f, 0.0f}};
// How the run grows harder: a step every kStepMetres run. One zombie more in play at once each
// step, a second less between spawns, a tenth more health; runners join at 200 m, the heavy
// ones at 500 m.
constexpr int kStepMetres = 100;
constexpr int kFirstActive = 4, kMostActive = 12;
constexpr int kFirstSpawnDelay = 3, kLeastSpawnDelay = 1;
// The run's wave draws its own starting health, as a mission's does: at first a walker's.
constexpr int kMinHealth = 80, kMaxHealth = 120;
constexpr int kHealthPerStep = 10, kMostHealth = 250;  // percent
const EndlessKind kKinds[] = {{"Walker", 0}, {"Runner", 200}, {"Heavy", 500}};
constexpr int kFirstSpawnAfter = 2;  // seconds into the run
// The navigation mesh reaches a little past the side walls, so nothing along them is cut off.
constexpr float kNavBeyondWalls = 2.0f;

// Street axes (forward down -Z, across X) turned to run down world +x.
const glm::quat kAlongRun = math::fromEuler({0.0f, -90.0f, 0.0f});

SceneObject& buildPatch(World& w, SceneObject& parent, const std::string& name, float x, std::uint32_t seed) {
  SceneObject& patch = w.create(name, &parent);
  patch.setPosition({x, 0.0f, 0.0f});
  SceneObject& street = w.create(name + "Street", &patch);
  street.setLocalRotation(kAlongRun);
  props::StreetSpec spec;
  spec.route = kEndlessPatchLength;
  spec.roadWidth = kRoadWidth;
  spec.seed = seed;
  spec.openEnds = true;
  props::buildStreet(w, street, spec);
  // Its boxes of rounds, filled again each time it leaps ahead.
  auto& pickups = patch.add<EndlessPickups>();
  pickups.pickupTemplate = templates::kAmmoPickup;
  pickups.spots.assign(std::begin(kPickupsAt), std::end(kPickupsAt));
  // Its ground is a tile of the navigation mesh of its own, which leaps with it.
  auto& tile = patch.add<NavTile>();
  tile.length = kEndlessPatchLength;
  tile.width = props::streetWidth(kRoadWidth) + kNavBeyondWalls;
  return patch;
}

// The run's spawner in infinite mode on `slot`, its spawn points on both segments (so they leap
// ahead with the ground and always lie beyond the runner), and how it grows harder.
void buildZombies(World& w, SceneObject& slot, SceneObject& patch1, SceneObject& patch2) {
  auto& harder = slot.add<EndlessDifficulty>();  // before the spawner: it sets the first step
  auto& spawner = slot.add<Spawner>();
  harder.spawner = &spawner;
  harder.everyMetres = kStepMetres;
  harder.firstActive = kFirstActive;
  harder.mostActive = kMostActive;
  harder.firstDelay = kFirstSpawnDelay;
  harder.leastDelay = kLeastSpawnDelay;
  harder.minHealth = kMinHealth;
  harder.maxHealth = kMaxHealth;
  harder.healthPerStep = kHealthPerStep;
  harder.mostHealth = kMostHealth;
  harder.kinds.assign(std::begin(kKinds), std::end(kKinds));
  spawner.infiniteZombie = true;
  spawner.spawnstartdelay = kFirstSpawnAfter;
  int n = 0;
  for (SceneObject* patch : {&patch1, &patch2}) {
    for (glm::vec2 at : kSpawnPoints) {
      SceneObject& p = w.create("SpawningPosition" + std::to_string(n++), patch);
      p.setLocalPosition({at.x, 0.0f, at.y});
      spawner.SpawningPosition.emplace_back(&p);
    }
  }
}

SceneObject& buildMarker(World& w, SceneObject& patch, const std::string& name) {
  SceneObject& marker = w.create(name, &patch);
  marker.setTag("endless");
  marker.setLocalPosition({kMarkerIn, kMarkerY, 0.0f});
  marker.add<BoxCollider>().size = {kMarkerDepth, 0.4f, props::streetWidth(kRoadWidth)};
  return marker;
}

void bindRestartAndMenu(World& w, const std::string& dialogName, SceneObject& box, EndlessRun& run, float y) {
  button(w, dialogName + "Restart", box, "RESTART", {0.5f, 1.0f}, {-130.0f, y}).onClick.bind(run, "Restart");
  button(w, dialogName + "MainMenu", box, "MAIN MENU", {0.5f, 1.0f}, {130.0f, y}).onClick.bind(run, "MainMenu");
}

}  // namespace

void buildEndlessRunScene(World& w, const WeaponCatalogue& weapons) {
  // The run's end asks for an interstitial.
  ensureAdObjects(w);

  // The controller and the patch flag come first: the leapfrogging reads the flag as it starts.
  // The distance is measured before the HUD shows it, in the same frame.
  SceneObject& controller = w.create("EndlessRun");
  auto& measure = controller.add<CalculateDistance>();
  auto& run = controller.add<EndlessRun>();
  controller.add<GameManager>();

  SceneObject& sun = w.create("Sun");
  sun.setEulerAngles({-50.0f, 30.0f, 0.0f});
  sun.add<Light>().intensity = 0.8f;

  // The ground: two patches under the surroundings' marker object.
  SceneObject& environment = w.create("EndlessEnvironment");
  environment.add<EndlessEnvironment>();
  SceneObject& patch1 = buildPatch(w, environment, "Patch_1", 0.0f, 4241u);
  SceneObject& patch2 = buildPatch(w, environment, "Patch_2", kEndlessPatchLength, 6007u);
  SceneObject& trigger1 = buildMarker(w, patch1, "trigger1");
  SceneObject& trigger2 = buildMarker(w, patch2, "trigger2");
  // Behind the run, a wall that keeps to the rear patch's near end.
  SceneObject& backstop = w.create("Backstop", &environment);
  auto& keep = backstop.add<EndlessBackstop>();
  keep.Patch_1 = &patch1;
  keep.Patch_2 = &patch2;
  const float across = props::streetWidth(kRoadWidth) + 2.0f;
  SceneObject& wall = props::shape(w, "BackstopWall", backstop, ShapeKind::Box, {-0.5f, kBackstopHeight * 0.5f, 0.0f},
                                   {1.0f, kBackstopHeight, across}, props::material(kBackstopColour, "", false));
  wall.add<BoxCollider>().size = {1.0f, kBackstopHeight, across};

  const glm::vec3 start{kStartIn, 0.0f, 0.0f};
  SceneObject& startPoint = w.create("StartingPosition");
  startPoint.setPosition(start);
  measure.StartingPosition = &startPoint;

  // The player from its template, with the guns of the loadout in the store and the aim
  // assistance's list of zombies in play. Its death ends the run.
  const templates::PlayerParts player = templates::buildPlayer(w);
  player.root.setPositionAndRotation(start, kAlongRun);
  player.health.DeathEvent.bind(run, "RunOver");
  measure.Player = &player.root;
  auto& finder = player.root.add<FindClosest>();
  fitAimAssist(w, player.camera);
  const Loadout loadout = buildLoadout(w, player, weapons);
  if (auto* camera = player.camera.get<Camera>()) camera->backgroundColor = kSky;
  w.render().fogColor = kSky;
  // The leapfrogging rides with the runner: a trigger round the feet that reaches the markers.
  SceneObject& sensor = w.create("EndlessSensor", &player.root);
  sensor.setLocalPosition({0.0f, kSensorY, 0.0f});
  auto& reach = sensor.add<BoxCollider>();
  reach.isTrigger = true;
  reach.size = kSensorSize;
  auto& endless = sensor.add<Endless>();
  endless.Patch_1 = &patch1;
  endless.Patch_2 = &patch2;
  endless.trigger1 = &trigger1;
  endless.trigger2 = &trigger2;
  endless.distance = kEndlessLeap;

  buildZombies(w, w.create("SpawnerSlot"), patch1, patch2);

  // --- UI ------------------------------------------------------------------------------------
  SceneObject& canvas = w.create("Canvas");
  canvas.add<Canvas>();
  templates::buildPainFlash(w, canvas, player.controller);
  SceneObject& hud = w.create("HUD", &canvas);
  stretch(hud);
  const glm::vec2 topLeft{0.0f, 0.0f}, topRight{1.0f, 0.0f}, top{0.5f, 0.0f};
  text(w, "KillsLabel", hud, "KILLS", topLeft, {80.0f, 30.0f}, {120.0f, 36.0f}, 24.0f, TextAlign::Left);
  run.KillsTxt = &text(w, "KillsTxt", hud, "0", topLeft, {190.0f, 30.0f}, {100.0f, 36.0f});
  text(w, "DistanceLabel", hud, "DISTANCE", topLeft, {80.0f, 66.0f}, {120.0f, 36.0f}, 24.0f, TextAlign::Left);
  run.DistanceTxt = &text(w, "DistanceTxt", hud, "0 M", topLeft, {190.0f, 66.0f}, {100.0f, 36.0f});
  run.TimeTxt = &text(w, "TimeTxt", hud, "00 : 00", top, {0.0f, 34.0f}, {200.0f, 44.0f}, 36.0f);
  text(w, "CashLabel", hud, "CASH", topRight, {-300.0f, 30.0f}, {100.0f, 36.0f}, 24.0f, TextAlign::Right);
  run.Cash = &text(w, "Cash", hud, "0", topRight, {-200.0f, 30.0f}, {120.0f, 36.0f});
  text(w, "WaveLabel", hud, "WAVE", topRight, {-300.0f, 66.0f}, {100.0f, 30.0f}, 20.0f, TextAlign::Right);
  run.ZombiesKilled = &text(w, "ZombiesKilled", hud, "0", topRight, {-200.0f, 66.0f}, {120.0f, 30.0f}, 20.0f);
  text(w, "HealthLabel", hud, "HEALTH", {0.0f, 1.0f}, {80.0f, -40.0f}, {120.0f, 36.0f}, 24.0f, TextAlign::Left);
  player.health.Health = &text(w, "Health", hud, "100 %", {0.0f, 1.0f}, {190.0f, -40.0f}, {110.0f, 36.0f}, 30.0f);
  button(w, "PauseButton", hud, "II", topRight, {-50.0f, 40.0f}, {64.0f, 64.0f}).onClick.bind(run, "Pause");
  // One painkiller a run: the button heals and goes.
  Button& painKiller = button(w, "PainKillerButton", hud, "+30", {0.0f, 1.0f}, {80.0f, -110.0f}, {ui::kThumb, ui::kThumb});
  painKiller.onClick.bind(finder, "PainKillerUsed", ObjectRef(&painKiller.object()));
  buildWeaponHud(w, hud, loadout.selector);

  const ui::Dialog pause = dialog(w, "PauseDG", canvas, "PAUSED");
  button(w, "PauseDGResume", pause.box, "RESUME", {0.5f, 0.5f}, {0.0f, -20.0f}).onClick.bind(run, "Resume");
  bindRestartAndMenu(w, "PauseDG", pause.box, run, -60.0f);
  run.PauseDG = &pause.root;

  const ui::Dialog over = dialog(w, "RunOverDG", canvas, "YOU DIED", {700.0f, 480.0f});
  const char* rows[][2] = {{"RunKills", "ZOMBIES KILLED"},
                           {"RunDistance", "DISTANCE"},
                           {"RunTime", "TIME SURVIVED"},
                           {"BestDistance", "BEST RUN"}};
  Ref<Text>* fields[] = {&run.RunKills, &run.RunDistance, &run.RunTime, &run.BestDistance};
  for (int i = 0; i < 4; ++i) {
    const float y = -120.0f + 52.0f * static_cast<float>(i);
    text(w, std::string(rows[i][0]) + "Label", over.box, rows[i][1], {0.5f, 0.5f}, {-110.0f, y}, {300.0f, 44.0f},
         26.0f, TextAlign::Left);
    *fields[i] = &text(w, rows[i][0], over.box, "0", {0.5f, 0.5f}, {170.0f, y}, {180.0f, 44.0f}, 26.0f);
  }
  Text& record = text(w, "NewBest", over.box, "NEW BEST RUN!", {0.5f, 0.5f}, {0.0f, 90.0f}, {400.0f, 44.0f}, 32.0f);
  record.color = ui::kGold;
  record.object().setActive(false);
  run.NewBest = &record.object();
  bindRestartAndMenu(w, "RunOverDG", over.box, run, -60.0f);
  run.RunOverDG = &over.root;

  // The zombies walk the patches' tiles of the navigation mesh, built once the scene stands.
  w.subsystem<Navigation>();
}

}  // namespace dm::content
