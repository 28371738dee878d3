// Sound: on the background-music object (tagged "sound"); keeps it alive across scene changes,
// so the music plays on from screen to screen. Its source follows the player's music volume.
#pragma once

#include "engine/core/component.h"

namespace dm {

class Sound : public Component {
  DM_COMPONENT(Sound)
 public:
  void onStart() override;
  void onFrame() override;
};

}  // namespace dm
