// A gun in hand: its rate of fire, reloads and their timeline, poses that forbid aiming or
// firing, the crosshair, the grenade's gap, the melee switch and the shells.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/media/audio_source.h"
#include "engine/media/audio_state.h"
#include "tests/player/gun_range.h"

namespace dm::test {
namespace {

// Hears the arms' messages, as the grenade thrower and the melee attack would.
class ArmListener : public Component {
  DM_COMPONENT(ArmListener)
 public:
  int heard = 0;
  void hear() { ++heard; }
  // Both messages run the same handler, so `heard` doesn't tell them apart; each test puts its
  // listener on one arm only.
  static void reflect(TypeBuilder<ArmListener>& t) {
    t.message("throwstuff", &ArmListener::hear);
    t.message("melee", &ArmListener::hear);
  }
};

TEST(Gun, HoldingFireShootsOncePerFireClip) {
  GunRange range;
  range.ready();
  range.hold("Fire1");
  std::vector<double> shots;
  // At 60 frames a second this is about 2.17 s, room for 11 shots 0.2 s apart, so asking for 10
  // leaves one to spare.
  for (int f = 0; f < 130; ++f) {
    const int before = range.gun->shotsFired();
    range.scene.frames(1);
    if (range.gun->shotsFired() != before) shots.push_back(range.scene.world().clock().sceneTime);
  }
  // A 0.22 s clip played at 1.1: a shot every 0.2 s, never two in one clip.
  ASSERT_GE(shots.size(), 10u);
  // Shots can only fall on whole frames, so a gap may miss 0.2 s by a frame; the tolerance is one
  // and a half.
  for (std::size_t i = 1; i < shots.size(); ++i)
    EXPECT_NEAR(shots[i] - shots[i - 1], 0.2, 1.5 / 60.0) << "shot " << i;
  // The magazine starts with 20 and the run is too short to empty it, so no reload can disturb
  // this count.
  EXPECT_EQ(range.gun->currentammo, 20 - static_cast<int>(shots.size()));
}

TEST(Gun, HeldFireHitsAZombieInThePlayersFace) {
  // No close range keeps the gun from firing: a zombie whose head is a hand's width from the
  // muzzle takes the shot.
  GunRange range;
  AiAgent& zombie = range.zombie(0.3f, 100);
  range.ready();
  range.hold("Fire1");
  range.scene.frames(2);
  EXPECT_EQ(range.gun->shotsFired(), 1);
  EXPECT_EQ(zombie.health, 50);
  EXPECT_EQ(range.reports.size(), 1u);
}

TEST(Gun, AReloadFillsTheMagazineFromTheReserveWithoutReturningTheRoundsLeft) {
  struct Case {
    int left, reserve, magazine, reserveAfter;
  };
  // The rounds left in the magazine are lost. With 5 left and 100 in reserve the reserve drops by
  // a full 20 to 80, not to 85, and with 3 left and 12 in reserve the magazine ends at 12, not 15.
  for (const Case c : {Case{5, 100, 20, 80}, Case{3, 12, 12, 0}, Case{0, 40, 20, 20}}) {
    GunRange range;
    range.ready();
    range.gun->currentammo = c.left;
    range.gun->ammo = c.reserve;
    range.press("Reload");
    // Just past the 2 s reload clip, so both the count at half time and the end of the reload have
    // happened.
    range.scene.seconds(2.1);
    EXPECT_EQ(range.gun->currentammo, c.magazine) << c.left << " left, " << c.reserve << " in reserve";
    EXPECT_EQ(range.gun->ammo, c.reserveAfter) << c.left << " left, " << c.reserve << " in reserve";
    // The selector holds its own reserve figure for each weapon, which has to follow the gun's.
    EXPECT_EQ(range.selector->WeaponsAmmo[GunRange::kGun], c.reserveAfter);
    EXPECT_FALSE(range.gun->isreloading);
  }
}

TEST(Gun, TheTwoSecondReloadHidesTheMagazineThenCountsAtHalfTimeAndFreesTheGunAtTheEnd) {
  GunRange range;
  range.ready();
  range.gun->currentammo = 5;
  range.gun->ammo = 100;
  range.press("Reload");
  // One frame lets the gun take up the press, so the times below count from about the start of the
  // reload.
  range.scene.frames(1);
  SceneObject& magazine = *range.gun->clipShell;
  struct Moment {
    double at;  // seconds since the reload started
    bool magazineShown, reloading, climbAllowed;
    int magazine, reserve;
  };
  // The samples sit 0.05 s either side of the two changes, at 1 s and at 2 s. The rounds move and
  // the magazine reappears at the first, while isreloading and the climbing ban last until the
  // second.
  const Moment moments[] = {{0.1, false, true, false, 5, 100},
                            {0.95, false, true, false, 5, 100},
                            {1.05, true, true, false, 20, 80},
                            {1.95, true, true, false, 20, 80},
                            {2.05, true, false, true, 20, 80}};
  double elapsed = 0.0;
  for (const Moment& m : moments) {
    // `at` is counted from the start, so only the difference from the previous moment is waited:
    // 0.1, then 0.85, then 0.1 and so on.
    range.scene.seconds(m.at - elapsed);
    elapsed = m.at;
    EXPECT_EQ(magazine.activeSelf(), m.magazineShown) << m.at;
    EXPECT_EQ(range.gun->isreloading, m.reloading) << m.at;
    EXPECT_EQ(range.controller->canclimb, m.climbAllowed) << m.at;
    EXPECT_EQ(range.gun->currentammo, m.magazine) << m.at;
    EXPECT_EQ(range.gun->ammo, m.reserve) << m.at;
  }
}

TEST(Gun, TheLastRoundReloadsOnlyAfterItsFireClipAndAnEmptyGunOnlyClicks) {
  GunRange range;
  range.ready();
  range.gun->currentammo = 1;
  // With nothing in reserve no reload can follow the last round, so the held trigger meets a gun
  // that is truly dry.
  range.gun->ammo = 0;
  range.hold("Fire1");
  range.scene.frames(1);
  EXPECT_EQ(range.gun->shotsFired(), 1);
  range.scene.seconds(1.0);
  EXPECT_EQ(range.gun->shotsFired(), 1);
  EXPECT_FALSE(range.gun->isreloading);
  int clicks = 0;
  for (const SoundEvent& e : range.scene.world().audio().history()) clicks += e.clip.name == "click";
  // One click would only show that the first dry pull was heard; a second shows that holding on
  // repeats it.
  EXPECT_GE(clicks, 2) << "the empty click, again while the trigger is held";

  // A resupply wakes the dry gun: it reloads by itself.
  range.release("Fire1");
  // Of the 30 rounds picked up, the reload moves 20 into the magazine and leaves 10 in reserve.
  // The trigger is let go first, so the full magazine isn't fired down before it is checked.
  range.gun->object().send("pickAmmo", MessageArg(30));
  range.scene.frames(2);
  EXPECT_TRUE(range.gun->isreloading);
  range.scene.seconds(2.1);
  EXPECT_EQ(range.gun->currentammo, 20);
  EXPECT_EQ(range.gun->ammo, 10);
}

TEST(Gun, NeitherAimNorFireWhileRunningOrLowered) {
  struct Case {
    const char* what;
    bool running, retract;
    bool canAim;
  };
  // Aim and fire are held together in each case, and one flag covers both results, since each pose
  // allows both or forbids both.
  for (const Case c : {Case{"standing", false, false, true}, Case{"running", true, false, false},
                       Case{"lowered", false, true, false}}) {
    GunRange range;
    range.ready();
    range.controller->running = c.running;
    range.gun->retract = c.retract;
    range.hold("Aim");
    range.hold("Fire1");
    range.scene.frames(2);
    // Aiming shows here as the field of view the gun is heading for, which doesn't require the
    // zoom to have finished.
    const bool aiming = range.gun->weaponnextfield == range.gun->weaponaimFOV;
    EXPECT_EQ(aiming, c.canAim) << c.what;
    EXPECT_EQ(range.gun->shotsFired() > 0, c.canAim) << c.what;
    EXPECT_EQ(range.gun->inaccuracy, c.canAim ? range.gun->spreadAim : range.gun->spreadNormal) << c.what;
  }
}

TEST(Gun, WhileGameTimeStandsStillTheControlsLeaveTheGunAlone) {
  // A mission's ending holds time with the trigger still pulled: no shot, reload, grenade or
  // swing until time runs again, and then the gun answers at once.
  GunRange range;
  range.ready();
  range.gun->currentammo = 5;
  World& w = range.scene.world();
  w.time().hold("ending");
  for (const char* control : {"Fire1", "Reload", "ThrowGrenade", "Melee"}) range.hold(control);
  range.scene.frames(30);
  EXPECT_EQ(range.gun->shotsFired(), 0);
  EXPECT_EQ(range.gun->currentammo, 5);
  EXPECT_FALSE(range.gun->isreloading);
  EXPECT_FALSE(range.grenadeArm->activeSelf());
  EXPECT_FALSE(range.meleeArm->activeSelf());
  for (const char* control : {"Reload", "ThrowGrenade", "Melee"}) range.release(control);
  w.time().release("ending");
  range.scene.frames(2);
  EXPECT_EQ(range.gun->shotsFired(), 1);
}

TEST(Gun, TheCrosshairShowsOnlyWhenTheGunCanFireFromTheHip) {
  struct Case {
    const char* what;
    const char* control;  // held
    bool running;
    bool shown;
  };
  for (const Case c : {Case{"hip", nullptr, false, true}, Case{"aiming", "Aim", false, false},
                       Case{"reloading", "Reload", false, false}, Case{"running", nullptr, true, false}}) {
    GunRange range;
    range.ready();
    // Half a magazine leaves the reload case something to fill, while the hip case still has
    // rounds to fire.
    range.gun->currentammo = 10;
    range.controller->running = c.running;
    if (c.control) range.hold(c.control);
    // Three frames are far shorter than the 2 s reload clip, so the reload case is looked at while
    // it is still under way.
    range.scene.frames(3);
    EXPECT_EQ(range.crosshair->activeSelf(), c.shown) << c.what;
  }
}

TEST(Gun, ASecondGrenadeWaitsASecondAfterTheFirst) {
  GunRange range;
  auto& arm = range.grenadeArm->add<ArmListener>();
  range.ready();
  range.hold("ThrowGrenade");
  std::vector<float> throws;
  // The control stays down for 2.5 s. Throws at about 0, 1 and 2 s make three, and a fourth would
  // need another half second.
  for (int f = 0; f < 150; ++f) {
    // lastGrenade holds the time of the latest throw, so a change in it marks a new one and the
    // differences below are the gaps in seconds.
    const float before = range.selector->lastGrenade;
    range.scene.frames(1);
    if (range.selector->lastGrenade != before) throws.push_back(range.selector->lastGrenade);
  }
  ASSERT_EQ(throws.size(), 3u);
  for (std::size_t i = 1; i < throws.size(); ++i) EXPECT_GE(throws[i] - throws[i - 1], 1.0f);
  // One message per throw: holding the control must not send further ones during the wait.
  EXPECT_EQ(arm.heard, 3);
}

TEST(Gun, HoldingMeleeWhileTheWeaponIsOutStartsNothingNew) {
  GunRange range;
  auto& blade = range.meleeArm->add<ArmListener>();
  range.ready();
  range.hold("Melee");
  range.scene.seconds(0.5);
  // Thirty frames of holding give a single message, so the swing starts on the first of them and
  // not again.
  EXPECT_EQ(blade.heard, 1);
  EXPECT_TRUE(range.meleeArm->activeSelf());
  EXPECT_TRUE(range.gun->retract);
  range.release("Melee");
  // This brings the total to 0.7 s, past the 0.6 s swing clip; by then the arm must be hidden and
  // the gun up again.
  range.scene.seconds(0.2);
  EXPECT_FALSE(range.meleeArm->activeSelf());
  EXPECT_FALSE(range.gun->retract);
}

TEST(Gun, PutAwayMidSwitchTheGunComesBackReadyToFire) {
  GunRange range;
  range.ready();
  range.hold("Melee");
  range.scene.frames(2);
  range.release("Melee");
  // Makes sure the gun is still lowered and the switch unfinished, as otherwise putting it away
  // here would test nothing.
  ASSERT_TRUE(range.gun->retract);
  range.gun->object().setActive(false);
  range.gun->object().setActive(true);
  // Sent straight after the gun is switched back on, with no frame in between, so it is the first
  // thing the returning gun acts on.
  range.gun->object().broadcast("doNormal");
  range.scene.seconds(0.5);
  range.hold("Fire1");
  range.scene.frames(2);
  EXPECT_FALSE(range.meleeArm->activeSelf());
  EXPECT_GT(range.gun->shotsFired(), 0);
}

TEST(Gun, PutAwayBeforeHalfWayThroughAReloadTheGunComesBackWithTheMagazineItHad) {
  GunRange range;
  range.ready();
  range.gun->currentammo = 5;
  range.gun->ammo = 100;
  range.press("Reload");
  // Half a second in is before the 1 s mark at which the rounds are counted, so nothing has moved
  // from the reserve yet.
  range.scene.seconds(0.5);
  ASSERT_TRUE(range.gun->isreloading);
  range.gun->object().setActive(false);
  range.scene.seconds(1.0);
  range.gun->object().setActive(true);
  range.gun->object().broadcast("doNormal");
  // By now 3 s have passed since the press, beyond both the half-time count and the end of the
  // clip. A reload step left pending when the gun was put away would have shown itself in the
  // counts below.
  range.scene.seconds(1.5);
  EXPECT_FALSE(range.gun->isreloading);
  EXPECT_EQ(range.gun->currentammo, 5);
  EXPECT_EQ(range.gun->ammo, 100);
  EXPECT_TRUE(range.gun->clipShell->activeSelf()) << "the magazine is back in";
  range.hold("Fire1");
  range.scene.frames(1);
  // The first shot takes one from the 5 rounds it had, which also shows the gun isn't stuck in its
  // reload.
  EXPECT_EQ(range.gun->currentammo, 4);
}

TEST(Gun, ThreeQuickShotsEjectThreeShellsEachAfterItsDelay) {
  GunRange range;
  range.gun->shellejectdelay = 0.1f;
  range.ready();
  range.hold("Fire1");
  range.scene.frames(1);
  // With the one frame before it, this is about 0.07 s after the shot, still short of the 0.1 s
  // delay.
  range.scene.seconds(0.05);
  EXPECT_EQ(range.scene.world().findAny("Shell1"), nullptr) << "no shell before its delay";
  // The trigger is held for about 0.57 s in all, which covers shots at 0, 0.2 and 0.4 s but ends
  // before a fourth at 0.6 s.
  range.scene.seconds(0.5);
  range.release("Fire1");
  // The third shell is due at about 0.5 s, so this wait leaves ample time for it and for any
  // surplus shell to appear.
  range.scene.seconds(0.2);
  EXPECT_EQ(range.gun->shotsFired(), 3);
  for (const char* shell : {"Shell1", "Shell2", "Shell3"}) EXPECT_NE(range.scene.world().findAny(shell), nullptr) << shell;
  EXPECT_EQ(range.scene.world().findAny("Shell4"), nullptr);
}

}  // namespace
}  // namespace dm::test

namespace dm::test {
namespace {

TEST(Gun, AutoFireShootsOnlyWhileTheCrosshairRestsOnAZombieInRange) {
  struct Case {
    const char* name;
    bool autoFire;
    float zombieAt;  // metres ahead; 0: no zombie
    float aside;     // metres to the side of the crosshair
    float wallAt;    // an untagged block ahead; 0: none
    bool fires;
  };
  // Each failing case changes one condition of the passing one. A zombie 4 m aside is well clear,
  // as its head box reaches only 0.5 m from its centre, and the wall at 5 m stands between the gun
  // and the zombie at 10 m.
  const Case cases[] = {
      {"off, a zombie ahead", false, 10.0f, 0.0f, 0.0f, false},
      {"on, a zombie ahead", true, 10.0f, 0.0f, 0.0f, true},
      {"on, nothing ahead", true, 0.0f, 0.0f, 0.0f, false},
      {"on, the zombie beside the crosshair", true, 10.0f, 4.0f, 0.0f, false},
      {"on, the zombie beyond the gun's range", true, 140.0f, 0.0f, 0.0f, false},
      {"on, a wall before the zombie", true, 10.0f, 0.0f, 5.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GunRange range;
    World& w = range.scene.world();
    PlayerOptions o = w.settings().get();
    o.autoFire = c.autoFire;
    w.settings().change(o);
    if (c.zombieAt > 0.0f) {
      // The health is far more than a second of fire can take, so the target doesn't die and end
      // the shooting early.
      AiAgent& z = range.zombie(c.zombieAt, 10000);
      z.object().setPosition({c.aside, 0.0f, -c.zombieAt});
    }
    if (c.wallAt > 0.0f) range.block(c.wallAt, "Untagged");
    range.ready();
    // Auto-fire is already on while the gun is made ready, so shots from that time are taken out
    // of the count.
    const int before = range.gun->shotsFired();
    range.scene.seconds(1.0);
    const int shots = range.gun->shotsFired() - before;
    if (c.fires) {
      // A shot each 0.2 s gives about 5 in the second; 4 allows for one falling outside the
      // window.
      EXPECT_GE(shots, 4) << "a shot a fire clip while the zombie stays under the crosshair";
    } else {
      EXPECT_EQ(shots, 0);
    }
  }
}

}  // namespace
}  // namespace dm::test
