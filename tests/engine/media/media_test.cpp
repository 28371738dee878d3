/*
 * Runs sounds, fades, animations and UI state through a test scene and checks what they report
 * after a counted number of frames. Where time matters the scene steps 0.1 s a frame, so frame
 * counts read as tenths of a second. Sounds are also checked through the world's audio history,
 * which records what was started. The Animator and UiRect tests step no frames: the first passes
 * its own time step, the second is plain arithmetic.
 */
#include <gtest/gtest.h>

#include "engine/media/animation.h"
#include "engine/media/audio_source.h"
#include "engine/media/effects.h"
#include "engine/media/ui.h"
#include "tests/support/scene_test.h"

using namespace dm;
using dm::test::SceneTest;

TEST(AudioSource, PlaysForItsClipsLengthInRealTimeAndHoldsUnderTheGlobalPause) {
  SceneTest t(0.1f);
  auto& src = t.make("speaker").add<AudioSource>();
  src.clip = {"groan", 0.5f};
  t.frames(1);
  t.world().time().hold("pause");  // real time: the game's pause does not stop a sound
  src.play();
  // 0.3 s of the 0.5 s clip has played after this; the ten paused frames below add nothing, and
  // three more bring it to 0.6 s, past the end.
  t.frames(3);
  EXPECT_TRUE(src.isPlaying());
  t.world().audio().paused = true;  // the global audio pause does
  t.frames(10);
  EXPECT_TRUE(src.isPlaying());
  t.world().audio().paused = false;
  t.frames(3);
  EXPECT_FALSE(src.isPlaying());
  // One entry: resuming after the pause does not count as a new start.
  ASSERT_EQ(t.world().audio().history().size(), 1u);
  EXPECT_EQ(t.world().audio().history()[0].clip.name, "groan");
  EXPECT_EQ(t.world().audio().history()[0].sourceObject, "speaker");
}

TEST(AudioSource, LoopsAndPitchAndOneShots) {
  SceneTest t(0.1f);
  auto& src = t.make("s").add<AudioSource>();
  src.clip = {"steps", 0.3f};
  src.loop = true;
  t.frames(1);
  src.play();
  t.frames(20);
  EXPECT_TRUE(src.isPlaying());
  src.stop();
  src.loop = false;
  src.pitch = 2.0f;
  src.play();
  t.frames(2);  // 0.2 s real at pitch 2 covers the 0.3 s clip
  EXPECT_FALSE(src.isPlaying());
  src.playOneShot({"shot", 1.0f}, 0.5f);
  EXPECT_FLOAT_EQ(t.world().audio().history().back().volume, 0.5f);
  EXPECT_FALSE(src.isPlaying());  // a one-shot does not make the source's own clip play
}

TEST(RawImage, CrossFadesOverGameOrRealTime) {
  SceneTest t(0.1f);
  auto& img = t.make("blood").add<RawImage>();
  img.color = {1, 0, 0, 1};
  t.frames(1);
  img.crossFadeAlpha(0.0f, 1.0f, false);
  t.frames(5);
  EXPECT_NEAR(img.color.a, 0.5f, 1e-4f);
  t.world().time().hold("pause");
  t.frames(5);
  EXPECT_NEAR(img.color.a, 0.5f, 1e-4f);  // game time stood still
  // The hold is still on, so the last argument, true, is what lets this fade run; it starts from
  // the current 0.5 and takes five frames.
  img.crossFadeAlpha(1.0f, 0.5f, true);
  t.frames(5);
  EXPECT_FLOAT_EQ(img.color.a, 1.0f);
  EXPECT_FALSE(img.fading());
}

TEST(AnimationPlayer, PlaysClipsByNameForTheirLength) {
  SceneTest t(0.1f);
  auto& anim = t.make("go").add<AnimationPlayer>();
  anim.clips = {{"GoImage", 1.0f, false}, {"idle", 0.5f, true}};
  anim.defaultClip = "idle";
  anim.playOnStart = true;
  t.frames(1);
  EXPECT_TRUE(anim.isPlaying("idle"));
  EXPECT_TRUE(anim.play("GoImage"));
  // Speed applies to the clip already playing: four frames cover 0.8 s of GoImage and six cover
  // 1.2 s. The default clip does not resume afterwards.
  anim.speed = 2.0f;
  t.frames(4);
  EXPECT_TRUE(anim.isPlaying());
  t.frames(2);
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_FALSE(anim.play("missing"));
  // The repeat matters: both calls fail, but the log gets one message.
  EXPECT_FALSE(anim.play("missing"));
  EXPECT_EQ(t.world().log().count("has no clip \"missing\""), 1u);
}

TEST(Animator, DampedFloatsApproachTheirTarget) {
  SceneTest t;
  auto& a = t.make("zombie").add<Animator>();
  a.setBool("walk", true);
  EXPECT_TRUE(a.getBool("walk"));
  float last = 0.0f;
  for (int i = 0; i < 30; ++i) {
    // Thirty steps make 0.5 s, five times the 0.1 s damping time, enough to pass 0.9 without
    // dropping back on the way.
    a.setFloat("speed", 1.0f, 0.1f, 1.0f / 60.0f);
    EXPECT_GE(a.getFloat("speed"), last);
    last = a.getFloat("speed");
  }
  EXPECT_GT(last, 0.9f);
  EXPECT_LE(last, 1.0f + 1e-3f);
}

TEST(UiState, SliderClampsButtonsTakePressesOnlyWhenShownAndParticlesCountEmits) {
  SceneTest t(0.1f);
  auto& slider = t.make("sliderBar").add<Slider>();
  slider.setValue(3.0f);
  EXPECT_FLOAT_EQ(slider.value(), 1.0f);
  SceneObject& b = t.make("PauseButton");
  auto& button = b.add<Button>();
  int clicks = 0;
  button.onClick.add([&] { ++clicks; });
  EXPECT_TRUE(button.press());
  b.setActive(false);
  EXPECT_FALSE(button.press());
  b.setActive(true);
  button.interactable = false;
  EXPECT_FALSE(button.press());
  EXPECT_EQ(clicks, 1);

  auto& ps = t.make("blood").add<ParticleSystem>();
  ps.emissionRate = 10.0f;
  t.frames(10);  // it starts in the first frame and emits in that frame too: 1 s at 10 a second
  ps.emit(5);
  EXPECT_EQ(ps.emitted(), 15u);
}

TEST(UiRect, AnchorsPlaceBoxesAtEdgesAndCorners) {
  UiRect r;
  r.anchorMin = r.anchorMax = {1.0f, 0.0f};  // top-right corner
  r.pivot = {1.0f, 0.0f};
  r.offset = {-10.0f, 10.0f};
  r.size = {100.0f, 40.0f};
  // x = 1280 - 10 - 100 = 1170: the offset runs from the anchor to the pivot, here the box's own
  // right edge.
  const glm::vec4 box = r.place({0, 0, 1280, 720});
  EXPECT_EQ(box, glm::vec4(1170, 10, 100, 40));
  UiRect stretch;
  stretch.anchorMin = {0, 0};
  stretch.anchorMax = {1, 1};
  // Size adds to the span between the anchors, so zero fills the parent exactly.
  stretch.size = {0, 0};
  EXPECT_EQ(stretch.place({0, 0, 800, 600}), glm::vec4(0, 0, 800, 600));
}

TEST(AudioSource, PlayOnShowStartsAgainEachTimeTheObjectIsShown) {
  SceneTest t(0.1f);
  SceneObject& steps = t.make("footsteps");
  auto& src = steps.add<AudioSource>();
  src.clip = {"footsteps_loop", 0.8f};
  src.loop = true;
  src.playOnShow = true;
  // Hidden before the first frame, so the sound's start comes from showing the object.
  steps.setActive(false);
  t.frames(1);
  for (int walk = 0; walk < 2; ++walk) {
    steps.setActive(true);
    t.frames(2);
    EXPECT_TRUE(src.isPlaying()) << "walk " << walk;
    steps.setActive(false);
    EXPECT_FALSE(src.isPlaying());
  }
  EXPECT_EQ(t.world().audio().history().size(), 2u);
}
