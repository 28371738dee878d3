// BaseHandler: one breakable region of a zombie's gore rig (torso, limb, head, elbow, forearm,
// palm). It counts the hits reported to it and hands every impact, with the fatality its region
// decided, to the rig's BloodyHoleSFX for the holes, the spurt and the sound.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace dm {

class BloodyHoleSFX;

class BaseHandler : public Component {
 public:
  enum HealthStates { none = 0, damaged = 1, fatal = 2 };

  std::vector<ObjectRef> skinsToCheckImpact;  // the skins that take this region's holes
  int health = 5;                             // hits left
  int damagedHealth = 1;                      // `health` at which the region turns damaged

  // One impact on the region: world position, direction of travel, surface normal. The
  // caller's `isFatal` is not used: the region decides from its own count.
  virtual void ImpactHandler(const glm::vec3& pos, const glm::vec3& hitDirection, const glm::vec3& hitNormal,
                             bool isFatal) = 0;

  void Init();
  HealthStates HealthProcessing();
  void Fatality();

  void onStart() override { Init(); }

  BloodyHoleSFX* painter() const;

 protected:
  // The player's gore setting: only "on" severs limbs and bursts heads.
  bool severs() const;
  // The last step of every region's reaction.
  void baseImpact(const glm::vec3& pos, const glm::vec3& hitDirection, const glm::vec3& hitNormal, bool isFatal);

  template <class T>
  static void reflectBase(TypeBuilder<T>& t) {
    t.field("skinsToCheckImpact", static_cast<std::vector<ObjectRef> T::*>(&T::skinsToCheckImpact));
    t.field("health", static_cast<int T::*>(&T::health));
    t.field("damagedHealth", static_cast<int T::*>(&T::damagedHealth));
  }

 private:
  Ref<BloodyHoleSFX> painter_;
  bool warnedNoPainter_ = false;
};

// Shows or hides the object a skin reference names, if it is set.
void showSkin(const ObjectRef& skin, bool shown);

}  // namespace dm
