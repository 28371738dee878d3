#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/math/random.h"
#include "tests/zombies/gore/gore_fixture.h"
#include "zombies/gore/blood_stamp.h"

namespace dm::test {
namespace {

TEST_F(GoreTest, FiveHitRegionTimeline) {
  BodyHandler& torso = region<BodyHandler>("Torso");
  SceneObject& healthy = world.create("Healthy", root);
  SceneObject& damagedSkin = world.create("Damaged", root);
  damagedSkin.setActive(false);
  torso.healthySkin = &healthy;
  torso.damagedSkin = &damagedSkin;
  scene.frames(1);
  struct Step {
    int health;
    bool healthyShown, damagedShown;
    const char* effects;  // which effect list the hit drew from
    const char* sounds;
  };
  const Step steps[] = {
      {4, true, false, "bullet", "flesh"}, {3, true, false, "bullet", "flesh"}, {2, true, false, "bullet", "flesh"},
      {1, false, true, "spurt", "fatal"},  {0, false, false, "spurt", "fatal"}, {-1, false, false, "bullet", "flesh"},
      {-1, false, false, "bullet", "flesh"},
  };
  int hit = 0;
  for (const Step& s : steps) {
    ++hit;
    const std::string kind = s.effects;
    const int before = spawned[kind + "A"] + spawned[kind + "B"];
    shoot(torso, 0.1f * hit - 0.4f, 0.0f);
    EXPECT_EQ(torso.health, s.health) << "hit " << hit;
    EXPECT_EQ(healthy.activeSelf(), s.healthyShown) << "hit " << hit;
    EXPECT_EQ(damagedSkin.activeSelf(), s.damagedShown) << "hit " << hit;
    EXPECT_EQ(spawned[kind + "A"] + spawned[kind + "B"], before + 1) << "hit " << hit;
    EXPECT_EQ(sound->lastClip().rfind(s.sounds, 0), 0u) << "hit " << hit << " played " << sound->lastClip();
    // Every hit, severed or not, still paints its entry and exit holes.
    EXPECT_EQ(painter->holesPainted, 2 * hit);
  }
  EXPECT_EQ(painter->exitHoles, hit);
}

TEST_F(GoreTest, EntryAndExitHolesLandAtTheirTextureCoordinates) {
  BodyHandler& torso = region<BodyHandler>("Torso");
  // A wounded skin still hidden gets the blood as well, for the holes made before it shows.
  SceneObject* hiddenWound = &world.create("Wound", root);
  auto& woundLook = hiddenWound->add<MeshRenderer>();
  woundLook.material.name = "zombie torso wounded external";
  hiddenWound->setActive(false);
  scene.frames(1);
  ASSERT_NE(painter->picture(), nullptr);
  // Skins named "external" show the blood texture over their own colours.
  const MeshRenderer* look = skin->get<MeshRenderer>();
  EXPECT_EQ(look->material.detailTexture, painter->bloodTexture);
  EXPECT_TRUE(look->material.detailMultiply);
  EXPECT_EQ(hiddenWound->get<MeshRenderer>()->material.detailTexture, painter->bloodTexture);
  const std::uint64_t untouched = painter->picture()->digest();
  painter->picture()->clearChanges();  // as the window does once it has the whole picture

  // (0.1, 0.2) from the slab's centre: front u = 0.3, v = 0.7; back u = 0.8, v = 0.7.
  shoot(torso, 0.1f, 0.2f);
  ASSERT_EQ(painter->holesPainted, 2);
  EXPECT_NE(painter->picture()->digest(), untouched);
  const int stamp = painter->lastStamp();
  ASSERT_GE(stamp, 1);  // never the one before (0 at the start)
  std::uint8_t expect[3] = {128, 128, 128};
  const std::uint8_t stampPixel[4] = {200, static_cast<std::uint8_t>(20 * stamp), 20,
                                      static_cast<std::uint8_t>(40 * (stamp + 1))};
  blendStampPixel(stampPixel, expect);
  struct Probe {
    int x, y;
    bool painted;
  };
  // Entry patch from (291, 700), exit patch from (803, 700), each 32 wide.
  for (const Probe& p : {Probe{291, 700, true}, Probe{322, 731, true}, Probe{290, 700, false}, Probe{323, 715, false},
                         Probe{291, 699, false}, Probe{803, 700, true}, Probe{834, 731, true}, Probe{802, 710, false},
                         Probe{835, 731, false}}) {
    const std::uint8_t* t = texel(p.x, p.y);
    if (p.painted)
      EXPECT_EQ((std::array<int, 3>{t[0], t[1], t[2]}), (std::array<int, 3>{expect[0], expect[1], expect[2]}))
          << p.x << "," << p.y;
    else
      EXPECT_EQ((std::array<int, 3>{t[0], t[1], t[2]}), (std::array<int, 3>{128, 128, 128})) << p.x << "," << p.y;
  }
  // The mips were brought along with the holes, and only their rectangles wait for the window.
  PaintablePicture& picture = *painter->picture();
  EXPECT_NE(picture.pixels(1)[(static_cast<std::size_t>(358) * 512 + 153) * 3], 128);
  EXPECT_EQ(picture.changes().count, 2u);
  EXPECT_FALSE(picture.changes().whole);

  // One-sided: only the entry.
  painter->isDoubleSided = false;
  shoot(torso, -0.3f, -0.3f);
  EXPECT_EQ(painter->holesPainted, 3);
  EXPECT_EQ(painter->exitHoles, 1);
  // A shot that misses the skin paints nothing, yet still spurts and sounds.
  const int spurtsBefore = spawned["bulletA"] + spawned["bulletB"];
  shoot(torso, 3.0f, 0.0f);
  EXPECT_EQ(painter->holesPainted, 3);
  EXPECT_EQ(spawned["bulletA"] + spawned["bulletB"], spurtsBefore + 1);
  // A hidden skin takes no holes.
  skin->setActive(false);
  shoot(torso, 0.1f, 0.2f);
  EXPECT_EQ(painter->holesPainted, 3);
}

TEST(BloodStamp, PatchOriginsStayFlushInsideTheTexture) {
  struct Case {
    glm::vec2 uv;
    glm::ivec2 origin;
  };
  const Case cases[] = {
      {{0.5f, 0.5f}, {496, 496}},  {{0.0f, 0.0f}, {0, 0}},        {{1.0f, 1.0f}, {992, 992}},
      {{0.01f, 0.99f}, {0, 992}},  {{0.3f, 0.7f}, {291, 700}},    {{-0.5f, 2.0f}, {0, 992}},
      {{std::nanf(""), 0.5f}, {0, 496}},
  };
  for (const Case& c : cases) EXPECT_EQ(stampOrigin(c.uv), c.origin) << c.uv.x << "," << c.uv.y;
}

TEST(BloodStamp, PixelRule) {
  struct Case {
    std::array<std::uint8_t, 4> stamp;
    std::array<std::uint8_t, 3> before, after;
  };
  const Case cases[] = {
      // Opaque white leaves the pixel as it was.
      {{255, 255, 255, 0}, {128, 128, 128}, {128, 128, 128}},
      // Darker than the stamp's alpha: lifted to it first, then tinted.
      {{255, 0, 0, 200}, {10, 10, 10}, {200, 0, 0}},
      // Already lighter than the alpha: only tinted.
      {{128, 255, 64, 100}, {200, 200, 200}, {100, 200, 50}},
      // Grey is weighted: a pure blue pixel is dark (0.114 × 255 = 29) under alpha 30.
      {{255, 255, 255, 30}, {0, 0, 255}, {30, 30, 30}},
      {{255, 255, 255, 29}, {0, 0, 255}, {0, 0, 255}},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 3> t = c.before;
    blendStampPixel(c.stamp.data(), t.data());
    EXPECT_EQ(t, c.after) << int(c.before[0]) << "," << int(c.before[1]) << "," << int(c.before[2]);
  }
}

TEST_F(GoreTest, StampsNeverRepeatAShotRunning) {
  BodyHandler& torso = region<BodyHandler>("Torso");
  torso.health = 1000;
  scene.frames(1);
  int previous = painter->lastStamp();
  int used[4] = {};
  for (int i = 0; i < 120; ++i) {
    shoot(torso, -0.4f + 0.006f * i, 0.0f);
    ASSERT_NE(painter->lastStamp(), previous) << "shot " << i;
    previous = painter->lastStamp();
    ++used[previous];
  }
  for (int s = 0; s < 4; ++s) EXPECT_GT(used[s], 20) << "stamp " << s;
}

TEST(BloodEffects, PicksWithoutImmediateRepeat) {
  Random random(3);
  // Two entries alternate, starting with the second.
  int last = 0;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pickWithoutRepeat(random, 2, last), (i + 1) % 2) << i;
  // One entry: that one every time. None: nothing.
  last = 0;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pickWithoutRepeat(random, 1, last), 0);
  EXPECT_EQ(pickWithoutRepeat(random, 0, last), -1);
  // A pick shared with a longer list may lie past this one's end: any entry differs from it.
  last = 5;
  const int p = pickWithoutRepeat(random, 3, last);
  EXPECT_TRUE(p >= 0 && p < 3);
  for (int i = 0; i < 50; ++i) {
    const int before = last;
    EXPECT_NE(pickWithoutRepeat(random, 4, last), before);
  }
}

TEST_F(GoreTest, MissingRigPartsAreNamedAndPaintNothing) {
  painter->tspurt.reset();
  painter->grayTex = std::make_shared<PixelImage>();  // the wrong size
  painter->fakeObject = nullptr;
  BodyHandler& torso = region<BodyHandler>("Torso");
  scene.frames(1);
  ASSERT_NE(painter->picture(), nullptr);
  EXPECT_EQ(painter->picture()->pixels()[0], 128);  // plain grey in place of the missing picture
  shoot(torso, 0.1f, 0.2f);
  EXPECT_EQ(painter->holesPainted, 0);
  EXPECT_EQ(torso.health, 4);  // the count goes on
  EXPECT_EQ(spawned["bulletA"] + spawned["bulletB"], 1);
}

}  // namespace
}  // namespace dm::test
