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
}  // namespace

const std::vector<std::string_view>& placeholderClipNames() {
  static const std::vector<std::string_view> names = {"click", "shot", "groan", "beep", "blip", "explosion"};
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
  if (name == "explosion") {
    Resonator rumble(90.0f, 160.0f), roar(600.0f, 900.0f);
    render(out, 1.6f, 1.0f, [&](float t, int) {
      const float n = noise.next();
      return (rumble(n) * 4.0f + roar(n) * std::exp(-t * 6.0f)) * std::min(t * 300.0f, 1.0f) * std::exp(-t * 2.2f);
    });
    return true;
  }
  return false;
}

}  // namespace dm::desktop
