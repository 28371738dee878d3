// weaponselector: the player's weapon list. Which weapon objects exist (by index), which are
// owned in this mission, the reserve stored per weapon, the grenades left, the crosshair and
// the HUD's ammunition and grenade texts. Shows one weapon at a time, puts weapons away and
// brings them out with short routines, cycles to the next owned weapon on "N", and hides the
// weapon while the player climbs. Sends "doRetract" and "doNormal" to a weapon being put away
// or shown, "pickAmmo" (int) to the weapon in hand when its reserve is resupplied.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/audio_clip.h"
#include "packages/weaponkit/weapon_carrier.h"

namespace dm {

class AudioSource;
class Text;

// The player controller sets `hideweapons` (WeaponCarrier's) while the player climbs.
class weaponselector : public WeaponCarrier {
  DM_COMPONENT(weaponselector)
 public:
  static Ref<weaponselector> instance;

  std::vector<ObjectRef> Weapons;  // every weapon object under the weapon root, by weapon index
  std::vector<bool> HaveWeapons;   // owned this mission; rebuilt at creation with index 0 only
  std::vector<int> WeaponsAmmo;    // reserve per weapon; -1 shows no reserve
  int grenade = 3;                 // grenades left; 3 at creation
  float lastGrenade = 0.0f;        // scene time of the last throw (written by the guns)
  AudioClip switchsound;
  Ref<AudioSource> myaudioSource;
  Ref<Text> ammotext;
  Ref<Text> grenadetext;
  int currentammo = 10;            // magazine of the gun in hand, written by it every frame
  ObjectRef AIM;                   // the crosshair
  int currentweapon = 0;           // whose reserve the ammunition operations use; shown at start
  int weaponIndex = 0;             // shown now

  // How long a selection takes to change guns, and a put-away or bring-out on its own.
  static constexpr float kSelectDelay = 0.5f;
  static constexpr float kSwapDelay = 0.15f;
  static constexpr int kGrenadesAtStart = 3;
  // The cycle never lands on the weapon after this index.
  static constexpr int kSkippedAfter = 23;

  void showAIM(bool show);
  void InitCurrentWeaponAmmo(int amountAmmo);
  void UpdateCurrentWeaponAmmo(int amountAmmo);
  void PickAmmo(int weaponNumber, int amountAmmo) override;
  void PickGrenades(int amount) override;
  void playSwithSound() override;
  // Start the routines below on this selector.
  void hidecurrentWeapon(int index);
  void selectWeapon(int index);
  void showCurrentWeapon(int index);

  // The routines, startable on any component (the weapon trigger runs them on its own). A
  // selection that ends while the player climbs leaves the new weapon put away: the climb's end
  // brings it out.
  static Routine selection(Ref<weaponselector> selector, int index);
  static Routine putAway(Ref<weaponselector> selector, int index);
  static Routine bringOut(Ref<weaponselector> selector, int index);

  // The owned weapon the cycle key moves to from `from`: the next owned index, round past the
  // last to the first, or `from` itself when nothing else is owned (-1 for an empty list).
  int nextOwned(int from) const;
  bool owns(int index) const;
  bool cycleBlocked() const { return swapweapondelaybtn_; }

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onRemove() override;

  static void reflect(TypeBuilder<weaponselector>& t);

 private:
  SceneObject* weaponAt(int index) const;
  bool validIndex(int index, const char* what) const;
  void refreshTexts();
  void cycle();
  void followClimb();
  // The put-away or bring-out a climb's start or end asks for; a later change of `hideweapons`
  // overtakes it, and then it does nothing when its wait is over.
  static Routine climbSwap(Ref<weaponselector> selector, int index, bool hide, unsigned ticket);

  int previousWeapon_ = -1;  // the weapon the last selection brought out: the next one puts it away
  bool climbHeading_ = false;  // hidden or shown: where the latest climb swap takes the weapon
  unsigned climbTicket_ = 0;   // that swap's number
  int oldAmmo_ = -1;
  int oldTotalAmmo_ = -1;
  int oldGrenade_ = -1;
  bool swapweapondelaybtn_ = false;
};

}  // namespace dm
