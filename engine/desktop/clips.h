// The placeholder sounds, synthesised at start so the game makes noise before real recordings
// exist: "click" (a button), "shot" (a gunshot), "groan" (a zombie), "snarl" (a zombie's
// lunge), "splat" (a headshot), "beep" (a prompt), "blip" (a voice-like chirp for dialog
// lines), "explosion", the player's footstep loops ("step_walk", "step_run", "step_crouch",
// "step_climb"), "jump", "land" and three hurt cries ("hurt_1" to "hurt_3"). Mono 16-bit at
// 22050 Hz; the same samples every run.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace dm::desktop {

inline constexpr int kClipRate = 22050;

struct PcmClip {
  std::vector<std::int16_t> samples;
  float seconds() const { return static_cast<float>(samples.size()) / kClipRate; }
};

// Names of the placeholder clips, in a fixed order.
const std::vector<std::string_view>& placeholderClipNames();
// Fills `out` for a placeholder name; false for any other name.
bool synthesiseClip(std::string_view name, PcmClip& out);

}  // namespace dm::desktop
