// CheckActiveWeapon: knows the parent of every gun object, sets each gun's kill counter (the
// progress key named after the gun object) to 0 when the mission starts, and records which gun
// is in hand after every weapon selection, so a kill is credited to it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class CheckActiveWeapon : public Component {
  DM_COMPONENT(CheckActiveWeapon)
 public:
  static Ref<CheckActiveWeapon> instance;

  ObjectRef GunsParentObject;  // its children are the guns, in order
  ObjectRef CurrentActiveGun;  // the gun found active by the last check

  // The first child of GunsParentObject that is itself shown; kept when none is.
  void CheckGuns();

  void onCreate() override;
  void onStart() override;
  void onRemove() override;

  static void reflect(TypeBuilder<CheckActiveWeapon>& t) {
    t.op("CheckGuns", &CheckActiveWeapon::CheckGuns);
    t.field("GunsParentObject", &CheckActiveWeapon::GunsParentObject);
    t.field("CurrentActiveGun", &CheckActiveWeapon::CurrentActiveGun);
  }
};

}  // namespace dm
