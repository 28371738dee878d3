// BulletsDamage: a physical bullet. A barrel it strikes loses Damage hit points; the bullet
// itself is gone on its first collision with anything.
#pragma once

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/core/scene_object.h"

namespace dm {

class BulletsDamage : public Component {
  DM_COMPONENT(BulletsDamage)
 public:
  int Damage = 34;

  void onContact(const Contact&) override {
    if (!spent_) world().remove(object());
    spent_ = true;
  }

  static void reflect(TypeBuilder<BulletsDamage>& t) { t.field("Damage", &BulletsDamage::Damage); }

 private:
  bool spent_ = false;  // contacts in the rest of this step find it already on its way out
};

}  // namespace dm
