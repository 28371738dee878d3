// AutoMovement: walks the player to a destination on the navigation mesh with a voice clip and
// footsteps, holding the view still (PlayerTurn off) until arrival, then fires
// OnReachingDestination. Answers MoveTowardPos, bound in the scene.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/media/audio_clip.h"

namespace dm {

class AudioSource;
class NavAgent;

class AutoMovement : public Component {
  DM_COMPONENT(AutoMovement)
 public:
  Event OnReachingDestination;
  ObjectRef footsteps;
  Ref<AudioSource> audios;
  std::vector<AudioClip> GoGo;  // one is picked per walk
  Ref<NavAgent> agent;

  void MoveTowardPos(SceneObject* newDestinatin);
  bool isWalking() const { return walking; }

  void onFrame() override;

  static void reflect(TypeBuilder<AutoMovement>& t);

 private:
  void setTurning(bool on);
  bool walking = false;
};

}  // namespace dm
