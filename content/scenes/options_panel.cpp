#include "content/scenes/front_end.h"
#include "content/ui/ui_kit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/player_settings.h"
#include "frontend/options_menu.h"

namespace dm::content {

namespace {
// What each option is called on screen, in the options' order.
constexpr const char* kOptionLabels[] = {"MASTER VOLUME", "MUSIC VOLUME", "MOUSE SENSITIVITY", "INVERT MOUSE",
                                         "TOUCH CONTROL SIZE", "TOUCH OPACITY", "AIM", "CROUCH",
                                         "REDUCE MOTION", "TEXT SIZE", "FULLSCREEN", "BATTERY MODE"};
static_assert(std::size(kOptionLabels) == std::size(kOptionNames));
// What each rebindable control is called on screen, in their order.
constexpr const char* kControlLabels[] = {"FIRE",  "AIM",   "JUMP",        "CROUCH", "RELOAD",
                                          "GRENADE", "MELEE", "NEXT WEAPON", "RUN",    "BACK"};
static_assert(std::size(kControlLabels) == std::size(kRebindableControls));
constexpr float kSmallLabel = 20.0f;  // the font of the buttons inside a row
const glm::vec2 kBox{1180.0f, 660.0f};
constexpr float kRowHeight = 40.0f;
constexpr float kFirstRow = 105.0f;  // from the box's top
const glm::vec2 kSmallButton{52.0f, 34.0f};

// A button that fits a row: its label a size smaller than the kit's.
Button& rowButton(World& w, const std::string& name, SceneObject& box, const std::string& label, glm::vec2 at,
                  glm::vec2 size) {
  Button& b = ui::button(w, name, box, label, {0.0f, 0.0f}, at, size);
  b.object().children().front()->get<Text>()->fontSize = kSmallLabel;
  return b;
}
}  // namespace

OptionsMenu& buildOptionsPanel(World& w, SceneObject& canvas) {
  const ui::Dialog d = ui::dialog(w, "OptionsDG", canvas, "OPTIONS", kBox);
  SceneObject& holder = w.create("OptionsMenu", &canvas);
  auto& menu = holder.add<OptionsMenu>();
  menu.Panel = &d.root;

  // Left column: the options, each with its figure and - + (or one switch button).
  const glm::vec2 topLeft{0.0f, 0.0f};
  for (std::size_t i = 0; i < std::size(kOptionNames); ++i) {
    const std::string option = kOptionNames[i];
    const float y = kFirstRow + kRowHeight * static_cast<float>(i);
    ui::text(w, option + "Label", d.box, kOptionLabels[i], topLeft, {200.0f, y}, {340.0f, 40.0f}, 22.0f, TextAlign::Left);
    Text& value = ui::text(w, option + "Value", d.box, "", topLeft, {470.0f, y}, {120.0f, 40.0f}, 22.0f);
    value.color = ui::kGold;
    menu.values.push_back(&value);
    if (optionIsSwitch(option)) {
      rowButton(w, option + "Toggle", d.box, "CHANGE", {600.0f, y}, {112.0f, 34.0f}).onClick.bind(menu, "Toggle", option);
    } else {
      rowButton(w, option + "Down", d.box, "-", {570.0f, y}, kSmallButton).onClick.bind(menu, "Decrease", option);
      rowButton(w, option + "Up", d.box, "+", {630.0f, y}, kSmallButton).onClick.bind(menu, "Increase", option);
    }
  }

  // Right column: the keys of the controls; a press waits for the next key.
  ui::text(w, "KeysHeading", d.box, "KEYS", topLeft, {900.0f, kFirstRow - 6.0f}, {300.0f, 40.0f}, 24.0f).color = ui::kGold;
  for (std::size_t i = 0; i < std::size(kRebindableControls); ++i) {
    const std::string control(kRebindableControls[i]);
    const float y = kFirstRow + kRowHeight * static_cast<float>(i + 1);
    ui::text(w, "Control" + control, d.box, kControlLabels[i], topLeft, {840.0f, y}, {200.0f, 40.0f}, 22.0f,
             TextAlign::Left);
    Button& rebind = rowButton(w, "Key" + control, d.box, "", {1030.0f, y}, {190.0f, 34.0f});
    rebind.onClick.bind(menu, "Rebind", control);
    menu.keyTexts.push_back(rebind.object().children().front()->get<Text>());  // the button's own label
  }
  ui::button(w, "OptionsDGClose", d.box, "DONE", {0.5f, 1.0f}, {0.0f, -45.0f}, {220.0f, 60.0f})
      .onClick.bind(menu, "Close");
  return menu;
}

}  // namespace dm::content
