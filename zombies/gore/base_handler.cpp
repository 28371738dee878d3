/*
 * Counts the hits on one region and passes impacts and fatality to the painter found on the rig's
 * root. Init has to run first, as onStart sees to; without a painter both hand-overs do nothing,
 * while the count still works.
 */
#include "zombies/gore/base_handler.h"

#include "engine/core/world.h"
#include "engine/media/player_settings.h"
#include "zombies/gore/bloody_hole_sfx.h"

namespace dm {

void showSkin(const ObjectRef& skin, bool shown) {
  if (SceneObject* o = skin.get()) o->setActive(shown);
}

BloodyHoleSFX* BaseHandler::painter() const { return painter_.get(); }

void BaseHandler::Init() {
  // The painter sits on the rig's root object.
  painter_ = object().root().get<BloodyHoleSFX>();
  if (!painter_ && !warnedNoPainter_) {
    warnedNoPainter_ = true;
    world().log().error(object().name() + ": no BloodyHoleSFX on the root object \"" + object().root().name() +
                        "\"; hits on this region count but paint nothing. Add one to the zombie's root.");
  }
}

bool BaseHandler::severs() const { return world().settings().get().gore == GoreLevel::On; }

// With the defaults 5 and 1, the fourth hit returns damaged and the fifth fatal; the sixth leaves
// -1, and the seventh reaches -2 and is put back to -1, both returning none.
BaseHandler::HealthStates BaseHandler::HealthProcessing() {
  --health;
  if (health == damagedHealth) return damaged;
  if (health == 0) return fatal;
  // Far past severed, the count rests at -1 so it never runs off.
  if (health <= -2) health = -1;
  return none;
}

void BaseHandler::Fatality() {
  if (BloodyHoleSFX* p = painter_.get()) p->Fatality();
}

void BaseHandler::baseImpact(const glm::vec3& pos, const glm::vec3& hitDirection, const glm::vec3& hitNormal,
                             bool isFatal) {
  if (BloodyHoleSFX* p = painter_.get()) p->ImpactHandler(pos, hitDirection, hitNormal, skinsToCheckImpact, isFatal);
}

}  // namespace dm
