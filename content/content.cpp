/*
 * Connects the data tables to a world's scenes and templates. registerContent picks the data
 * folder, has readTables fill one Tables value, then registers a builder for each catalogue entry
 * and defines the spawnable templates. The builders share that value read-only and run later, when
 * a scene is loaded, so editing a table file after registration changes nothing in a running game.
 */
#include "content/content.h"

#include <memory>
#include <string_view>
#include <system_error>

#include "content/gameplay/gameplay_scene.h"
#include "content/gameplay/mission_table.h"
#include "content/scenes/armory_scenes.h"
#include "content/scenes/armory_stock.h"
#include "content/scenes/endless_run_scene.h"
#include "content/scenes/front_end.h"
#include "content/scenes/menu_kit.h"
#include "content/templates/ammo_pickup.h"
#include "content/templates/barrel.h"
#include "content/templates/dead_player.h"
#include "content/templates/explosives.h"
#include "content/templates/player.h"
#include "content/templates/shot_effects.h"
#include "content/templates/zombie_figure.h"
#include "content/templates/zombies.h"
#include "content/weapons/weapon_catalogue.h"
#include "engine/core/world.h"
#include "frontend/scene_names.h"

namespace dm::content {

namespace {

// What the scenes are built from, read once: a broken table is reported once, and every load
// of a scene uses the same tables.
struct Tables {
  MissionTable missions;
  templates::ZombieKindTable zombies;
  WeaponCatalogue weapons;
  ArmoryStock armory;  // the catalogue as the armory sells it
};

// The builder is a plain function pointer, which a lambda converts to only while it captures
// nothing. That keeps the catalogue constexpr, so the tables have to arrive as an argument.
struct CatalogueEntry {
  std::string_view name;
  void (*build)(World& world, const Tables& tables);
};

// The scene catalogue in build order: position 0 is the scene the game opens on, the splash;
// "MainMenu" stands at 1, where the privacy screen goes once consent is on record.
constexpr CatalogueEntry kCatalogue[] = {
    {scenes::kSplash, [](World& w, const Tables&) { buildSplashScene(w); }},
    {scenes::kMainMenu, [](World& w, const Tables& t) { buildMainMenuScene(w, t.missions); }},
    {scenes::kPrivacyPolicy, [](World& w, const Tables&) { buildPrivacyScene(w); }},
    {scenes::kLevelSelection, [](World& w, const Tables&) { buildLevelSelectionScene(w); }},
    {scenes::kWeaponSelection, [](World& w, const Tables& t) { buildWeaponSelectionScene(w, t.armory); }},
    {scenes::kGamePlay, [](World& w, const Tables& t) { buildGamePlayScene(w, t.missions, t.weapons); }},
    {scenes::kInventory, [](World& w, const Tables& t) { buildInventoryScene(w, t.armory); }},
    {scenes::kEndlessRun, [](World& w, const Tables& t) { buildEndlessRunScene(w, t.weapons); }},
};
static_assert(kCatalogue[scenes::kMainMenuPosition].name == scenes::kMainMenu,
              "the privacy screen goes on to build position 1: it must hold the main menu");

// With an empty folder there is no file to try, so one error is logged and the built-in values
// fill every table. Otherwise each loader gets its own file and the log.
Tables readTables(const std::filesystem::path& dir, Log& log) {
  Tables t;
  if (dir.empty()) {
    log.error("the game's data tables cannot be found: the running executable's own path is unknown; playing "
              "with the built-in values. Pass --content-dir DIR, the folder holding missions.toml.");
    t.missions = builtinMissionTable();
    t.zombies = templates::builtinZombieKinds();
    t.weapons = builtinWeaponCatalogue();
    t.armory = armoryStock(t.weapons);
    return t;
  }
  t.missions = loadMissionTable(dir / "missions.toml", log);
  t.zombies = templates::loadZombieKinds(dir / "zombies.toml", log);
  t.weapons = loadWeaponCatalogue(dir / "weapons.toml", log);
  // Derived from the weapons, so it has to follow their loading; made earlier, it would be built
  // from an empty catalogue.
  t.armory = armoryStock(t.weapons);
  return t;
}

}  // namespace

std::filesystem::path dataDir() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // The error_code overload reports failure through ec instead of throwing, and the empty path
  // returned here is what readTables tests for.
  if (ec || self.empty()) return {};
  // An executable at /games/bin/run gives /games/bin/data, whatever the working directory is.
  return self.parent_path() / "data";
}

void registerContent(World& world, const std::filesystem::path& dir) {
  auto tables = std::make_shared<const Tables>(readTables(dir.empty() ? dataDir() : dir, world.log()));
  // Each builder holds its own copy of the shared pointer, so the tables outlive this call for as
  // long as a builder remains. Capturing a reference to the local pointer would leave it dangling.
  for (const CatalogueEntry& scene : kCatalogue)
    world.scenes().add(std::string(scene.name), [tables, build = scene.build](World& w) { build(w, *tables); });

  // Templates spawned during play.
  templates::definePlayer(world.templates());
  templates::defineDeadPlayer(world.templates());
  templates::defineZombieFigure(world.templates());
  templates::defineBarrel(world.templates());
  templates::defineExplosives(world.templates());
  // No catalogue entry passes on the zombie kinds; they are handed over here, so the tables must
  // be read before this.
  templates::defineZombies(world.templates(), tables->zombies);
  menu::defineMusic(world.templates());
  templates::defineAmmoPickup(world.templates());
  templates::defineShotEffects(world.templates());
}

}  // namespace dm::content
