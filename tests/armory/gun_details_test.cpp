// GunDetails: the bars' fill and numbers for the weapon on show, the thumbnails' damage labels,
// and how a figure is written.
#include <gtest/gtest.h>

#include "armory/gun_details.h"
#include "engine/core/scene_object.h"
#include "engine/media/ui.h"
#include "tests/support/scene_test.h"

namespace dm {
namespace {

TEST(GunDetails, FiguresAreWrittenInTheirShortestForm) {
  struct Case {
    float figure;
    const char* text;
  };
  for (const Case c : {Case{35.0f, "35"}, Case{7.5f, "7.5"}, Case{100.0f, "100"}, Case{0.0f, "0"}, Case{-3.25f, "-3.25"}})
    EXPECT_EQ(figureText(c.figure), c.text);
}

class StatsPanel : public ::testing::Test {
 protected:
  test::SceneTest scene;
  GunDetails* details = nullptr;
  Image* bars[3] = {};
  Text* numbers[3] = {};
  Text* labels[2] = {};

  void SetUp() override {
    SceneObject& o = scene.make("GunDetails");
    details = &o.add<GunDetails>();
    for (int i = 0; i < 3; ++i) {
      bars[i] = &scene.make("Bar" + std::to_string(i)).add<Image>();
      numbers[i] = &scene.make("Number" + std::to_string(i)).add<Text>();
    }
    for (int i = 0; i < 2; ++i) labels[i] = &scene.make("Label" + std::to_string(i)).add<Text>();
    details->DamageBar = bars[0];
    details->RangeBar = bars[1];
    details->AccuracyBar = bars[2];
    details->DamageText = numbers[0];
    details->RangeText = numbers[1];
    details->AccuracyText = numbers[2];
    details->rifledetails = {{100.0f, 50.0f, 0.0f, labels[0]}, {140.0f, -10.0f, 7.5f, {}}};
    details->grenadedetails = {{35.0f, 20.0f, 30.0f, labels[1]}};
    scene.frames(1);
  }
};

TEST_F(StatsPanel, EveryThumbnailIsLabelledWithItsDamageAtStart) {
  EXPECT_EQ(labels[0]->text, "Damage : 100");
  EXPECT_EQ(labels[1]->text, "Damage : 35");
}

TEST_F(StatsPanel, TheBarsAndNumbersShowTheWeaponAsked) {
  details->RifleUpdate(0);
  EXPECT_FLOAT_EQ(bars[0]->fillAmount, 1.0f);
  EXPECT_FLOAT_EQ(bars[1]->fillAmount, 0.5f);
  EXPECT_FLOAT_EQ(bars[2]->fillAmount, 0.0f);
  EXPECT_EQ(numbers[0]->text, "100");
  EXPECT_EQ(numbers[1]->text, "50");
  EXPECT_EQ(numbers[2]->text, "0");
  // Figures outside 0 to 100 fill the bar no further than its ends; the numbers stay as given.
  details->RifleUpdate(1);
  EXPECT_FLOAT_EQ(bars[0]->fillAmount, 1.0f);
  EXPECT_FLOAT_EQ(bars[1]->fillAmount, 0.0f);
  EXPECT_FLOAT_EQ(bars[2]->fillAmount, 0.075f);
  EXPECT_EQ(numbers[0]->text, "140");
  EXPECT_EQ(numbers[1]->text, "-10");
  // A weapon the panel has no figures for leaves it as it was, and says so once.
  details->MeleeUpdate(0);
  details->GrenadeUpdate(4);
  EXPECT_EQ(numbers[0]->text, "140");
}

}  // namespace
}  // namespace dm
