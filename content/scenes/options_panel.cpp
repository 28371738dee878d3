#include "content/scenes/front_end.h"
#include "content/ui/ui_kit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/player_settings.h"
#include "frontend/options_menu.h"
#include "frontend/timed_panels.h"

namespace dm::content {

namespace {
// What each option is called on screen, in the options' order.
constexpr const char* kOptionLabels[] = {"MASTER VOLUME", "MUSIC VOLUME", "MOUSE SENSITIVITY", "INVERT MOUSE",
                                         "TOUCH SIZE",    "TOUCH OPACITY", "AIM",              "CROUCH",
                                         "REDUCE MOTION", "TEXT SIZE",    "FULLSCREEN",       "BATTERY MODE",
                                         "GORE",          "AIM ASSIST",   "AUTO-FIRE"};
static_assert(std::size(kOptionLabels) == std::size(kOptionNames));
// What each rebindable control is called on screen, in their order.
constexpr const char* kControlLabels[] = {"FIRE",    "AIM",   "JUMP",        "CROUCH", "RELOAD",
                                          "GRENADE", "MELEE", "NEXT WEAPON", "RUN",    "BACK"};
static_assert(std::size(kControlLabels) == std::size(kRebindableControls));

// Every button is a thumb's size, so the options come in pages of two columns: the first two
// pages hold the options, eight and seven, the third the keys.
constexpr const char* kPageTitles[] = {"CONTROLS", "SCREEN", "KEYS"};
constexpr std::size_t kOptionsPerPage = 8;
constexpr std::size_t kRowsPerColumn = 4;
constexpr std::size_t kKeyRowsPerColumn = 4;
constexpr float kKeyColumnWidth = 400.0f;
const glm::vec2 kBox{1240.0f, 710.0f};
constexpr float kTabRow = 150.0f;    // from the box's top, below the banner's strip
constexpr float kFirstRow = 262.0f;
constexpr float kRowPitch = 104.0f;  // a thumb and a little gap
constexpr float kColumnWidth = 610.0f;
const glm::vec2 kStepButton{ui::kThumb, ui::kThumb};
const glm::vec2 kWideButton{200.0f, ui::kThumb};

glm::vec2 cell(std::size_t row, std::size_t column) {
  return {30.0f + kColumnWidth * static_cast<float>(column), kFirstRow + kRowPitch * static_cast<float>(row)};
}
}  // namespace

void bindOptionsButton(Button& button, OptionsMenu& menu) {
  button.onClick.bind(menu, "Open");
  button.onClick.bind(*menu.object().get<Highlighimages>(), "Click", 0);
}

OptionsMenu& buildOptionsPanel(World& w, SceneObject& canvas) {
  const ui::Dialog d = ui::dialog(w, "OptionsDG", canvas, "OPTIONS", kBox);
  SceneObject& holder = w.create("OptionsMenu", &canvas);
  auto& menu = holder.add<OptionsMenu>();
  menu.Panel = &d.root;
  // The pages are a row of highlights: one shown at a time, the first each time the panel opens.
  auto& pages = holder.add<Highlighimages>();
  const glm::vec2 topLeft{0.0f, 0.0f};
  for (std::size_t p = 0; p < std::size(kPageTitles); ++p) {
    SceneObject& page = w.create("OptionsPage" + std::to_string(p), &d.box);
    ui::stretch(page);
    pages.images.push_back(&page);
    page.setActive(p == 0);
    ui::button(w, "OptionsTab" + std::to_string(p), d.box, kPageTitles[p], topLeft,
               {170.0f + 250.0f * static_cast<float>(p), kTabRow}, {240.0f, ui::kThumb})
        .onClick.bind(pages, "Click", static_cast<int>(p));
  }
  ui::button(w, "OptionsDGClose", d.box, "DONE", {1.0f, 0.0f}, {-130.0f, kTabRow}, {220.0f, ui::kThumb})
      .onClick.bind(menu, "Close");

  for (std::size_t i = 0; i < std::size(kOptionNames); ++i) {
    const std::string option = kOptionNames[i];
    SceneObject& page = *pages.images[i / kOptionsPerPage];
    const std::size_t slot = i % kOptionsPerPage;
    const glm::vec2 at = cell(slot % kRowsPerColumn, slot / kRowsPerColumn);
    ui::text(w, option + "Label", page, kOptionLabels[i], topLeft, at + glm::vec2(130.0f, 0.0f), {260.0f, 40.0f}, 22.0f,
             TextAlign::Left);
    Text& value = ui::text(w, option + "Value", page, "", topLeft, at + glm::vec2(320.0f, 0.0f), {110.0f, 40.0f}, 24.0f);
    value.color = ui::kGold;
    menu.values.push_back(&value);
    if (optionIsSwitch(option)) {
      ui::button(w, option + "Toggle", page, "CHANGE", topLeft, at + glm::vec2(480.0f, 0.0f), kWideButton)
          .onClick.bind(menu, "Toggle", option);
    } else {
      ui::button(w, option + "Down", page, "-", topLeft, at + glm::vec2(428.0f, 0.0f), kStepButton)
          .onClick.bind(menu, "Decrease", option);
      ui::button(w, option + "Up", page, "+", topLeft, at + glm::vec2(532.0f, 0.0f), kStepButton)
          .onClick.bind(menu, "Increase", option);
    }
  }

  // The keys: a press waits for the next key.
  SceneObject& keys = *pages.images.back();
  for (std::size_t i = 0; i < std::size(kRebindableControls); ++i) {
    const std::string control(kRebindableControls[i]);
    const glm::vec2 at{30.0f + kKeyColumnWidth * static_cast<float>(i / kKeyRowsPerColumn),
                       kFirstRow + kRowPitch * static_cast<float>(i % kKeyRowsPerColumn)};
    ui::text(w, "Control" + control, keys, kControlLabels[i], topLeft, at + glm::vec2(90.0f, 0.0f), {180.0f, 40.0f},
             22.0f, TextAlign::Left);
    Button& rebind = ui::button(w, "Key" + control, keys, "", topLeft, at + glm::vec2(285.0f, 0.0f), {200.0f, ui::kThumb});
    rebind.onClick.bind(menu, "Rebind", control);
    menu.keyTexts.push_back(rebind.object().children().front()->get<Text>());  // the button's own label
  }
  return menu;
}

}  // namespace dm::content
