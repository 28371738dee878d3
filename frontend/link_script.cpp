/*
 * Keeps the first link holder to start as the shared instance, removes later ones before they
 * register, and opens store pages on request.
 */
#include "frontend/link_script.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace dm {

void LinkScript::onStart() {
  if (LinkScript* live = instance.get(); live && live != this) {
    world().remove(*this);
    return;
  }
  instance = this;
  object().keepAcrossScenes();
}

void LinkScript::Rate_Us() { world().device().openUrl(storeDetailsAddress + world().device().packageId); }
void LinkScript::MoreGames() { world().device().openUrl(otherDeveloperPage); }

}  // namespace dm
