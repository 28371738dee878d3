// Phone-shaped windows: every button the player can press at a moment — a dialog's, the HUD's,
// the touch controls' — lies wholly on screen, is at least 9 mm across on a 400-dpi phone
// (142 pixels at 1080 rows, in proportion on other heights), and overlaps no other one.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/ui/ui_kit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/desktop/touch_overlay.h"
#include "engine/media/ui.h"
#include "engine/media/ui_layout.h"
#include "tests/desktop/gameplay_screens.h"
#include "tests/support/scene_test.h"

namespace dm {
namespace {

struct Phone {
  int width, height;
};
// 20:9 at full HD, 20:9 at HD, 16:9 at HD: the shapes phones come in, landscape.
const Phone kPhones[] = {{2400, 1080}, {1600, 720}, {1280, 720}};

float thumbPixels(const Phone& phone) { return 142.0f * static_cast<float>(phone.height) / 1080.0f; }

struct Target {
  std::string name;
  glm::vec4 box;
};

std::string describe(const glm::vec4& b) {
  std::ostringstream o;
  o << "(" << b.x << ", " << b.y << ") " << b.z << " x " << b.w;
  return o.str();
}

bool overlap(const glm::vec4& a, const glm::vec4& b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

// The buttons under `root` (a dialog, or the HUD) as the layout places them; each must be
// reachable, not covered or off the screen.
void gatherButtons(const UiLayout& layout, const SceneObject& root, std::vector<Target>& out, const std::string& where) {
  std::vector<Button*> buttons;
  root.getAllInChildren(buttons);
  EXPECT_FALSE(buttons.empty()) << where << ": no buttons under " << root.name();
  for (Button* b : buttons) {
    const UiReach reach = layout.reach(*b);
    EXPECT_EQ(reach.why, UiReach::Why::Reached)
        << where << ": " << b->object().name() << " cannot be pressed"
        << (reach.by ? " (" + reach.by->name() + " is in the way)" : std::string());
    for (const UiBox& item : layout.boxes())
      if (item.object == &b->object()) out.push_back({b->object().name(), item.box});
  }
}

void checkTargets(const Phone& phone, const std::vector<Target>& targets, const std::string& where) {
  const float least = thumbPixels(phone);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const Target& t = targets[i];
    const glm::vec4& b = t.box;
    EXPECT_TRUE(b.x >= 0.0f && b.y >= 0.0f && b.x + b.z <= static_cast<float>(phone.width) &&
                b.y + b.w <= static_cast<float>(phone.height))
        << where << ": " << t.name << " runs off the screen at " << describe(b);
    EXPECT_GE(std::min(b.z, b.w), least) << where << ": " << t.name << " is too small for a thumb at " << describe(b);
    for (std::size_t j = i + 1; j < targets.size(); ++j)
      EXPECT_FALSE(overlap(b, targets[j].box))
          << where << ": " << t.name << " at " << describe(b) << " overlaps " << targets[j].name << " at "
          << describe(targets[j].box);
  }
}

TEST(PhoneLayout, TheMissionsButtonsAndTheTouchControlsFitAThumbOnEveryPhoneShape) {
  for (const Phone& phone : kPhones) {
    const std::string size = std::to_string(phone.width) + " x " + std::to_string(phone.height);
    const glm::vec2 screen{static_cast<float>(phone.width), static_cast<float>(phone.height)};
    test::SceneTest scene;
    test::openGameplay(scene, test::GameplayScreen::Running);
    World& w = scene.world();

    // The mission running: the HUD's buttons and the touch controls share the screen.
    UiLayout layout;
    layout.build(w, screen);
    ASSERT_FALSE(layout.modalShown());
    std::vector<Target> targets;
    gatherButtons(layout, *w.find("HUD"), targets, size + ", mission running");
    desktop::TouchOverlay overlay;
    overlay.resize(phone.width, phone.height);
    for (int i = 0; i < static_cast<int>(desktop::kTouchButtons.size()); ++i) {
      const glm::vec2 c = overlay.buttonCentre(i);
      const float r = overlay.buttonRadius();
      targets.push_back({"touch button " + std::to_string(i), {c.x - r, c.y - r, 2.0f * r, 2.0f * r}});
    }
    checkTargets(phone, targets, size + ", mission running");

    // Each dialog alone over the mission: its buttons, and nothing of the HUD's, take presses.
    const SceneObject* canvas = w.find("Canvas");
    ASSERT_NE(canvas, nullptr);
    int dialogs = 0;
    for (SceneObject* d : canvas->children()) {
      if (d->tag() != content::ui::kDialogTag) continue;
      ++dialogs;
      const bool wasActive = d->activeSelf();
      d->setActive(true);
      layout.build(w, screen);
      const std::string where = size + ", " + d->name();
      EXPECT_TRUE(layout.modalShown()) << where;
      targets.clear();
      gatherButtons(layout, *d, targets, where);
      checkTargets(phone, targets, where);
      d->setActive(wasActive);
    }
    EXPECT_GE(dialogs, 5) << "the gameplay scene's dialogs were not found";
  }
}

// The armory's two screens, in the states that show the most buttons at once: every shown
// button fits a thumb, lies on screen and stands apart from the others.
TEST(PhoneLayout, TheArmoryScreensButtonsFitAThumbOnEveryPhoneShape) {
  struct Screen {
    const char* scene;
    std::vector<const char*> presses;  // buttons pressed first
  };
  for (const Phone& phone : kPhones) {
    for (const Screen& s : {Screen{"Inventory", {}}, Screen{"Inventory", {"MachineGunsButton", "RifleThumb13"}},
                            Screen{"Inventory", {"GrenadesButton"}}, Screen{"WeaponSelection", {}},
                            Screen{"WeaponSelection", {"NextGun"}}}) {
      std::string where = std::to_string(phone.width) + " x " + std::to_string(phone.height) + ", " + s.scene;
      for (const char* press : s.presses) where += std::string(" ") + press;
      const glm::vec2 screen{static_cast<float>(phone.width), static_cast<float>(phone.height)};
      test::SceneTest scene;
      World& w = scene.world();
      w.log().setEcho(false);
      content::registerContent(w);
      ASSERT_TRUE(w.loadSceneNow(s.scene));
      scene.frames(1);
      for (const char* press : s.presses) {
        SceneObject* b = w.find(press);
        ASSERT_NE(b, nullptr) << where << ": no " << press << " on show";
        ASSERT_TRUE(b->get<Button>()->press()) << where;
      }
      scene.frames(1);
      UiLayout layout;
      layout.build(w, screen);
      std::vector<Target> targets;
      gatherButtons(layout, *w.find("Canvas"), targets, where);
      checkTargets(phone, targets, where);
    }
  }
}

}  // namespace
}  // namespace dm
