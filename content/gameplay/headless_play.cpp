/*
 * Lets the gameplay scene be driven and checked through the console, and plays its first mission
 * that way. The commands read the world's objects, store, log and audio history and answer with a
 * ConsoleResult, whose error text says why a line failed. Their closures hold references to the
 * console or its world, so both must outlive the registered commands. The demo sends its taps,
 * hits and closing queries through the same console, so registerConsoleCommands has to run first
 * for its `analytics` line to be known.
 */
#include "content/gameplay/headless_play.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "content/ads/ad_commands.h"
#include "content/content.h"
#include "content/gameplay/player_commands.h"
#include "content/ui/ui_kit.h"
#include "engine/console/console.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "frontend/scene_names.h"
#include "mission/spawner.h"
#include "progress/keys.h"

namespace dm::content {

namespace {

ConsoleResult fail(std::string why) { return {false, std::move(why)}; }

// A plain name is tried before a path, so arguments may take either form; the result is null when
// neither finds an object, and callers must test for it.
SceneObject* objectNamed(World& w, const std::string& name) {
  SceneObject* o = w.findAny(name);
  return o ? o : w.findPath(name);
}

// A missing object and one without a Text both give "-", which keeps the HUD line's shape whatever
// the scene holds.
std::string textOf(World& w, const char* name) {
  SceneObject* o = objectNamed(w, name);
  const Text* t = o ? o->get<Text>() : nullptr;
  return t ? t->text : std::string("-");
}

// Which dialogs count as shown rests on findWithTag alone, whereas DialogWatch visits the objects
// and tests activeInHierarchy itself.
std::string shownDialogs(World& w) {
  std::vector<SceneObject*> shown;
  w.findWithTag(ui::kDialogTag, shown);
  std::string list;
  for (const SceneObject* d : shown) list += (list.empty() ? "" : " ") + d->name();
  return list.empty() ? "none" : list;
}

// rfind with position 0 can match only at the start of the line, so this is a prefix test; the
// interstitial line has to match in full.
bool isAnalyticsLine(const std::string& line) {
  return line.rfind("Analytics: ", 0) == 0 || line == "Interstitial requested";
}

// Reports each dialog the moment it comes up (and when it goes), in the scene's order.
class DialogWatch {
 public:
  // Prints changes only. A dialog met for the first time counts as hidden before, so one already
  // up on the first call is reported as shown, and one that is down prints nothing.
  void report(World& w, std::ostream& out, double at) {
    w.forEachObject([&](SceneObject& d) {
      if (!d.hasTag(ui::kDialogTag)) return;
      const bool now = d.activeInHierarchy();
      // This reference points into the seen_ vector, and adding another dialog may move its
      // elements, so it must not be kept beyond this object's turn.
      bool& was = shownBefore(d.name());
      if (now != was) {
        out << "t=" << formatSeconds(at) << "s dialog " << d.name() << (now ? " shown" : " hidden") << "\n";
        was = now;
      }
    });
  }
  static std::string formatSeconds(double s) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", s);
    return buffer;
  }

 private:
  bool& shownBefore(const std::string& name) {
    for (auto& [dialog, shown] : seen_)
      if (dialog == name) return shown;
    return seen_.emplace_back(name, false).second;
  }
  std::vector<std::pair<std::string, bool>> seen_;  // every dialog met so far
};

}  // namespace

// Reads the labels as displayed rather than the mission's own counters, so it shows what the HUD
// has been given so far.
std::string hudLine(World& w) {
  return "kills " + textOf(w, "TotalKilledZombies") + " / " + textOf(w, "TotalZombiesTxt") + " | all " +
         textOf(w, "ZombieCounter") + " | distance " + textOf(w, "DistanceCoveredTxt") + " / " +
         textOf(w, "RequiredDistanceTxt") + " | cash " + textOf(w, "Cash") + " | wave " + textOf(w, "ZombiesKilled") +
         " | clock " + textOf(w, "timer");
}

void registerConsoleCommands(Console& console) {
  World& w = console.world();
  registerAdCommands(console);
  registerPlayerCommands(console);

  console.addCommand("mission", "mission INDEX", [&w, &console](const std::vector<std::string>& a) {
    if (a.size() != 1) return fail("usage: mission INDEX");
    int m = -1;
    try {
      // stoi stops at the first character that is no digit: "3x" gives 3 with one character used
      // out of two, and the length check turns that into -1. Exceptions end up at -1 too, so one
      // range test rejects them all.
      std::size_t used = 0;
      m = std::stoi(a[0], &used);
      if (used != a[0].size()) m = -1;
    } catch (...) {
      m = -1;
    }
    if (m < 0 || m > keys::kLastMission)
      return fail("mission: \"" + a[0] + "\" is no mission index (0 to " + std::to_string(keys::kLastMission) + ")");
    // The selection must be stored before the load, as the scene is set up for the selected
    // mission. The frame stepped afterwards means the next command meets a scene that has already
    // run once.
    w.store().setInt(keys::kSelectedLevel, m);
    w.loadSceneNow(scenes::kGamePlay);
    console.stepFrame();
    return ConsoleResult{};
  });
  console.addCommand("dialogs", "dialogs", [&w](const std::vector<std::string>& a, std::ostream& out) {
    if (!a.empty()) return fail("usage: dialogs");
    out << "dialogs: " << shownDialogs(w) << "\n";
    return ConsoleResult{};
  });
  console.addCommand("hud", "hud", [&w](const std::vector<std::string>& a, std::ostream& out) {
    if (!a.empty()) return fail("usage: hud");
    out << "hud: " << hudLine(w) << "\n";
    return ConsoleResult{};
  });
  // Held by shared pointer so that copies of the command's closure share one count. If three
  // matching lines were printed last time and the log now has five, only the fourth and fifth are
  // printed.
  auto seen = std::make_shared<std::size_t>(0);
  console.addCommand("analytics", "analytics", [&w, seen](const std::vector<std::string>& a, std::ostream& out) {
    if (!a.empty()) return fail("usage: analytics");
    std::size_t n = 0;
    for (const LogLine& l : w.log().lines()) {
      if (!isAnalyticsLine(l.text)) continue;
      if (n++ >= *seen) out << l.text << "\n";
    }
    *seen = n;
    return ConsoleResult{};
  });
  console.addCommand("expect", "expect int|text|shown|hidden|timescale|log|nolog|sound|opened|scene ...",
                     [&w](const std::vector<std::string>& a) -> ConsoleResult {
    if (a.empty()) return fail("usage: expect WHAT ...");
    const std::string& what = a[0];
    // Counts the words after WHAT. A wrong number matches no branch and falls through to the usage
    // error at the end.
    auto args = [&](std::size_t n) { return a.size() == n + 1; };
    if (what == "int" && args(2)) {
      const int got = w.store().getInt(a[1]);
      // Compared as text, so the expected number must be written as to_string writes it: "07" does
      // not match 7.
      if (std::to_string(got) != a[2]) return fail("expected " + a[1] + " = " + a[2] + ", got " + std::to_string(got));
      return {};
    }
    if (what == "text" && args(2)) {
      SceneObject* o = objectNamed(w, a[1]);
      const Text* t = o ? o->get<Text>() : nullptr;
      if (!t) return fail("expect text: \"" + a[1] + "\" shows no text");
      if (t->text != a[2]) return fail("expected " + a[1] + " to show \"" + a[2] + "\", it shows \"" + t->text + "\"");
      return {};
    }
    if ((what == "shown" || what == "hidden") && args(1)) {
      SceneObject* o = objectNamed(w, a[1]);
      // An object that does not exist fails `hidden` as well as `shown`, so a mistyped name cannot
      // pass as a hidden object.
      if (!o) return fail("expect " + what + ": no object named \"" + a[1] + "\"");
      if (o->activeInHierarchy() != (what == "shown")) return fail("expected " + a[1] + " " + what);
      return {};
    }
    if (what == "timescale" && args(1)) {
      float want = 0.0f;
      try {
        want = std::stof(a[1]);
      } catch (...) {
        return fail("expect timescale: \"" + a[1] + "\" is not a number");
      }
      // The tolerance allows for float rounding between the typed number and the scale in force.
      if (std::fabs(w.timeScale() - want) > 1e-4f)
        return fail("expected time scale " + a[1] + ", it is " + std::to_string(w.timeScale()));
      return {};
    }
    if ((what == "log" || what == "nolog") && args(1)) {
      // One comparison serves both words: a line that is found fails `nolog`, one that is not
      // found fails `log`.
      if (w.log().contains(a[1]) != (what == "log"))
        return fail(what == "log" ? "no log line contains \"" + a[1] + "\"" : "a log line contains \"" + a[1] + "\"");
      return {};
    }
    if (what == "sound" && args(1)) {
      // Searches the history for an exact clip name, so a sound played well before this command
      // still counts.
      for (const SoundEvent& e : w.audio().history())
        if (e.clip.name == a[1]) return {};
      return fail("no sound \"" + a[1] + "\" has been played");
    }
    if (what == "scene" && args(1)) {
      if (w.sceneName() != a[1]) return fail("expected the scene \"" + a[1] + "\", it is \"" + w.sceneName() + "\"");
      return {};
    }
    if (what == "opened" && args(1)) {
      for (const std::string& url : w.device().openedUrls())
        if (url == a[1]) return {};
      return fail("\"" + a[1] + "\" has not been opened");
    }
    return fail("usage: expect int KEY N | text OBJECT TEXT | shown OBJECT | hidden OBJECT | timescale X | "
                "log TEXT | nolog TEXT | sound NAME | opened URL | scene NAME");
  });
}

// The demo's shots: how far it reaches (metres) and what a bullet takes off.
constexpr float kDemoRange = 25.0f;
// With the built-in table the first mission's zombies have 60 to 90 health, so two shots, 90 in
// all, match the toughest.
constexpr int kDemoDamage = 45;

int runMissionDemo(World& w, Console& console) {
  std::ostream& out = console.out();
  // Turns seconds into frames: a frame time of 1/60 gives 60. The floor of 1 keeps the divisions
  // by it below defined when frames last longer than two seconds.
  const int perSecond = std::max(1, static_cast<int>(std::lround(1.0 / console.frameTime())));
  // Echoes each command and prints its error, but a failed line neither stops the demo nor changes
  // its result.
  auto run = [&](const std::string& line) {
    out << "> " << line << "\n";
    const ConsoleResult r = console.execute(line);
    if (!r.ok) out << "  " << r.error << "\n";
  };

  out << "Mission 1, played headless: two zombies to kill. The guns are not in the game yet, so the demo\n"
         "shoots through the console as a bullet does: the zombie's agent takes the damage, then its head\n"
         "zone hears of the hit. The wave's end asks for the judgement.\n";
  w.store().setInt(keys::kSelectedLevel, 0);
  w.loadSceneNow(scenes::kGamePlay);
  DialogWatch watch;
  int frame = 0;
  int completeAt = -1;
  bool waveTold = false;
  const int lastFrame = 60 * perSecond;  // the demo never runs longer than this
  while (frame < lastFrame) {
    console.stepFrame();
    ++frame;
    const double at = static_cast<double>(frame) / perSecond;
    watch.report(w, out, at);
    if (frame % perSecond == 0) out << "t=" << DialogWatch::formatSeconds(at) << "s " << hudLine(w) << "\n";

    if (frame == 1 * perSecond) run("tap ObjectiveDGStart");
    Spawner* spawner = w.findComponent<Spawner>();
    // The flag keeps the listeners from being added again on every frame, which would print each
    // message many times.
    if (spawner && !waveTold) {
      waveTold = true;
      spawner->WaveStarts.add([&out] { out << "  the wave starts\n"; });
      spawner->WaveComplete.add([&out] { out << "  the wave is over\n"; });
    }
    // Twice a second, a shot at the head of the first zombie in play within range.
    if (spawner && frame % (perSecond / 2) == 0) {
      const SceneObject* player = w.findWithTag("Player");
      for (const ObjectRef& z : spawner->TargetsList) {
        const SceneObject* zombie = z.get();
        // Passes over references whose object is gone and zombies out of range, so the shot goes
        // to the first in list order, not the nearest.
        if (!zombie || !player || glm::distance(zombie->position(), player->position()) > kDemoRange) continue;
        run("call " + zombie->name() + " AiAgent Damage " + std::to_string(kDemoDamage));
        run("call " + zombie->name() + "/Head HitEffect GotHit");
        // One zombie per shot. Leaving here also means the loop does not step on through
        // TargetsList after the calls, should they have changed it.
        break;
      }
    }
    const SceneObject* complete = w.findAny("LevelCompleteDG");
    // Keeps the first frame the dialog is up; the demo then plays one more second, so at 60 frames
    // a second frame 900 leads to a stop at 960.
    if (completeAt < 0 && complete && complete->activeInHierarchy()) completeAt = frame;
    if (completeAt >= 0 && frame >= completeAt + perSecond) break;
  }
  run("timescale");
  run("int Stars2Level0");
  run("int UnlockedLevel");
  run("int Cash");
  run("analytics");
  run("sounds");
  run("hash");
  out.flush();
  // Zero means the completion dialog came up; running into the time limit without it gives 1.
  return completeAt >= 0 ? 0 : 1;
}

}  // namespace dm::content
