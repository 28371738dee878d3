/*
 * Switches on the objects placed for the selected mission, found through a table of member
 * pointers indexed by the stored mission number. Nothing here hides the other groups, so they stay
 * as the scene left them.
 */
#include "mission/show_barrels.h"

#include "engine/core/scene_object.h"
#include "engine/store/store.h"
#include "progress/keys.h"

namespace dm {

namespace {

using Group = std::vector<ObjectRef> ShowBarrels::*;
// The position in this table is the mission index, so the order matters: index 0 is
// Mission1Objects and index 14 is Mission15Objects.
constexpr std::array<Group, kBarrelGroups> kGroups = {
    &ShowBarrels::Mission1Objects,  &ShowBarrels::Mission2Objects,  &ShowBarrels::Mission3Objects,
    &ShowBarrels::Mission4Objects,  &ShowBarrels::Mission5Objects,  &ShowBarrels::Mission6Objects,
    &ShowBarrels::Mission7Objects,  &ShowBarrels::Mission8Objects,  &ShowBarrels::Mission9Objects,
    &ShowBarrels::Mission10Objects, &ShowBarrels::Mission11Objects, &ShowBarrels::Mission12Objects,
    &ShowBarrels::Mission13Objects, &ShowBarrels::Mission14Objects, &ShowBarrels::Mission15Objects,
};
// Must keep the same order as kGroups, since reflect pairs the two by position; a swap would put
// one mission's objects under another's name.
constexpr const char* kGroupNames[kBarrelGroups] = {
    "Mission1Objects",  "Mission2Objects",  "Mission3Objects",  "Mission4Objects",  "Mission5Objects",
    "Mission6Objects",  "Mission7Objects",  "Mission8Objects",  "Mission9Objects",  "Mission10Objects",
    "Mission11Objects", "Mission12Objects", "Mission13Objects", "Mission14Objects", "Mission15Objects",
};

}  // namespace

std::vector<ObjectRef>* ShowBarrels::group(int m) {
  // The range is checked before the cast, so index 15 and above, or a negative one, gives null.
  if (m < 0 || m >= kBarrelGroups) return nullptr;
  return &(this->*kGroups[static_cast<std::size_t>(m)]);
}

void ShowBarrels::ShowObjects() {
  // Missions 16 to 18, and any out-of-range value a damaged store holds, have no group.
  std::vector<ObjectRef>* objects = group(store().getInt(keys::kSelectedLevel));
  if (!objects) return;
  // Empty references are skipped.
  for (const ObjectRef& ref : *objects)
    if (SceneObject* o = ref.get()) o->setActive(true);
}

void ShowBarrels::reflect(TypeBuilder<ShowBarrels>& t) {
  for (std::size_t i = 0; i < kGroups.size(); ++i) t.field(kGroupNames[i], kGroups[i]);
  t.op("ShowObjects", &ShowBarrels::ShowObjects);
}

}  // namespace dm
