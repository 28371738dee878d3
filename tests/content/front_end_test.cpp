// The front end's screens as content builds them, driven as a player would: through the
// console's taps (which obey the same press test as the window), the named controls, and the
// screens' operations.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/content.h"
#include "content/scenes/front_end.h"
#include "engine/console/console.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "frontend/level_selection.h"
#include "frontend/main_menus.h"
#include "frontend/menu_focus.h"
#include "mission/game_play.h"

namespace dm::content {
namespace {

// Each test gets its own world and console, with content and the console's commands registered, so
// store, settings and device records start afresh. Within one test they outlive scene changes,
// which several tests rely on. The console is declared after the world and the stream it was
// given, so it is destroyed before them.
struct FrontEnd : ::testing::Test {
  std::unique_ptr<World> w;
  std::ostringstream out;
  std::unique_ptr<Console> console;

  FrontEnd() {
    WorldOptions options;
    options.echoLog = false;
    w = std::make_unique<World>(options);
    registerContent(*w);
    console = std::make_unique<Console>(*w, out);
    registerConsoleCommands(*console);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) console->stepFrame();
  }
  // Sixty frames make a second. The added half rounds to the nearest frame, so a product that
  // lands just under a whole number doesn't lose one: 2.5 s is 150 frames.
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  // An ASSERT leaves only the function it stands in. A failed command is therefore recorded with
  // its line and error, but the test that called this carries on with its next statement; the same
  // holds for open().
  void run(const std::string& line) {
    const ConsoleResult r = console->execute(line);
    ASSERT_TRUE(r.ok) << line << ": " << r.error;
  }
  // Loads at once, with no loading panel, then steps one frame before anything is checked. That
  // frame counts towards any timing a test does afterwards.
  void open(const char* scene) {
    ASSERT_TRUE(w->loadSceneNow(scene));
    frames(1);
  }
  // Finds hidden objects too, which is what lets shown() answer false for them. A name absent from
  // the scene fails the test, so ask only for objects the open scene has. EXPECT is used because
  // ASSERT can't stand in a function that returns a value.
  SceneObject& obj(const std::string& name) {
    SceneObject* o = w->findAny(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // True only when the object and all its parents are active, so a button on a closed page or
  // dialog counts as not shown.
  bool shown(const std::string& name) { return obj(name).activeInHierarchy(); }
  std::string text(const std::string& name) { return obj(name).get<Text>()->text; }
  // Follows the scenes the game passes through for `s` seconds, each named once.
  std::vector<std::string> scenesFor(double s) {
    // The list starts with the scene already open and grows only when the name differs from the
    // last one seen. Going from one scene to another and back would give three entries.
    std::vector<std::string> seen{w->sceneName()};
    for (int i = 0; i < static_cast<int>(s * 60.0); ++i) {
      frames(1);
      if (w->sceneName() != seen.back()) seen.push_back(w->sceneName());
    }
    return seen;
  }
  int musicObjects() {
    std::vector<SceneObject*> tagged;
    w->findWithTag("sound", tagged);
    return static_cast<int>(tagged.size());
  }
};

using Scenes = std::vector<std::string>;

TEST_F(FrontEnd, TheCatalogueOpensOnTheSplashWithTheMainMenuAtOne) {
  const Scenes want = {"Splash", "MainMenu", "PrivacyPolicy", "LevelSelection", "WeaponSelection", "GamePlay",
                       "Inventory", "EndlessRun"};
  // The count must match before the loop indexes the expected names by the catalogue's positions.
  // The order is checked as well as the names: the splash at 0, the main menu at 1.
  ASSERT_EQ(w->scenes().count(), static_cast<int>(want.size()));
  for (int i = 0; i < w->scenes().count(); ++i) EXPECT_EQ(w->scenes().at(i)->name, want[i]);
}

// Where the splash goes, by the consent keys on record.
TEST_F(FrontEnd, TheSplashGoesToThePrivacyScreenUntilConsentIsOnRecord) {
  // The two keys as stored before the start, and the scenes expected in the four seconds after it.
  // The last case tells the keys apart: with "Privacy" at 0 the splash still goes to the privacy
  // screen, and "accept" at 1 is what makes that screen leave.
  struct Case {
    int accept, privacy;
    Scenes path;
  };
  const Case cases[] = {
      {0, 0, {"Splash", "PrivacyPolicy"}},
      {1, 1, {"Splash", "MainMenu"}},
      {1, 0, {"Splash", "PrivacyPolicy", "MainMenu"}},  // edited keys: the privacy screen leaves at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("accept " + std::to_string(c.accept) + ", Privacy " + std::to_string(c.privacy));
    w->store().setInt("accept", c.accept);
    w->store().setInt("Privacy", c.privacy);
    open("Splash");
    EXPECT_EQ(scenesFor(4.0), c.path);
  }
}

TEST_F(FrontEnd, FirstStartShowsTheSplashTwoSecondsThenTheBarAtNothing) {
  open("Splash");
  // With the frame open() stepped, this makes 118 frames, just short of the two seconds (120). The
  // four frames further down bring it to 122, just past them.
  seconds(1.95);
  EXPECT_FALSE(shown("sliderBar"));
  EXPECT_EQ(text("loadingText"), "");
  frames(4);  // the wait is over and the load begins
  ASSERT_EQ(w->sceneName(), "Splash");
  EXPECT_TRUE(shown("sliderBar"));
  EXPECT_FLOAT_EQ(obj("sliderBar").get<Slider>()->value(), 0.0f);
  EXPECT_EQ(text("loadingText"), "0%");
}

TEST_F(FrontEnd, AcceptRecordsConsentAndTheNextStartSkipsThePrivacyScreen) {
  open("PrivacyPolicy");
  run("tap PrivacyPolicyButton");
  // The device keeps a list of the addresses it was asked to open, and the last entry is the one
  // from this tap.
  EXPECT_EQ(w->device().openedUrls().back(), kPrivacyPolicyAddress);
  run("tap AcceptButton");
  frames(1);
  EXPECT_EQ(w->sceneName(), "MainMenu");
  EXPECT_EQ(w->store().getInt("accept"), 1);
  EXPECT_EQ(w->store().getInt("Privacy"), 1);
  open("Splash");
  EXPECT_EQ(scenesFor(4.0), (Scenes{"Splash", "MainMenu"}));
}

TEST_F(FrontEnd, TheMusicObjectStaysOneThroughEveryVisit) {
  open("MainMenu");
  ASSERT_EQ(musicObjects(), 1);
  // The pointer is kept because a count of one would also hold if the object had been destroyed
  // and made anew. Comparing it at the end shows that it is the same object.
  const SceneObject* music = w->findWithTag("sound");
  run("tap PlayButton");
  seconds(2.5);
  ASSERT_EQ(w->sceneName(), "LevelSelection");
  // On a first visit the opening story covers the screen, and taps obey the press test, so it has
  // to be dismissed before the back button can be tapped.
  run("tap OpeningStoryPlay");
  run("tap BackButton");
  seconds(2.5);
  ASSERT_EQ(w->sceneName(), "MainMenu");
  EXPECT_EQ(musicObjects(), 1);
  EXPECT_EQ(w->findWithTag("sound"), music);
}

TEST_F(FrontEnd, TheExitDialogToggles) {
  struct Case {
    std::vector<const char*> presses;
    bool open;
  };
  // Exit_Dialogue flips the dialog and Exit_No closes it, so two flips end closed, while flip,
  // close, flip ends open.
  const Case cases[] = {{{"Exit_Dialogue"}, true},
                        {{"Exit_Dialogue", "Exit_No"}, false},
                        {{"Exit_Dialogue", "Exit_Dialogue"}, false},
                        {{"Exit_Dialogue", "Exit_No", "Exit_Dialogue"}, true}};
  for (const char* scene : {"MainMenu", "LevelSelection"}) {
    const std::string type = std::string(scene) == "MainMenu" ? "MainMenus" : "Level_Selection";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(scene) + ", " + std::to_string(c.presses.size()) + " presses");
      open(scene);
      // The operations are called on the component by name instead of tapped, so a dialog lying
      // over its own opening button doesn't block the second press.
      for (const char* op : c.presses) run("call " + type + " " + op);
      EXPECT_EQ(shown("ExitDialogue"), c.open);
    }
  }
  open("MainMenu");
  run("call MainMenus Exit_Yes");
  // The request is only recorded by the device, so the test program goes on running.
  EXPECT_TRUE(w->device().quitRequested());
}

TEST_F(FrontEnd, TheMenusCashFollowsTheStoreEveryFrame) {
  w->store().setInt("Cash", 250);
  open("MainMenu");
  EXPECT_EQ(text("Cash"), "250");
  w->store().setInt("Cash", 350);  // a rewarded video paid out under the menu
  frames(1);
  EXPECT_EQ(text("Cash"), "350");
}

TEST_F(FrontEnd, FreeCoinsPaysOnlyPastItsHiddenThreshold) {
  w->store().setInt("Cash", 40);
  open("MainMenu");
  // Exactly the threshold's number of taps pays nothing; the next one pays. The cash is then set
  // to the fixed sum, not added to the 40, and 17 unlocks the last of the eighteen missions, which
  // count from 0.
  for (int tap = 0; tap < MainMenus::kFreeCoinsTaps; ++tap) run("tap FreeCoins");
  EXPECT_EQ(w->store().getInt("Cash"), 40);
  EXPECT_EQ(w->store().getInt("UnlockedLevel"), 0);
  run("tap FreeCoins");
  EXPECT_EQ(w->store().getInt("Cash"), MainMenus::kFreeCoinsCash);
  EXPECT_EQ(w->store().getInt("UnlockedLevel"), 17);
  open("MainMenu");  // the count starts again with each visit
  w->store().setInt("Cash", 40);
  run("tap FreeCoins");
  EXPECT_EQ(w->store().getInt("Cash"), 40);
}

TEST_F(FrontEnd, TheSoundButtonPausesAllAudioAndSwapsItsPicture) {
  open("MainMenu");
  run("tap Sound_Btn");
  EXPECT_TRUE(w->audio().paused);
  EXPECT_EQ(obj("Sound_Btn").get<Image>()->sprite, "sound_off");
  run("tap Sound_Btn");
  EXPECT_FALSE(w->audio().paused);
  EXPECT_EQ(obj("Sound_Btn").get<Image>()->sprite, "sound_on");
  run("tap Sound_Btn");
  run("tap PlayButton");  // the loader lifts the pause on the way out
  EXPECT_FALSE(w->audio().paused);
}

// The locks open up to "UnlockedLevel"; a locked mission's button changes nothing.
TEST_F(FrontEnd, MissionSelectionOpensTheMissionsUpToTheUnlockedOne) {
  // Missions count from 0, so an unlocked value of 5 opens missions 0 to 5, six in all. The
  // unwritten case must stay first: the cases share one store, and a value written by an earlier
  // case would still be there.
  struct Case {
    int unlocked;  // -1: never written
    int open;      // missions without their lock
  };
  for (const Case& c : {Case{-1, 1}, Case{5, 6}, Case{17, 18}}) {
    SCOPED_TRACE("UnlockedLevel " + std::to_string(c.unlocked));
    if (c.unlocked >= 0) w->store().setInt("UnlockedLevel", c.unlocked);
    w->store().setInt("SelectedLevel", 0);
    open("LevelSelection");
    int opened = 0;
    // Despite its name, UnlockImg is the lock's picture: a mission is open when it is hidden.
    for (int m = 0; m < 18; ++m) opened += shown("UnlockImg" + std::to_string(m)) ? 0 : 1;
    EXPECT_EQ(opened, c.open);

    // One above the last open mission: nothing moves.
    if (c.open < 18) {
      // The number of open missions is also the index of the first locked one: with six open,
      // mission 6 is locked. With all eighteen open there is none to try.
      run("call Level_Selection Level_Select " + std::to_string(c.open));
      EXPECT_EQ(w->store().getInt("SelectedLevel"), 0);
      EXPECT_FALSE(shown("ContinueBtn"));
      EXPECT_FALSE(shown("SelectedImg" + std::to_string(c.open)));
    }
    // The last open one is picked, its highlight alone shown, and the way on appears.
    const std::string last = std::to_string(c.open - 1);
    run("call Level_Selection Level_Select " + last);
    EXPECT_EQ(w->store().getInt("SelectedLevel"), c.open - 1);
    EXPECT_TRUE(shown("ContinueBtn"));
    int highlights = 0;
    for (int m = 0; m < 18; ++m) highlights += shown("SelectedImg" + std::to_string(m)) ? 1 : 0;
    EXPECT_EQ(highlights, 1);
    EXPECT_TRUE(shown("SelectedImg" + last));
  }
}

TEST_F(FrontEnd, MissionButtonsShowTheStarsEarned) {
  // Missions 0 to 3 are open, but only 0 and 1 have stars on record. Each shows the one picture
  // for its own count, and mission 2 shows neither.
  w->store().setInt("UnlockedLevel", 3);
  w->store().setInt("Stars2Level0", 3);
  w->store().setInt("Stars2Level1", 2);
  open("LevelSelection");
  EXPECT_TRUE(shown("Stars3_0"));
  EXPECT_FALSE(shown("Stars2_0"));
  EXPECT_TRUE(shown("Stars2_1"));
  EXPECT_FALSE(shown("Stars3_1"));
  EXPECT_FALSE(shown("Stars2_2") || shown("Stars3_2"));
}

TEST_F(FrontEnd, TheBackKeyOpensAndClosesTheQuitDialog) {
  w->store().setInt("UnlockedLevel", 2);  // the opening story is not in the way
  open("LevelSelection");
  for (bool open : {true, false}) {
    run("press Back");
    frames(1);
    EXPECT_EQ(shown("ExitDialogue"), open);
  }
}

TEST_F(FrontEnd, TheOpeningStoryComesOnlyBeforeTheFirstMission) {
  open("LevelSelection");
  EXPECT_TRUE(shown("OpeningStory"));
  seconds(1.0);
  EXPECT_FALSE(text("OpeningStoryText").empty());
  run("tap OpeningStoryPlay");
  EXPECT_FALSE(shown("OpeningStory"));
  // "UnlockedLevel" is still unwritten here, so the stars recorded for the first mission are
  // enough to keep the story away.
  w->store().setInt("Stars2Level0", 2);
  open("LevelSelection");
  EXPECT_FALSE(shown("OpeningStory"));
}

TEST_F(FrontEnd, TheOptionsChangeThePlayersSettingsAtOnce) {
  open("MainMenu");
  run("tap OptionsButton");
  ASSERT_TRUE(shown("OptionsDG"));
  const std::uint64_t before = w->settings().revision();
  run("tap masterVolumeDown");
  EXPECT_FALSE(shown("reduceMotionToggle"));  // on the second page
  run("tap OptionsTab1");
  run("tap reduceMotionToggle");
  EXPECT_FLOAT_EQ(w->settings().get().masterVolume, 0.9f);
  EXPECT_TRUE(w->settings().get().reduceMotion);
  // Two settings were changed, so the revision rose by two; turning to another page isn't a
  // change.
  EXPECT_EQ(w->settings().revision(), before + 2);
  EXPECT_EQ(text("masterVolumeValue"), "90%");
  EXPECT_EQ(text("reduceMotionValue"), "ON");
  // Far more taps than the range needs, so the value must stop at 1.5 instead of growing with each
  // one.
  for (int i = 0; i < 30; ++i) run("tap textScaleUp");  // held at the top of its range
  EXPECT_FLOAT_EQ(w->settings().get().textScale, 1.5f);

  run("tap OptionsTab2");
  run("tap KeyJump");
  EXPECT_EQ(w->settings().listening(), "Jump");
  frames(1);
  // The key's label is read after a frame has passed, unlike the volume and toggle texts above,
  // which are checked straight after their tap.
  EXPECT_EQ(text("KeyJumpLabel"), "PRESS A KEY");
  w->settings().rebind("Jump", "Key:J");  // what the window does with the next key
  frames(1);
  EXPECT_EQ(text("KeyJumpLabel"), "J");
  EXPECT_EQ(w->settings().get().keyBindings.back(), (std::pair<std::string, std::string>{"Key:J", "Jump"}));
  run("tap OptionsDGClose");
  EXPECT_FALSE(shown("OptionsDG"));
  run("tap OptionsButton");  // opens on the first page again
  EXPECT_TRUE(shown("masterVolumeDown"));
  EXPECT_FALSE(shown("KeyJump"));
}

TEST_F(FrontEnd, AimAssistStepsThroughItsFourStrengthsAndAutoFireSwitches) {
  open("MainMenu");
  run("tap OptionsButton");
  run("tap OptionsTab1");
  EXPECT_EQ(text("aimAssistValue"), "NORMAL");
  EXPECT_EQ(text("autoFireValue"), "OFF");
  struct Step {
    AimAssist setting;
    const char* shown;
  };
  // The steps start from NORMAL, the default checked above, and the fourth tap comes back to it,
  // so the cycle is shown to wrap.
  for (const Step st : {Step{AimAssist::Strong, "STRONG"}, Step{AimAssist::Off, "OFF"}, Step{AimAssist::Low, "LOW"},
                        Step{AimAssist::Normal, "NORMAL"}}) {
    run("tap aimAssistToggle");
    EXPECT_EQ(w->settings().get().aimAssist, st.setting) << st.shown;
    EXPECT_EQ(text("aimAssistValue"), st.shown);
  }
  run("tap autoFireToggle");
  EXPECT_TRUE(w->settings().get().autoFire);
  EXPECT_EQ(text("autoFireValue"), "ON");
}

TEST_F(FrontEnd, ThePauseDialogOpensTheOptionsToo) {
  run("mission 2");
  // The mission's objective dialog is dismissed first, then the game is paused. Closing the
  // options must leave the pause dialog still up beneath them.
  run("tap ObjectiveDGStart");
  run("call GamePlay Pause");
  run("tap PauseDGOptions");
  EXPECT_TRUE(shown("OptionsDG"));
  run("tap OptionsDGClose");
  EXPECT_TRUE(shown("PauseDG"));
}

// Without a pointer: the stick or arrow keys move a highlight, Enter presses it.
TEST_F(FrontEnd, TheMenusAnswerTheKeyboardAndController) {
  open("MainMenu");
  const MenuFocus& focus = *w->findComponent<MenuFocus>();
  EXPECT_EQ(focus.focused(), nullptr);  // nothing highlighted for a mouse player
  // The first push only brings up the highlight, on the first button; it doesn't move past it.
  run("axis Vertical -1");
  frames(1);
  ASSERT_NE(focus.focused(), nullptr);
  EXPECT_EQ(focus.focused()->object().name(), "PlayButton");
  // The stick returns to the centre for a frame so that the next push down is a new one. The turn
  // from down to up further on needs no such stop.
  run("axis Vertical 0");
  frames(1);
  run("axis Vertical -1");
  frames(1);
  EXPECT_EQ(focus.focused()->object().name(), "ArmoryButton");
  run("axis Vertical 1");
  frames(1);
  EXPECT_EQ(focus.focused()->object().name(), "PlayButton");
  run("press Submit");
  frames(1);
  EXPECT_TRUE(shown("LoadingPanel"));

  // With a dialog up, only its buttons are offered.
  open("MainMenu");
  run("call MainMenus Exit_Dialogue");
  run("axis Vertical -1");
  frames(1);
  // The component is looked up again because the scene was reloaded, and the reference taken above
  // belonged to the previous one.
  ASSERT_NE(w->findComponent<MenuFocus>()->focused(), nullptr);
  EXPECT_EQ(w->findComponent<MenuFocus>()->focused()->object().name(), "ExitDialogueYes");
}

// Every way out of the armory's two screens, and the main menu's way into the armory.
TEST_F(FrontEnd, TheArmoryScreensKeepTheirWaysOpen) {
  struct Case {
    const char* scene;
    const char* button;
    const char* to;
  };
  // The scene is opened directly for each case, so no way out depends on how the player arrived
  // there.
  const Case cases[] = {{"WeaponSelection", "BackButton", "LevelSelection"},
                        {"WeaponSelection", "StartButton", "GamePlay"},
                        {"Inventory", "BackButton", "MainMenu"},
                        {"Inventory", "PlayButton", "GamePlay"},
                        {"MainMenu", "ArmoryButton", "Inventory"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.button);
    open(c.scene);
    run(std::string("tap ") + c.button);
    // An interstitial has this frame to appear before it is looked for. shown() fails on a missing
    // name, so each scene listed must have an AdPanel, even where no ad comes up.
    frames(1);
    // On the way into a mission an interstitial covers the loading panel: the player closes it.
    if (shown("AdPanel")) run("ads close");
    seconds(2.5);
    EXPECT_EQ(w->sceneName(), c.to);
  }
}

}  // namespace
}  // namespace dm::content
