// GunDetails: the armory's statistics panel. Holds the display figures of every weapon of every
// category (damage, range, accuracy, 0 to 100 for a full bar), labels each thumbnail with its
// damage when it starts, and fills the three bars and their numbers for the weapon on show.
// The figures are for show only: what a gun deals in a mission is the gun's own.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/ui.h"

namespace dm {

class GunDetails : public Component {
  DM_COMPONENT(GunDetails)
 public:
  // One weapon's figures; every category's record has the same fields.
  struct Figures {
    float Damage = 0.0f;
    float Range = 0.0f;
    float Accuracy = 0.0f;
    Ref<Text> DamageBoxText;  // the damage label on the weapon's thumbnail
  };
  using RifleDetails = Figures;
  using MeleeDetails = Figures;
  using PistolDetails = Figures;
  using GrenadeDetails = Figures;

  Ref<Image> DamageBar;
  Ref<Image> RangeBar;
  Ref<Image> AccuracyBar;
  Ref<Text> DamageText;
  Ref<Text> RangeText;
  Ref<Text> AccuracyText;
  std::vector<RifleDetails> rifledetails;
  std::vector<MeleeDetails> meleedetails;
  std::vector<PistolDetails> pistoldetails;
  std::vector<GrenadeDetails> grenadedetails;

  void onStart() override;

  void RifleUpdate(int gunno) { show(rifledetails, gunno, "rifle"); }
  void MeleeUpdate(int gunno) { show(meleedetails, gunno, "melee"); }
  void PistolUpdate(int gunno) { show(pistoldetails, gunno, "pistol"); }
  void GrenadeUpdate(int gunno) { show(grenadedetails, gunno, "grenade"); }

  static void reflect(TypeBuilder<GunDetails>& t);

 private:
  void show(const std::vector<Figures>& records, int gunno, const char* category);
};

// A figure as the panel writes it: the shortest form that reads back the same, with no fixed
// decimals (35, 7.5).
std::string figureText(float figure);

}  // namespace dm
