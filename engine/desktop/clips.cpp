#include "engine/desktop/clips.h"

#include <algorithm>
#include <cmath>

namespace dm::desktop {

namespace {
constexpr float kTwoPi = 6.28318530718f;

// A fixed noise source: the same hiss every run and on every machine.
struct Noise {
  std::uint32_t state = 0x12345678u;
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state & 0xffff) / 32767.5f - 1.0f;
  }
};

// A two-pole resonator: gives noise or a pulse train a pitch-like colour (formants, bodies).
struct Resonator {
  float a1, a2, gain, y1 = 0.0f, y2 = 0.0f;
  Resonator(float hz, float bandwidth) {
    const float r = std::exp(-kTwoPi * bandwidth / kClipRate);
    a1 = 2.0f * r * std::cos(kTwoPi * hz / kClipRate);
    a2 = -r * r;
    gain = 1.0f - r;
  }
  float operator()(float x) {
    const float y = gain * x + a1 * y1 + a2 * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

template <class F>
void render(PcmClip& out, float seconds, float peak, F sample) {
  const int n = static_cast<int>(seconds * kClipRate);
  std::vector<float> buffer(static_cast<std::size_t>(n));
  float maxAbs = 1e-6f;
  for (int i = 0; i < n; ++i) {
    buffer[static_cast<std::size_t>(i)] = sample(static_cast<float>(i) / kClipRate, i);
    maxAbs = std::max(maxAbs, std::abs(buffer[static_cast<std::size_t>(i)]));
  }
  // Normalise so every placeholder peaks at its chosen loudness, whatever the recipe's gain.
  out.samples.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float v = buffer[static_cast<std::size_t>(i)] / maxAbs * peak;
    out.samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
  }
}
// A footstep loop: two footfalls in `seconds`, each a dull thud under a gritty scuff;
// `bright` lifts the scuff's colour (a metal rung rings higher than a pavement).
void footsteps(PcmClip& out, float seconds, float peak, float bright) {
  Noise noise;
  Resonator scuff(900.0f + 1800.0f * bright, 700.0f), thud(110.0f, 60.0f);
  render(out, seconds, peak, [&](float t, int) {
    const float half = seconds * 0.5f;
    const float since = t < half ? t : t - half;
    const float n = noise.next();
    return (thud(n) * 6.0f + scuff(n) * 0.6f) * std::exp(-since * 28.0f);
  });
}

// A short voiced grunt through two throat formants: the player hurt or straining.
void grunt(PcmClip& out, float seconds, float pitch, float slide) {
  Noise noise;
  Resonator f1(600.0f, 140.0f), f2(1300.0f, 220.0f);
  float phase = 0.0f;
  render(out, seconds, 0.55f, [&](float t, int) {
    phase += (pitch - slide * t) / kClipRate;
    const float saw = 2.0f * (phase - std::floor(phase)) - 1.0f;
    const float env = std::min(t * 40.0f, 1.0f) * std::exp(-t * 5.0f);
    return (f1(saw) + 0.5f * f2(saw) + 0.05f * noise.next()) * env;
  });
}
}  // namespace

const std::vector<std::string_view>& placeholderClipNames() {
  static const std::vector<std::string_view> names = {"click",     "shot",       "groan",      "snarl",    "splat",
                                                      "beep",      "blip",       "explosion",  "step_walk", "step_run",
                                                      "step_crouch", "step_climb", "jump",      "land",     "hurt_1",
                                                      "hurt_2",    "hurt_3",     "menu_music"};
  return names;
}

bool synthesiseClip(std::string_view name, PcmClip& out) {
  Noise noise;
  if (name == "click") {
    Resonator body(2500.0f, 600.0f);
    render(out, 0.03f, 0.5f, [&](float t, int) { return body(noise.next()) * std::exp(-t * 250.0f); });
    return true;
  }
  if (name == "shot") {
    // A crack of bright noise over a short low thump.
    Resonator crack(1800.0f, 2500.0f);
    render(out, 0.35f, 0.9f, [&](float t, int) {
      const float thump = std::sin(kTwoPi * (70.0f - 40.0f * t) * t) * std::exp(-t * 18.0f);
      return crack(noise.next()) * std::exp(-t * 30.0f) * 3.0f + thump;
    });
    return true;
  }
  if (name == "groan") {
    // A low buzzing voice sliding down, with a slow wobble, through two throat formants.
    Resonator f1(450.0f, 120.0f), f2(1100.0f, 200.0f);
    float phase = 0.0f;
    render(out, 1.3f, 0.6f, [&](float t, int) {
      const float pitch = 95.0f - 20.0f * t + 6.0f * std::sin(kTwoPi * 4.5f * t);
      phase += pitch / kClipRate;
      const float saw = 2.0f * (phase - std::floor(phase)) - 1.0f;
      const float env = std::min(t * 6.0f, 1.0f) * std::exp(-t * 1.2f);
      return (f1(saw) + 0.6f * f2(saw) + 0.02f * noise.next()) * env;
    });
    return true;
  }
  if (name == "snarl") {
    // A zombie lunging: a short rasp rising in pitch, harsher than the groan.
    Resonator f1(650.0f, 220.0f), f2(1500.0f, 400.0f);
    float phase = 0.0f;
    render(out, 0.55f, 0.75f, [&](float t, int) {
      phase += (120.0f + 90.0f * t) / kClipRate;
      const float saw = 2.0f * (phase - std::floor(phase)) - 1.0f;
      const float env = std::min(t * 25.0f, 1.0f) * std::exp(-t * 4.0f);
      return (f1(saw) + 0.8f * f2(saw) + 0.35f * noise.next()) * env;
    });
    return true;
  }
  if (name == "splat") {
    // A headshot: a wet burst of low noise.
    Resonator wet(380.0f, 500.0f);
    render(out, 0.3f, 0.8f, [&](float t, int) { return wet(noise.next()) * std::exp(-t * 14.0f); });
    return true;
  }
  if (name == "beep") {
    render(out, 0.15f, 0.4f, [](float t, int) {
      const float env = std::min(t * 200.0f, 1.0f) * std::min((0.15f - t) * 200.0f, 1.0f);
      return std::sin(kTwoPi * 880.0f * t) * env;
    });
    return true;
  }
  if (name == "blip") {
    // A pulse train through vowel-like formants, rising a little: reads as a short syllable.
    Resonator f1(700.0f, 90.0f), f2(1250.0f, 110.0f);
    float phase = 0.0f;
    render(out, 0.12f, 0.45f, [&](float t, int) {
      phase += (180.0f + 200.0f * t) / kClipRate;
      const float pulse = phase - std::floor(phase) < 0.1f ? 1.0f : 0.0f;
      const float env = std::sin(3.14159265f * t / 0.12f);
      return (f1(pulse) + 0.7f * f2(pulse)) * env;
    });
    return true;
  }
  if (name == "menu_music") {
    // The menus' drone: a low minor chord swelling once under wind, 2.4 seconds a loop; the
    // fade at each end keeps the seam from clicking.
    constexpr float kLoop = 2.4f;
    Resonator wind(400.0f, 300.0f);
    render(out, kLoop, 0.35f, [&](float t, int) {
      const float swell = 0.6f + 0.4f * std::sin(kTwoPi * t / kLoop);
      float chord = 0.0f;
      for (float f : {55.0f, 65.41f, 82.41f}) chord += std::sin(kTwoPi * f * t) + 0.3f * std::sin(kTwoPi * 2.0f * f * t);
      const float fade = std::min({t * 8.0f, (kLoop - t) * 8.0f, 1.0f});
      return (chord * 0.3f * swell + wind(noise.next()) * 0.5f * (0.5f - 0.5f * std::cos(kTwoPi * t / kLoop))) * fade;
    });
    return true;
  }
  if (name == "explosion") {
    Resonator rumble(90.0f, 160.0f), roar(600.0f, 900.0f);
    render(out, 1.6f, 1.0f, [&](float t, int) {
      const float n = noise.next();
      return (rumble(n) * 4.0f + roar(n) * std::exp(-t * 6.0f)) * std::min(t * 300.0f, 1.0f) * std::exp(-t * 2.2f);
    });
    return true;
  }
  if (name == "step_walk") return footsteps(out, 0.9f, 0.35f, 0.2f), true;
  if (name == "step_run") return footsteps(out, 0.6f, 0.45f, 0.3f), true;
  if (name == "step_crouch") return footsteps(out, 1.4f, 0.3f, 0.1f), true;
  if (name == "step_climb") return footsteps(out, 1.0f, 0.35f, 1.0f), true;
  if (name == "jump") return grunt(out, 0.25f, 170.0f, 60.0f), true;
  if (name == "land") return footsteps(out, 0.3f, 0.5f, 0.0f), true;
  if (name == "hurt_1") return grunt(out, 0.45f, 150.0f, 80.0f), true;
  if (name == "hurt_2") return grunt(out, 0.55f, 125.0f, 40.0f), true;
  if (name == "hurt_3") return grunt(out, 0.4f, 180.0f, 120.0f), true;
  return false;
}

}  // namespace dm::desktop
