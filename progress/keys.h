// The catalogue of progress keys: every key the game keeps in the store, named once here so
// the writer and every reader use the same text. Key families (a prefix and a number) are
// built by one function each.
#pragma once

#include <climits>
#include <string>
#include <string_view>

namespace dm {
class Store;
class World;
}

namespace dm::keys {

// Missions are numbered 0 to 17 here; the player sees 1 to 18.
inline constexpr int kMissionCount = 18;
inline constexpr int kLastMission = kMissionCount - 1;

// The mission a stored "SelectedLevel" value plays: the value itself when it names a mission,
// otherwise the nearest mission that exists (a damaged or hand-edited store still plays).
constexpr int playableMission(int selectedLevel) {
  return selectedLevel < 0 ? 0 : (selectedLevel > kLastMission ? kLastMission : selectedLevel);
}

// Cash and mission progress.
inline constexpr std::string_view kCash = "Cash";
inline constexpr std::string_view kUnlockedLevel = "UnlockedLevel";
inline constexpr std::string_view kSelectedLevel = "SelectedLevel";

// Counters of the mission under way; reset when a mission starts.
inline constexpr std::string_view kTotalKilledZombies = "TotalKilledZombies";
inline constexpr std::string_view kKilledByBarrel = "KilledByBarrel";
inline constexpr std::string_view kKilledByGrenade = "KilledByGrenade";
inline constexpr std::string_view kDistanceCovered = "DistanceCovered";

// The endless run's best, in whole metres: kept only when a run goes farther.
inline constexpr std::string_view kEndlessBestDistance = "EndlessBestDistance";

// Per-gun kill counters are keyed by the gun object's name; the side missions read these three.
inline constexpr std::string_view kRevolverKills = "arms@revolver";
inline constexpr std::string_view kShotgun2Kills = "arms@shotgun2";
inline constexpr std::string_view kSCrifleKills = "arms@SCrifle";

// Loadout.
inline constexpr std::string_view kCurrentRifle = "CurrentRifle";
inline constexpr std::string_view kCurrentPistol = "CurrentPistol";
inline constexpr std::string_view kCurrentMelee = "CurrentMelee";
inline constexpr std::string_view kCurrentGrenade = "CurrentGrenade";

// Ownership.
inline constexpr std::string_view kUnlockedValue = "unlocked";  // what an owned weapon's key holds
inline constexpr std::string_view kGrenadeOwned = "Grenade";     // any grenade bought
inline constexpr std::string_view kTotalGrenades = "TotalGrenades";
inline constexpr std::string_view kGunUnlocked = "GunUnlocked";
inline constexpr std::string_view kMeleeUnlocked = "MeleeUnlocked";
inline constexpr std::string_view kPistolUnlocked = "PistolUnlocked";

// Settings, consent and tutorial.
inline constexpr std::string_view kSound = "Sound";
inline constexpr std::string_view kAccept = "accept";
inline constexpr std::string_view kPrivacy = "Privacy";
inline constexpr std::string_view kAdsAccept = "AdsAccept";
inline constexpr std::string_view kBarrelTutorial = "BarrelTutorial";
inline constexpr std::string_view kReward2x = "reward2x";
inline constexpr std::string_view kRevive = "revive";
inline constexpr std::string_view kReward = "reward";

// Families. The number follows the prefix in plain decimal ("Stars2Level5", "Rifle0").
inline constexpr std::string_view kStarsPrefix = "Stars2Level";
inline constexpr std::string_view kRiflePrefix = "Rifle";
inline constexpr std::string_view kPistolPrefix = "Pistol";
inline constexpr std::string_view kMeleePrefix = "Melee";
inline constexpr std::string_view kGrenadePrefix = "Grenade";
inline constexpr std::string_view kGunPrefix = "Gun";

enum class WeaponCategory { Rifle, Pistol, Melee, Grenade };

// "Stars2Level" + mission index: the rating of that mission's last completion.
std::string stars2Level(int mission);
// "Rifle3", "Pistol0", "Melee1", "Grenade2": ownership of weapon n of a category.
std::string weaponOwned(WeaponCategory category, int n);
// "Gun" + n: ownership of entry n of the weapon selection screen.
std::string gun(int n);
// The kill counter of a gun is its object's name in the scene, unchanged.
inline std::string_view gunKills(std::string_view gunObjectName) { return gunObjectName; }

// Two counts added without wrapping: a sum past the int range stops at its end, so a huge
// stored counter never turns a kill total or a wallet negative.
constexpr int saturatingSum(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : static_cast<int>(sum));
}

// Read-modify-write of an integer key within one step (cash, unlocks, blast counters),
// saturating at the ends of the int range. Returns the new value.
int addInt(Store& store, std::string_view key, int delta);

// The values a bounded key can hold in play. A stored value outside (a damaged or hand-edited
// store) is read as the nearest value inside.
struct Range {
  int lo;
  int hi;
  constexpr int clamp(int v) const { return v < lo ? lo : (v > hi ? hi : v); }
};
inline constexpr Range kCashRange{0, INT_MAX};               // purchases check the price first
inline constexpr Range kUnlockedLevelRange{0, kLastMission};  // mission 0 is always open

// Reads `key` within `range`. A value outside is logged once per key for the run, naming the
// value and what is used instead; the store keeps the value until the game writes the key.
int readInRange(World& world, std::string_view key, Range range);
// Read-modify-write of a bounded key ("Cash" + a reward): the value read in range, the sum
// kept in range. Returns the new value.
int addInRange(World& world, std::string_view key, int delta, Range range);

}  // namespace dm::keys
