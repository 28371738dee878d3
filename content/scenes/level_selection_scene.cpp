/*
 * Lays out the mission selection screen and wires it to one Level_Selection component. Each
 * mission's zero-based index ties its parts together: it is the argument of the button's press,
 * the LevelIndex of its CheckStars, and the position of its highlight and lock in the component's
 * lists. The component must therefore exist before the grid is built, and the missions must be
 * added in order. The store is read here only to decide whether the opening story shows.
 */
#include "content/scenes/front_end.h"
#include "content/scenes/menu_kit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "frontend/level_selection.h"
#include "mission/check_stars.h"
#include "progress/keys.h"

namespace dm::content {

namespace {
// Six missions a row, three rows: big enough for a thumb on a phone held sideways.
constexpr int kColumns = 6;
const glm::vec2 kMissionButton{150.0f, 120.0f};
const glm::vec2 kGap{20.0f, 10.0f};
constexpr float kGridTop = 210.0f;  // from the top of the screen to the first row's middle

// Builds a row of stars along the button's bottom edge. The two-star and three-star rows are made
// at the same place, and CheckStars is given both.
void starPicture(World& w, SceneObject& button, const std::string& name, int stars) {
  SceneObject& row = w.create(name, &button);
  ui::rect(row, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -18.0f}, {110.0f, 30.0f});
  for (int s = 0; s < stars; ++s) {
    SceneObject& star = w.create(name + "Star" + std::to_string(s), &row);
    // Centres the row with stars 32 apart: two stand at -16 and 16, three at -32, 0 and 32.
    const float x = (static_cast<float>(s) - static_cast<float>(stars - 1) * 0.5f) * 32.0f;
    ui::rect(star, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0.0f}, {28.0f, 28.0f});
    auto& picture = star.add<Image>();
    picture.sprite = "star";
    picture.raycastTarget = false;
  }
}
}  // namespace

void buildLevelSelectionScene(World& w) {
  SceneObject& canvas = menu::screen(w, "");
  ui::text(w, "Heading", canvas, "CHOOSE YOUR MISSION", {0.5f, 0.0f}, {0.0f, 124.0f}, {800.0f, 40.0f}, 34.0f).color =
      ui::kGold;
  SceneObject& holder = w.create("Level_Selection");
  auto& selection = holder.add<Level_Selection>();
  selection.MM_Sound = menu::kMusicTemplate;
  selection.Cash = &menu::cashReadout(w, canvas);

  // Six buttons of 150 and five gaps of 20 make 1000.
  const float width = kColumns * kMissionButton.x + (kColumns - 1) * kGap.x;
  for (int m = 0; m < keys::kMissionCount; ++m) {
    const std::string index = std::to_string(m);
    const int column = m % kColumns, row = m / kColumns;
    // Measured from the middle of the screen's top edge to the button's centre. Columns run from
    // -425 to 425 in steps of 170 and rows start at 210 in steps of 130, so mission index 7 lands
    // in column 1, row 1, at -255, 340.
    const glm::vec2 at{-width * 0.5f + kMissionButton.x * 0.5f + static_cast<float>(column) * (kMissionButton.x + kGap.x),
                       kGridTop + static_cast<float>(row) * (kMissionButton.y + kGap.y)};
    Button& b = ui::button(w, "Mission" + index, canvas, std::to_string(m + 1), {0.5f, 0.0f}, at, kMissionButton);
    b.onClick.bind(selection, "Level_Select", m);
    SceneObject& button = b.object();

    SceneObject& highlight = w.create("SelectedImg" + index, &button);
    ui::stretch(highlight);
    auto& glow = highlight.add<Image>();
    glow.color = {1.0f, 0.82f, 0.25f, 0.35f};
    glow.raycastTarget = false;
    highlight.setActive(false);
    selection.SelectedImg.push_back(&highlight);

    starPicture(w, button, "Stars2_" + index, 2);
    starPicture(w, button, "Stars3_" + index, 3);
    auto& stars = button.add<CheckStars>();
    // starPicture returns nothing, so the rows are found by name; the mission index in the name
    // keeps them apart.
    stars._2Stars = w.findAny("Stars2_" + index);
    stars._3Stars = w.findAny("Stars3_" + index);
    stars.LevelIndex = m;

    // The lock lies over the button and lets its presses through: Level_Select refuses them.
    SceneObject& lock = w.create("UnlockImg" + index, &button);
    // Left active, so a mission looks locked until its entry in UnlockImg is hidden, whatever that
    // list's name suggests.
    ui::stretch(lock);
    auto& shade = lock.add<Image>();
    shade.color = menu::kLocked;
    shade.raycastTarget = false;
    ui::text(w, "UnlockImg" + index + "Label", lock, "LOCKED", {0.5f, 0.5f}, {0.0f, 30.0f}, {140.0f, 30.0f}, 20.0f);
    selection.UnlockImg.push_back(&lock);
  }

  ui::button(w, "ContinueBtn", canvas, "CONTINUE", {1.0f, 1.0f}, {-170.0f, -58.0f}, {280.0f, ui::kThumb})
      .onClick.bind(selection, "PlayGame");
  selection.ContinueBtn = w.findAny("ContinueBtn");
  // Starts hidden along with all the highlights, since no mission is chosen when the screen opens.
  selection.ContinueBtn->setActive(false);
  ui::button(w, "FreeCashButton", canvas, "FREE CASH", {0.0f, 1.0f}, {170.0f, -58.0f}, {280.0f, ui::kThumb})
      .onClick.bind(selection, "Reward");
  menu::backButton(w, canvas, "BackButton").onClick.bind(selection, "BackToMainMenu");

  // Before the first mission is played, the story so far.
  SceneObject& story = buildStoryPanel(w, canvas, "OpeningStory", openingStory(), "WALK");
  // Decided once, while the scene is built. Both values must be 0, so either an unlocked later
  // mission or a two-star mark on the first one keeps the story away.
  story.setActive(w.store().getInt(keys::kUnlockedLevel) == 0 && w.store().getInt(keys::stars2Level(0)) == 0);

  selection.ExitDialogue = &menu::quitDialog(w, canvas, selection);
  menu::loadingPanel(w, canvas);
}

}  // namespace dm::content
