// The story panel's typing, the notices that hide themselves, the one-of-a-row highlight and
// the loading dots, timed at a millisecond a frame so each step's moment can be read off.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/media/audio_source.h"
#include "engine/media/ui.h"
#include "frontend/animated_dailog.h"
#include "frontend/loading_image.h"
#include "frontend/timed_panels.h"
#include "tests/support/scene_test.h"

using namespace dm;

namespace {

constexpr float kMillisecond = 0.001f;

// Every text the field shows, with the game time it first showed it.
struct Typed {
  std::vector<std::pair<double, std::string>> shown;
  void sample(World& w, const Text& t) {
    if (shown.empty() || shown.back().second != t.text) shown.emplace_back(w.clock().gameTime, t.text);
  }
};

struct Dialog {
  test::SceneTest scene{kMillisecond};
  SceneObject& panel = scene.make("Story");
  Text& text = scene.make("Line", &panel).add<Text>();
  AnimatedDailog& typing = panel.add<AnimatedDailog>();

  explicit Dialog(std::vector<std::string> lines) {
    typing.textArea = &text;
    typing.Strings = std::move(lines);
    text.text = "?";  // what the field held before the dialog typed into it
  }
  // Runs until `seconds` of game time, sampling the text every frame; `at` runs once, at its time.
  Typed run(double seconds, double at = -1.0, void (*action)(AnimatedDailog&) = nullptr) {
    Typed typed;
    while (scene.world().clock().gameTime < seconds) {
      scene.frames(1);
      if (action && at >= 0.0 && scene.world().clock().gameTime >= at) {
        action(typing);
        at = -1.0;
      }
      typed.sample(scene.world(), text);
    }
    return typed;
  }
};

void expectTimeline(const Typed& got, const std::vector<std::pair<double, std::string>>& want) {
  ASSERT_EQ(got.shown.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got.shown[i].second, want[i].second) << "step " << i;
    EXPECT_NEAR(got.shown[i].first, want[i].first, 0.0025) << "step " << i << " \"" << want[i].second << "\"";
  }
}

}  // namespace

// Every character of every line is shown, each state for one step: a line stands whole before
// the next one starts. The first line types at its own speed, the later ones at 0.045 s.
TEST(AnimatedDailog, TypesEveryCharacterOfEveryLine) {
  Dialog d({"AB", "CD"});
  const Typed typed = d.run(1.0);
  expectTimeline(typed, {{0.0, "?"}, {0.1, ""}, {0.2, "A"}, {0.3, "AB"}, {0.345, ""}, {0.39, "C"}, {0.435, "CD"}});
  EXPECT_FLOAT_EQ(d.typing.speed, AnimatedDailog::kLaterLinesSpeed);
  EXPECT_EQ(d.typing.lineIndex(), 1);
}

TEST(AnimatedDailog, ATapShowsTheWholeLineAtTheNextStep) {
  Dialog d({"AB", "CD"});
  // Right after the first step of "CD" (the empty text at 0.345).
  const Typed typed = d.run(1.0, 0.35, [](AnimatedDailog& a) { a.TextComplete(); });
  expectTimeline(typed, {{0.0, "?"}, {0.1, ""}, {0.2, "A"}, {0.3, "AB"}, {0.345, ""}, {0.39, "CD"}});
}

TEST(AnimatedDailog, NoLinesShowNothingAndTheTypingSoundStopsAtTheEnd) {
  Dialog empty({});
  EXPECT_EQ(empty.run(0.5).shown.size(), 1u);  // only what the field held before

  Dialog d({"Hi"});
  auto& sound = d.panel.add<AudioSource>();
  sound.clip = {"blip", 0.05f};
  sound.loop = true;
  d.typing.audio = &sound;
  d.run(0.15);
  EXPECT_TRUE(sound.isPlaying());
  d.run(0.5);
  EXPECT_EQ(d.text.text, "Hi");
  EXPECT_FALSE(sound.isPlaying());
}

TEST(AnimatedDailog, ShowingTheDialogAgainResumesWithItsLineAndSpeed) {
  Dialog d({"AB", "CD", "EF"});
  d.run(0.4);  // into the second line: "C" shows
  d.panel.setActive(false);
  d.scene.frames(10);
  d.panel.setActive(true);
  const double shownAt = d.scene.world().clock().gameTime;
  const Typed typed = d.run(shownAt + 0.1);
  ASSERT_GE(typed.shown.size(), 2u);
  EXPECT_EQ(typed.shown[1].second, "");  // the line starts over from its first step
  EXPECT_NEAR(typed.shown[1].first, shownAt + AnimatedDailog::kLaterLinesSpeed, 0.0025);
  EXPECT_EQ(d.typing.lineIndex(), 1);
}

TEST(TypeWriterEffects, ThePlayButtonClosesThePanelThatHoldsIt) {
  test::SceneTest s;
  SceneObject& panel = s.make("Story");
  SceneObject& play = s.make("Play", &panel);
  play.add<TypeWriterEffects>().PlayGame();
  EXPECT_FALSE(panel.activeInHierarchy());
}

TEST(WaitAndDeactive, HidesItsObjectAfterEachShowingAndHoldsWhileTimeStands) {
  test::SceneTest s(0.01f);
  SceneObject& notice = s.make("Notice");
  notice.setActive(false);
  auto& wait = notice.add<WaitAndDeactive>();
  wait.deactivetime = 1.5f;
  notice.setActive(true);
  s.seconds(1.4);
  EXPECT_TRUE(notice.activeInHierarchy());
  s.seconds(0.15);
  EXPECT_FALSE(notice.activeInHierarchy());

  // Shown again with game time held: it stays for as long as the hold lasts.
  notice.setActive(true);
  s.world().time().hold("pause", &wait);
  s.seconds(5.0);
  EXPECT_TRUE(notice.activeInHierarchy());
  s.world().time().release("pause", &wait);
  s.seconds(1.4);
  EXPECT_TRUE(notice.activeInHierarchy());
  // Hidden early and shown again: a full new wait.
  notice.setActive(false);
  notice.setActive(true);
  s.seconds(1.4);
  EXPECT_TRUE(notice.activeInHierarchy());
  s.seconds(0.15);
  EXPECT_FALSE(notice.activeInHierarchy());
}

TEST(Highlighimages, OneImageOfTheRowStaysShown) {
  test::SceneTest s;
  SceneObject& row = s.make("Tabs");
  auto& highlight = row.add<Highlighimages>();
  for (int i = 0; i < 4; ++i) highlight.images.push_back(&s.make("Tab" + std::to_string(i), &row));
  s.frames(1);
  auto shown = [&] {
    std::string out;
    for (const ObjectRef& image : highlight.images) out += image->activeInHierarchy() ? '1' : '0';
    return out;
  };
  EXPECT_EQ(shown(), "0000");
  for (int repeat = 0; repeat < 2; ++repeat) {
    highlight.Click(2);
    EXPECT_EQ(shown(), "0010");
  }
  highlight.Click(4);  // no such image: said on the log, the highlight stays
  EXPECT_EQ(shown(), "0010");
}

TEST(LoadingImage, LightsOneMoreDotEachHalfSecondThenStartsAgain) {
  struct Case {
    int dots;
    std::vector<int> lit;  // dots lit in each half second from the start
  };
  const Case cases[] = {{3, {1, 2, 3, 1, 2, 3}}, {1, {1, 1, 1}}, {0, {0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dots) + " dots");
    test::SceneTest s(0.01f);
    SceneObject& row = s.make("Dots");
    auto& image = row.add<LoadingImage>();
    for (int i = 0; i < c.dots; ++i) image.Dots.push_back(&s.make("Dot" + std::to_string(i), &row));
    s.frames(1);
    for (std::size_t step = 0; step < c.lit.size(); ++step) {
      int lit = 0;
      for (const ObjectRef& dot : image.Dots) lit += dot->activeInHierarchy() ? 1 : 0;
      EXPECT_EQ(lit, c.lit[step]) << "half second " << step;
      s.seconds(0.5);
    }
    if (c.dots == 0) {
      EXPECT_EQ(s.world().routines().running(), 0u);
    }
  }
}
