// An audio clip as the game sees it: a name (the sound file or synthesised sound the back end
// plays) and its length in seconds.
#pragma once

#include <string>

namespace dm {

struct AudioClip {
  std::string name;
  float length = 0.0f;
  bool valid() const { return !name.empty(); }
};

}  // namespace dm
