// The front end's scenes, one builder each: the splash, the privacy screen, the main menu and
// mission selection (the armory's two screens are in armory_scenes.h). The options panel and the story panels are built into the
// screens that offer them (the main menu, the mission's pause dialog and its start and end).
#pragma once

#include <string>
#include <vector>

namespace dm {
class SceneObject;
class World;
class OptionsMenu;
class Button;
class Text;
class AnimatedDailog;
}  // namespace dm

namespace dm::content {

struct MissionTable;

void buildSplashScene(World& world);
void buildPrivacyScene(World& world);
void buildMainMenuScene(World& world, const MissionTable& table);
void buildLevelSelectionScene(World& world);

// The options panel (hidden) on `canvas`, and the component that runs it.
OptionsMenu& buildOptionsPanel(World& world, SceneObject& canvas);
// A button that opens the options panel on its first page.
void bindOptionsButton(Button& button, OptionsMenu& menu);
// A story panel on `canvas`: its lines type themselves out while it is shown, a tap on the text
// hurries them, and its button closes it.
SceneObject& buildStoryPanel(World& world, SceneObject& canvas, const std::string& name,
                             const std::vector<std::string>& lines, const std::string& buttonLabel);

// Types `lines` into `area` whenever its object is shown; a tap on it hurries the line.
AnimatedDailog& typeStory(World& world, Text& area, const std::vector<std::string>& lines);

// The story told before the first mission and after the last.
const std::vector<std::string>& openingStory();
const std::vector<std::string>& closingStory();

// The privacy policy's address and the store pages the menus link to.
inline constexpr const char* kPrivacyPolicyAddress = "https://deadmile.example.com/privacy";
inline constexpr const char* kOtherDeveloperPage = "https://play.google.com/store/apps/developer?id=Dead+Mile+Labs";
inline constexpr const char* kOtherGame1Page = "https://play.google.com/store/apps/details?id=com.deadmile.nightshift";
inline constexpr const char* kOtherGame2Page = "https://play.google.com/store/apps/details?id=com.deadmile.lastconvoy";

}  // namespace dm::content
