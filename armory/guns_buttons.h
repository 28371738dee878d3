// GunsButtons and PistalButtons: previous/next buttons that step through the rifle or pistol
// models and equip the one shown ("CurrentRifle", "CurrentPistol") when the player owns it; a
// model the player does not own is shown with its not-owned mark, and the equipped one stays.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "progress/keys.h"

namespace dm {

// What the two browsers share; each names its category.
class ModelBrowser : public Component {
 public:
  std::vector<ObjectRef> Guns;  // the models, by index
  ObjectRef NotOwned;           // shown while the model on show is one the player does not own

  void NextButton() { step(1); }
  void PreviousButton() { step(-1); }
  int counter() const { return counter_; }

 protected:
  explicit ModelBrowser(keys::WeaponCategory category) : category_(category) {}
  void reset();

 private:
  void step(int by);
  void equip();
  keys::WeaponCategory category_;

 protected:
  int counter_ = 0;
};

class GunsButtons : public ModelBrowser {
  DM_COMPONENT(GunsButtons)
 public:
  GunsButtons() : ModelBrowser(keys::WeaponCategory::Rifle) {}
  void ResetGuns() { reset(); }

  static void reflect(TypeBuilder<GunsButtons>& t) {
    t.field<std::vector<ObjectRef>>("Guns", &GunsButtons::Guns)
        .field<ObjectRef>("NotOwned", &GunsButtons::NotOwned)
        .field<int>("counter", &GunsButtons::counter_);
    t.op("NextButton", &GunsButtons::NextButton)
        .op("PreviousButton", &GunsButtons::PreviousButton)
        .op("ResetGuns", &GunsButtons::ResetGuns);
  }
};

class PistalButtons : public ModelBrowser {
  DM_COMPONENT(PistalButtons)
 public:
  PistalButtons() : ModelBrowser(keys::WeaponCategory::Pistol) {}
  void ResetPistols() { reset(); }

  static void reflect(TypeBuilder<PistalButtons>& t) {
    t.field<std::vector<ObjectRef>>("Guns", &PistalButtons::Guns)
        .field<ObjectRef>("NotOwned", &PistalButtons::NotOwned)
        .field<int>("counter", &PistalButtons::counter_);
    t.op("NextButton", &PistalButtons::NextButton)
        .op("PreviousButton", &PistalButtons::PreviousButton)
        .op("ResetPistols", &PistalButtons::ResetPistols);
  }
};

}  // namespace dm
