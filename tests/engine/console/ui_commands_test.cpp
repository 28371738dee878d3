// `tap` and `click` press the UI as a finger on the window would: a dialog over a button takes
// the press, and a refused tap stops the script naming what covers or hides the button.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/console/console.h"
#include "engine/media/ui.h"
#include "tests/support/scene_test.h"
#include "tests/support/ui_boxes.h"

namespace dm {
namespace {

using test::placeBox;

// A menu: a start button in the middle, a pause button in the top-right corner, a volume
// slider at the bottom, and a hidden pause dialog (a full-screen dim with a resume button),
// made last so it lies over the rest.
void buildMenu(World& w) {
  SceneObject& canvas = w.create("Canvas");
  canvas.add<Canvas>();
  SceneObject& start = w.create("Start", &canvas);
  placeBox(start, {0.5f, 0.5f}, {0.5f, 0.5f}, {200.0f, 60.0f});
  start.add<Image>();
  start.add<Button>().onClick.add([&w] { w.store().setInt("starts", w.store().getInt("starts") + 1); });
  SceneObject& pause = w.create("Pause", &canvas);
  placeBox(pause, {1.0f, 0.0f}, {1.0f, 0.0f}, {64.0f, 64.0f}, {-50.0f, 40.0f});
  Button& pauseButton = pause.add<Button>();
  SceneObject& volume = w.create("Volume", &canvas);
  placeBox(volume, {0.5f, 1.0f}, {0.5f, 1.0f}, {400.0f, 40.0f}, {0.0f, -40.0f});
  volume.add<Slider>();
  SceneObject& dialog = test::fullScreenPicture(w, "PauseDG", &canvas).object();
  SceneObject& resume = w.create("Resume", &dialog);
  placeBox(resume, {0.5f, 0.5f}, {0.5f, 0.5f}, {200.0f, 60.0f}, {0.0f, 100.0f});
  resume.add<Image>();
  resume.add<Button>().onClick.add([&dialog] { dialog.setActive(false); });
  pauseButton.onClick.add([&dialog] { dialog.setActive(true); });
  dialog.setActive(false);
}

struct MenuRun {
  MenuRun() : console(t.world(), out) { t.world().scenes().add("Menu", buildMenu); }
  std::string run(const std::string& script) {
    std::istringstream in("scene Menu\n" + script);
    code = console.run(in, err);
    return out.str();
  }
  test::SceneTest t;
  std::ostringstream out, err;
  Console console;
  int code = -1;
};

TEST(UiCommands, ATapOnAButtonUnderADialogOrHiddenIsRefusedNamingWhy) {
  struct Case {
    const char* script;  // after "scene Menu"
    const char* error;
  };
  const Case cases[] = {
      {"tap Pause\ntap Start\n", "line 3: \"Start\" is covered by \"PauseDG\"\n"},
      {"tap Pause\ntap Pause\n", "line 3: \"Pause\" is covered by \"PauseDG\"\n"},
      {"tap Resume\n", "line 2: \"Resume\" is hidden: \"PauseDG\" is inactive\n"},
  };
  for (const Case& c : cases) {
    MenuRun r;
    r.run(c.script);
    EXPECT_EQ(r.code, 2) << c.script;
    EXPECT_EQ(r.err.str(), c.error) << c.script;
  }
  MenuRun r;
  r.t.world().scenes().add("Greyed", [](World& w) {
    buildMenu(w);
    w.find("Start")->get<Button>()->interactable = false;
  });
  std::istringstream in("scene Greyed\ntap Start\n");
  EXPECT_EQ(r.console.run(in, r.err), 2);
  EXPECT_EQ(r.err.str(), "line 2: the button on \"Start\" is not interactable\n");
  EXPECT_EQ(r.t.world().store().getInt("starts"), 0);
}

TEST(UiCommands, ATapOnAnUncoveredButtonPressesIt) {
  MenuRun r;
  r.run("tap Start\ntap Pause\nshown PauseDG\ntap Resume\nshown PauseDG\ntap Start\n");
  EXPECT_EQ(r.code, 0) << r.err.str();
  EXPECT_EQ(r.out.str(), "PauseDG: shown\nPauseDG: hidden\n");
  EXPECT_EQ(r.t.world().store().getInt("starts"), 2);
}

TEST(UiCommands, AClickPressesWhatLiesTopmostAtThePoint) {
  MenuRun r;
  const std::string out = r.run(
      "click 640 360\n"     // the start button
      "click 100 600\n"     // bare screen
      "click 740 680\n"     // three quarters along the volume slider
      "click 1230 40\n"     // the pause button: the dialog comes up
      "click 640 360\n"     // the start button, under the dialog's dim
      "click 1230 40\n"     // the pause button, likewise
      "click 640 460\n");   // the resume button, on the dim
  EXPECT_EQ(r.code, 0) << r.err.str();
  EXPECT_EQ(out,
            "click: pressed \"Start\"\n"
            "click: nothing there\n"
            "click: \"Volume\" = 0.75\n"
            "click: pressed \"Pause\"\n"
            "click: \"PauseDG\" took it\n"
            "click: \"PauseDG\" took it\n"
            "click: pressed \"Resume\"\n");
  EXPECT_EQ(r.t.world().store().getInt("starts"), 1) << "the dialog let a click through to the start button";
  EXPECT_FALSE(r.t.world().findAny("PauseDG")->activeSelf());
}

TEST(UiCommands, AClickOffTheReferenceScreenIsAnError) {
  for (const char* point : {"1280 10", "10 720", "-1 10", "ten 10", "10"}) {
    MenuRun r;
    r.run(std::string("click ") + point + "\n");
    EXPECT_EQ(r.code, 2) << point;
    EXPECT_NE(r.err.str().find("line 2: "), std::string::npos) << point;
  }
  MenuRun r;
  r.run("click 1280 10\n");
  EXPECT_EQ(r.err.str(), "line 2: click: X Y must be a point of the 1280 x 720 screen\n");
}

}  // namespace
}  // namespace dm
