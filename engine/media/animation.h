// Animation state: an animation player (named clips with lengths, played by name, with a
// default clip and a speed) and an animator's parameters (bools, and floats that may be damped
// toward a target). The window may pose models from them; the game only needs their timing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace dm {

struct AnimationClip {
  std::string name;
  float length = 0.0f;  // seconds at speed 1
  bool loop = false;
};

class AnimationPlayer : public Component {
  DM_COMPONENT(AnimationPlayer)
 public:
  std::vector<AnimationClip> clips;
  std::string defaultClip;
  bool playOnStart = false;
  float speed = 1.0f;

  // Plays the named clip from its start (the default clip when the name is empty). Returns
  // false, and logs once, for a clip this player does not have.
  bool play(std::string_view name = {});
  void stop();
  bool isPlaying() const { return playing_; }
  bool isPlaying(std::string_view name) const { return playing_ && current_ == name; }
  const std::string& current() const { return current_; }
  float time() const { return time_; }
  const AnimationClip* find(std::string_view name) const;

  void onStart() override;
  void onFrame() override;

 private:
  std::string current_;
  float time_ = 0.0f;
  bool playing_ = false;
};

class Animator : public Component {
  DM_COMPONENT(Animator)
 public:
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  void setFloat(std::string_view name, float value);
  // Moves the parameter toward `value` as a damped spring over about `dampTime` seconds,
  // advanced by `deltaTime`.
  void setFloat(std::string_view name, float value, float dampTime, float deltaTime);
  float getFloat(std::string_view name) const;
  void setTrigger(std::string_view name) { setBool(name, true); }

 private:
  struct Param {
    std::string name;
    bool b = false;
    float f = 0.0f;
    float velocity = 0.0f;
  };
  Param& param(std::string_view name);
  const Param* find(std::string_view name) const;
  std::vector<Param> params_;
};

}  // namespace dm
