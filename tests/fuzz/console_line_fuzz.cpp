// Console lines typed into a running mission: the gameplay scene as the game builds it, fed a
// few lines per input (store keys, controls, taps, operations, frames, scene loads). Whatever
// the lines, the world answers with a result or an error and keeps running.
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "content/content.h"
#include "engine/console/console.h"
#include "engine/core/world.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// Lines per input; enough for "setint", "frames", "hud" to meet in one input.
constexpr int kMaxLines = 8;
// The console allows ten million frames a command; an input asks for a second at most, so a
// run covers many inputs instead of one long wait.
constexpr int kMaxFramesPerLine = 60;
// Building the gameplay scene (its navigation mesh above all) costs far more than running a few
// lines, so a fuzzing run keeps one world for this many inputs; a replay gives every input a
// world of its own, so what it reports reproduces from that input alone.
#ifdef DEADMILE_FUZZING
constexpr int kInputsPerWorld = 500;
#else
constexpr int kInputsPerWorld = 1;
#endif

struct Session {
  std::ostringstream out;
  dm::World world{[] {
    dm::WorldOptions o;
    o.echoLog = false;
    return o;
  }()};
  dm::Console console{world, out};

  Session() {
    dm::content::registerContent(world);
    dm::content::registerConsoleCommands(console);
    world.loadSceneNow("GamePlay");
    console.stepFrame();
  }
};

// frames N and seconds S over the input's budget are left out (the console checks its own,
// far larger limit; the budget only keeps inputs short). Counts the console refuses pass.
bool withinBudget(const std::vector<std::string>& words) {
  // Loading a scene builds its navigation mesh, a hundred times the cost of a line; the loads
  // the mission's own ways out make (Restart, Next_Level) stay in.
  if (!words.empty() && (words[0] == "scene" || words[0] == "mission")) return false;
  if (words.size() < 2) return true;
  const std::string& count = words[1];
  if (words[0] == "frames" && !count.empty() && count.find_first_not_of("0123456789") == std::string::npos)
    return count.size() <= 3 && std::stoi(count) <= kMaxFramesPerLine;
  if (words[0] == "seconds") return !(std::strtod(count.c_str(), nullptr) * 60.0 > kMaxFramesPerLine);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Held by a plain pointer and never destroyed at exit: the engine's own statics may already
  // be gone by then.
  static Session* kept = nullptr;
  static int inputs = 0;
  if (inputs++ % kInputsPerWorld == 0) {
    delete kept;  // the old world goes before the new one is made
    kept = new Session;
  }
  Session& session = *kept;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  std::string error;
  for (int n = 0; n < kMaxLines && !text.empty(); ++n) {
    const std::size_t cut = text.find('\n');
    const std::string_view line = text.substr(0, cut);
    text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
    if (dm::Console::split(line, words, error) && !withinBudget(words)) continue;
    const dm::ConsoleResult result = session.console.execute(line);
    DM_FUZZ_CHECK(result.ok || !result.error.empty());  // a refused line says why
  }
  return 0;
}
