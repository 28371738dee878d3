// ShowBarrels: each of the first fifteen missions has its own group of barrels on its route,
// hidden as the scene is built; before the first frame this shows the group of the mission
// being played ("SelectedLevel" 0 to 14) and hides nothing.
#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

inline constexpr int kBarrelGroups = 15;

class ShowBarrels : public Component {
  DM_COMPONENT(ShowBarrels)
 public:
  std::vector<ObjectRef> Mission1Objects, Mission2Objects, Mission3Objects, Mission4Objects, Mission5Objects,
      Mission6Objects, Mission7Objects, Mission8Objects, Mission9Objects, Mission10Objects, Mission11Objects,
      Mission12Objects, Mission13Objects, Mission14Objects, Mission15Objects;

  void onStart() override { ShowObjects(); }
  void ShowObjects();

  // The group of mission index m (0 to 14); null for any other.
  std::vector<ObjectRef>* group(int m);

  static void reflect(TypeBuilder<ShowBarrels>& t);
};

}  // namespace dm
