// LinkScript: the one store-link holder that outlives every scene; a second one removes itself.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class LinkScript : public Component {
  DM_COMPONENT(LinkScript)
 public:
  static inline Ref<LinkScript> instance;

  std::string storeDetailsAddress;  // followed by the package identifier
  std::string otherDeveloperPage;   // the publisher's other account

  void onStart() override;

  void Rate_Us();
  void MoreGames();

  static void reflect(TypeBuilder<LinkScript>& t) { t.op("Rate_Us", &LinkScript::Rate_Us).op("MoreGames", &LinkScript::MoreGames); }
};

}  // namespace dm
