/*
 * Advances clip time and stores animator parameters; no pose is computed here. play() selects a
 * clip and rewinds it, then onFrame() adds scaled frame time until the clip wraps or ends.
 * Parameters are created on first write, while reading an unknown name gives false or 0.
 */
#include "engine/media/animation.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"

namespace dm {

const AnimationClip* AnimationPlayer::find(std::string_view name) const {
  for (const AnimationClip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

bool AnimationPlayer::play(std::string_view name) {
  const std::string_view wanted = name.empty() ? std::string_view(defaultClip) : name;
  // Fails before any state changes, so a clip already playing carries on.
  if (!find(wanted)) {
    world().errorOnce("anim:" + object().name() + "/" + std::string(wanted),
                      "animation player on \"" + object().name() + "\" has no clip \"" +
                          std::string(wanted) + "\"; add it to the player's clips");
    return false;
  }
  current_ = std::string(wanted);
  time_ = 0.0f;
  playing_ = true;
  return true;
}

void AnimationPlayer::stop() {
  playing_ = false;
  time_ = 0.0f;
}

void AnimationPlayer::onStart() {
  if (playOnStart && !defaultClip.empty()) play();
}

void AnimationPlayer::onFrame() {
  if (!playing_) return;
  const AnimationClip* clip = find(current_);
  // The public clip list may have changed since play(); a missing clip ends playback.
  if (!clip) {
    playing_ = false;
    return;
  }
  time_ += clock().frameTime * speed;
  if (time_ >= clip->length) {
    // At length 1, time 2.3 wraps to 0.3, keeping the overshoot. Zero length would loop forever,
    // so it ends like a one-shot.
    if (clip->loop && clip->length > 0.0f) {
      while (time_ >= clip->length) time_ -= clip->length;
    } else {
      time_ = clip->length;
      playing_ = false;
    }
  }
}

Animator::Param& Animator::param(std::string_view name) {
  for (Param& p : params_)
    if (p.name == name) return p;
  // Growing the vector can invalidate references returned earlier.
  params_.push_back({std::string(name)});
  return params_.back();
}

const Animator::Param* Animator::find(std::string_view name) const {
  for (const Param& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

void Animator::setBool(std::string_view name, bool value) { param(name).b = value; }
bool Animator::getBool(std::string_view name) const {
  const Param* p = find(name);
  return p && p->b;
}
void Animator::setFloat(std::string_view name, float value) {
  Param& p = param(name);
  p.f = value;
  // Clears leftover spring speed so a later damped set starts from rest.
  p.velocity = 0.0f;
}
void Animator::setFloat(std::string_view name, float value, float dampTime, float deltaTime) {
  Param& p = param(name);
  p.f = math::smoothDamp(p.f, value, p.velocity, dampTime, deltaTime);
}
float Animator::getFloat(std::string_view name) const {
  const Param* p = find(name);
  return p ? p->f : 0.0f;
}

}  // namespace dm
