// The weapon catalogue (content/data/weapons.toml): every weapon the game offers, by category
// and index as the armory sells them (the rifle list holds rifles from index 0, shotguns from 7
// and machine guns from 12), with what each does in a mission and the figures the armory's
// statistics panel shows. The gameplay scene builds the player's weapons from it; the armory
// sells from it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace dm {
class Log;
}

namespace dm::content {

// Where the rifle list's groups start (the armory's three rifle buttons).
inline constexpr int kFirstShotgun = 7;
inline constexpr int kFirstMachineGun = 12;

enum class GunKind { Rifle, Shotgun, MachineGun, Pistol };
GunKind rifleListKind(int index);  // by the group the index falls in

// What the armory's panel shows: 0 to 100 for a full bar. Display only.
struct ShopFigures {
  float damage = 50.0f;
  float range = 50.0f;
  float accuracy = 50.0f;
  int price = 0;
};

struct GunRow {
  std::string object;  // the gun object's name: its kill counter's key ("arms@revolver")
  std::string name;    // as the armory names it
  GunKind kind = GunKind::Rifle;
  float damage = 50.0f;  // per pellet
  float range = 100.0f;
  float force = 500.0f;
  int pellets = 1;
  float spreadHip = 0.08f;
  float spreadAim = 0.02f;
  float recoilHip = 0.0f;
  float recoilAim = 0.0f;
  int magazine = 20;
  int reserve = 200;
  float fireClip = 0.22f;   // seconds at speed 1; the rate of fire is fireClip / fireSpeed
  float fireSpeed = 1.1f;
  float reloadClip = 2.0f;
  float readyClip = 0.5f;
  float hideClip = 0.3f;
  float shellDelay = 0.0f;
  float aimFov = 45.0f;        // main camera
  float weaponAimFov = 20.0f;  // weapon camera
  float length = 0.7f;         // metres, muzzle to butt: the model's size
  glm::vec3 colour{0.15f, 0.15f, 0.16f};
  ShopFigures shop;
};

struct MeleeRow {
  std::string object;
  std::string name;
  float damage = 50.0f;
  float swingClip = 0.6f;  // seconds the weapon is out for one swing
  float length = 0.6f;
  glm::vec3 colour{0.5f, 0.5f, 0.55f};
  ShopFigures shop;
};

struct GrenadeRow {
  std::string object;
  std::string name;
  glm::vec3 colour{0.2f, 0.3f, 0.15f};
  ShopFigures shop;
};

// The poses every gun shares (metres, in the weapon root's axes: x right, y up, -z ahead).
struct GunPoses {
  glm::vec3 hip{0.22f, -0.22f, -0.45f};
  glm::vec3 aim{0.0f, -0.13f, -0.32f};
  glm::vec3 run{0.12f, -0.32f, -0.38f};
  glm::vec3 lowered{0.22f, -0.75f, -0.35f};
  float hipFov = 65.0f;
  float weaponHipFov = 32.0f;
  float poseSpeed = 1.0f;  // metres a second between poses
  float grenadeClip = 0.8f;  // seconds the grenade arm is out for one throw
};

// A machine-gun pickup (WeaponTrigger) on a mission's route.
struct MachineGunPickup {
  int mission = 0;      // 0-based, as the mission table counts
  float metres = 30.0f;  // along the route from the start
};

struct WeaponCatalogue {
  std::vector<GunRow> rifles;  // rifles, shotguns from index 7, machine guns from 12
  std::vector<GunRow> pistols;
  std::vector<MeleeRow> melee;
  std::vector<GrenadeRow> grenades;
  GunPoses poses;
  std::vector<MachineGunPickup> machineGunPickups;
};

// One weapon of each category on the built-in figures: what plays when the table is missing.
WeaponCatalogue builtinWeaponCatalogue();
WeaponCatalogue parseWeaponCatalogue(std::string_view text, const std::string& source, Log& log);
WeaponCatalogue loadWeaponCatalogue(const std::filesystem::path& path, Log& log);

}  // namespace dm::content
