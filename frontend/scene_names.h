// The game's scenes by name: what every way from one screen to another passes to the scene
// loader, so a name is written once. The builders and the build order are content's
// (content/content.cpp); a name here whose scene is not built yet is refused by the loader
// with a log line, and the caller stays where it is.
#pragma once

#include <string_view>

namespace dm::scenes {

inline constexpr std::string_view kSplash = "Splash";
inline constexpr std::string_view kMainMenu = "MainMenu";
inline constexpr std::string_view kPrivacyPolicy = "PrivacyPolicy";
inline constexpr std::string_view kLevelSelection = "LevelSelection";
inline constexpr std::string_view kWeaponSelection = "WeaponSelection";
inline constexpr std::string_view kGamePlay = "GamePlay";
inline constexpr std::string_view kInventory = "Inventory";
inline constexpr std::string_view kEndlessRun = "EndlessRun";

// The scene the privacy screen goes on to once consent is on record: the main menu's place.
inline constexpr int kMainMenuPosition = 1;

}  // namespace dm::scenes
