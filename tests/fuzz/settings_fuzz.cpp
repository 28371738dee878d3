// settings.toml text as a player (or a broken disk) might leave it. Whatever the text, the
// parse ends with every setting inside its range, and what the game would write back reads
// the same again without a complaint.
#include <cmath>
#include <string>
#include <vector>

#include "engine/desktop/settings.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

using dm::desktop::Settings;

bool inRange(const Settings& s) {
  return s.width >= 320 && s.width <= 16384 && s.height >= 240 && s.height <= 16384 && s.fpsCap >= 0 &&
         s.fpsCap <= 1000 && std::isfinite(s.masterVolume) && s.masterVolume >= 0.0f && s.masterVolume <= 1.0f &&
         std::isfinite(s.mouseSensitivity) && s.mouseSensitivity >= 0.05f && s.mouseSensitivity <= 20.0f;
}

// The file keeps six significant digits of a float, so those may move in the last place.
bool close(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::fmax(1.0f, std::fabs(a)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Settings s;
  std::vector<std::string> problems;
  if (!dm::desktop::parseSettings(text, s, problems)) {
    DM_FUZZ_CHECK(!problems.empty());  // a file that is not TOML is always explained
    return 0;
  }
  DM_FUZZ_CHECK(inRange(s));

  Settings again;
  std::vector<std::string> again_problems;
  DM_FUZZ_CHECK(dm::desktop::parseSettings(dm::desktop::formatSettings(s), again, again_problems));
  DM_FUZZ_CHECK(again_problems.empty());
  DM_FUZZ_CHECK(again.width == s.width && again.height == s.height && again.fullscreen == s.fullscreen &&
                again.vsync == s.vsync && again.fpsCap == s.fpsCap && again.invertMouse == s.invertMouse &&
                again.touchControls == s.touchControls && again.bindings == s.bindings);
  DM_FUZZ_CHECK(close(again.masterVolume, s.masterVolume) && close(again.mouseSensitivity, s.mouseSensitivity));
  return 0;
}
