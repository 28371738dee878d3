// OptionsMenu: the options screen over the player's settings (the runtime's PlayerSettings,
// which the window loads, applies and saves). Each option has a value text; figures step up
// and down, switches toggle, and a control's key is rebound by pressing the next key.
// Reached from the main menu and the pause dialog. Sends and answers no messages.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class Text;
struct PlayerOptions;

class OptionsMenu : public Component {
  DM_COMPONENT(OptionsMenu)
 public:
  ObjectRef Panel;
  std::vector<Ref<Text>> values;    // one per option, in kOptionNames' order
  std::vector<Ref<Text>> keyTexts;  // one per rebindable control

  void onFrame() override;

  void Open();
  void Close();
  void Increase(const std::string& option);
  void Decrease(const std::string& option);
  void Toggle(const std::string& option);
  void Rebind(const std::string& control);

  static void reflect(TypeBuilder<OptionsMenu>& t);

 private:
  void step(const std::string& option, int direction);
  void refresh();
  std::uint64_t shownRevision_ = ~0ull;
  std::uint64_t shownKeysRevision_ = ~0ull;
  std::string shownListening_;
};

// The options in the order the screen lists them, and what each shows.
inline constexpr const char* kOptionNames[] = {"masterVolume", "musicVolume", "mouseSensitivity", "invertMouse",
                                               "touchSize",    "touchOpacity", "toggleAim",       "toggleCrouch",
                                               "reduceMotion", "textScale",   "fullscreen",      "batteryMode",
                                               "gore",         "aimAssist",   "autoFire"};
// Whether the option is a switch (toggled) rather than a figure (stepped).
bool optionIsSwitch(const std::string& option);
// The option's value as the screen shows it ("80%", "ON", "HOLD"); empty for an unknown name.
std::string optionText(const PlayerOptions& options, const std::string& option);

}  // namespace dm
