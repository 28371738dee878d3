/*
 * Runs text commands against a world and prints what they answer. run() reads a script line by
 * line and passes each line to execute(), which splits it into words, looks the first one up in
 * the command table and gives the rest to that command's handler. The constructor fills the table,
 * and later addCommand calls extend it or replace entries. Handlers check their arguments before
 * they change the world, and report trouble through a ConsoleResult. Time moves only through
 * stepFrame(), so control changes made by one line take effect once a later line advances a frame.
 * stateHash() stands apart and folds the world into one number for comparing runs.
 */
#include "engine/console/console.h"

#include <cmath>
#include <iomanip>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/console/words.h"
#include "engine/core/world.h"
#include "engine/input/input_trail.h"
#include "engine/media/paintable_picture.h"
#include "engine/media/ui.h"
#include "engine/media/ui_layout.h"
#include "engine/physics/collider.h"

namespace dm {

namespace {

// The most frames one command may run: ten million is over a day and a half of game time at
// 60 frames a second, and a mistyped exponent must not hang a script.
constexpr int kMaxFrames = 10'000'000;

// The commands that drive a named control: each queues its change for the next frame.
struct ControlCommand {
  const char* name;
  const char* usage;
  // Decides both the argument count (two words or one) and whether the second is parsed; when
  // false, apply receives 0 and ignores it.
  bool takesValue;
  void (*apply)(Controls& controls, const std::string& control, float value);
};
// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr. Its entries live as long as the program, which the handlers made from them in
// addBuiltins rely on.
constexpr ControlCommand kControlCommands[] = {
    {"hold", "hold CONTROL", false, [](Controls& c, const std::string& n, float) { c.hold(n); }},
    {"release", "release CONTROL", false, [](Controls& c, const std::string& n, float) { c.release(n); }},
    {"press", "press CONTROL", false, [](Controls& c, const std::string& n, float) { c.press(n); }},
    {"axis", "axis CONTROL VALUE", true, [](Controls& c, const std::string& n, float v) { c.setAxis(n, v); }},
};

// FNV-1a, 64 bits.
struct Hasher {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= p[i];
      // Unsigned arithmetic wraps modulo 2^64. Since each byte is mixed in before the
      // multiplication, the order of the bytes counts as well as their values.
      h *= 1099511628211ull;
    }
  }
  // The zero byte after the text marks where it ends: without it "ab" followed by "c" would hash
  // the same as "a" followed by "bc".
  void text(std::string_view s) {
    bytes(s.data(), s.size());
    bytes("\0", 1);
  }
  // Always feeds eight bytes, in the machine's own byte order, so callers widen smaller values
  // first.
  void number(std::int64_t v) { bytes(&v, sizeof v); }
  // Floats are hashed at a fixed precision, so a run reproduces the same hash wherever the
  // last bits of a long computation may differ.
  void real(float v) { number(static_cast<std::int64_t>(std::llround(static_cast<double>(v) * 1e4))); }
};

}  // namespace

// The order of the calls below is part of the result: moving, adding or dropping one changes the
// hash of every world, so hashes recorded earlier no longer match.
std::uint64_t stateHash(World& world) {
  Hasher h;
  // Where the run stands: the scene, the clocks and the random source.
  const Clock& clock = world.clock();
  h.text(world.sceneName());
  h.number(static_cast<std::int64_t>(clock.frameCount));
  h.number(static_cast<std::int64_t>(clock.physicsStepCount));
  // Goes in rounded to a ten-thousandth: 12.34567 becomes the integer 123457.
  h.real(static_cast<float>(clock.gameTime));
  h.real(world.timeScale());
  h.number(static_cast<std::int64_t>(world.random().fingerprint()));
  // Every object with its flags, transform and what it shows.
  world.forEachObject([&](SceneObject& o) {
    h.text(o.name());
    h.number(o.activeSelf() ? 1 : 0);
    h.number(o.activeInHierarchy() ? 1 : 0);
    const glm::vec3 p = o.localPosition();
    const glm::quat q = o.localRotation();
    const glm::vec3 s = o.localScale();
    // The quaternion goes in component by component, so q and -q, which turn an object the same
    // way, still hash differently.
    for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z}) h.real(v);
    if (const Text* t = o.get<Text>()) h.text(t->text);
  });
  // Painted pictures by their digest (blood holes prove themselves in replays).
  if (const PaintablePictures* pictures = world.findSubsystem<PaintablePictures>())
    for (const PaintablePictures::Entry& e : pictures->entries()) {
      h.text(e.name);
      h.number(static_cast<std::int64_t>(e.picture->digest()));
    }
  for (const Store::Entry& e : world.store().entries()) {
    h.text(e.key);
    if (e.isString)
      h.text(e.text);
    else
      h.number(e.number);
  }
  return h.h;
}

// A frame time that is zero, negative or not a number falls back to 1/60 s. The "seconds" command
// divides by it, so it must stay above zero.
Console::Console(World& world, std::ostream& out, float frameTime)
    : world_(world), out_(&out), frameTime_(frameTime > 0.0f ? frameTime : 1.0f / 60.0f) {
  // The built-in commands go in first, so a game that later adds a command of the same name
  // replaces the built-in one.
  addBuiltins();
}

// Gives the words in order, so setstr KEY "a b" # note becomes three words: setstr, KEY and a b.
// On false, error says why and words may already hold those found before the bad quote.
bool Console::split(std::string_view line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Tested only where a word would start, so a#b stays one word while a #b ends after a.
    if (c == '#') break;
    std::string word;
    if (c == '"') {
      std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) {
        error = "unclosed quote";
        return false;
      }
      // Takes the text between the quotes as it stands, with no escapes. An empty pair of quotes
      // gives an empty word, which still counts as an argument. Scanning resumes right after the
      // closing quote, so "a"b gives two words.
      word = std::string(line.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return true;
}

// Wraps the handler in one that ignores the stream, so the table holds a single handler type and
// execute() has one way to call it.
void Console::addCommand(std::string name, std::string usage, Handler handler) {
  addCommand(std::move(name), std::move(usage),
             [handler = std::move(handler)](const std::vector<std::string>& args, std::ostream&) {
               return handler(args);
             });
}

void Console::addCommand(std::string name, std::string usage, AnsweringHandler handler) {
  // A known name has its usage and handler swapped in place, so names stay unique and the command
  // keeps its position in the "help" list.
  for (Command& c : commands_)
    if (c.name == name) {
      c.usage = std::move(usage);
      c.handler = std::move(handler);
      return;
    }
  commands_.push_back({std::move(name), std::move(usage), std::move(handler)});
}

// The result points into commands_, so it holds only until another command is added. Null means
// the name is unknown; case matters.
const Console::Command* Console::find(std::string_view name) const {
  for (const Command& c : commands_)
    if (c.name == name) return &c;
  return nullptr;
}

void Console::stepFrame() { world_.step(frameTime_); }

ConsoleResult Console::execute(std::string_view line) {
  std::vector<std::string> words;
  std::string error;
  if (!split(line, words, error)) return fail(error);
  if (words.empty()) return {};
  const Command* command = find(words[0]);
  if (!command) return fail("unknown command \"" + words[0] + "\"");
  // The command's own name is dropped, so a[0] in a handler is the first argument.
  std::vector<std::string> args(words.begin() + 1, words.end());
  // The trail is optional. When there is one, it gets the raw line before the handler runs and is
  // told when the handler is done, even if the command failed, so input caused by the command
  // falls between the two calls. Lines that don't split, are empty or name no command never reach
  // it.
  InputTrail* trail = world_.controls().trail();
  if (!trail) return command->handler(args, *out_);
  trail->consoleLineBegins(line);
  ConsoleResult result = command->handler(args, *out_);
  trail->consoleLineEnds();
  return result;
}

int Console::run(std::istream& script, std::ostream& err) {
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    // Counts empty lines and comments too, so the number in an error matches the line in the
    // script file.
    ++number;
    ConsoleResult r = execute(line);
    if (!r.ok) {
      // Pushes out the answers printed so far before the error is written, so they come first when
      // both streams end at the same place.
      out_->flush();
      err << "line " << number << ": " << r.error << "\n";
      return 2;
    }
  }
  return 0;
}

void Console::addBuiltins() {
  // Returns an ok result when the count is exactly n, and the usage text otherwise. This helper
  // and the next are locals of addBuiltins, so the handlers, which outlive it, must capture them
  // by value.
  auto needs = [](const std::vector<std::string>& a, std::size_t n, const char* usage) -> ConsoleResult {
    if (a.size() != n) return fail(std::string("usage: ") + usage);
    return {};
  };
  auto object = [this](const std::string& name, SceneObject*& out) -> ConsoleResult {
    out = namedObject(world_, name);
    if (!out) return fail("no object named \"" + name + "\"");
    return {};
  };

  // A lambda with one parameter can only match the Handler overload of addCommand. These handlers
  // read out_ when they run, so they follow a later setOutput.
  addCommand("scene", "scene [NAME]", [this](const auto& a) {
    if (a.size() > 1) return fail("usage: scene [NAME]");
    if (a.empty()) {
      *out_ << "scene = " << world_.sceneName() << "\n";
      return ConsoleResult{};
    }
    // Checked before loading, so a mistyped name leaves the current scene as it is.
    if (!world_.scenes().find(a[0])) return fail("no scene named \"" + a[0] + "\"");
    world_.loadSceneNow(a[0]);
    stepFrame();
    return ConsoleResult{};
  });
  addCommand("frames", "frames N", [this, needs](const auto& a) {
    if (auto r = needs(a, 1, "frames N"); !r.ok) return r;
    int n = 0;
    // Zero is accepted and advances nothing.
    if (!parseInt(a[0], n) || n < 0) return fail("frames: \"" + a[0] + "\" is not a count of frames");
    if (n > kMaxFrames) return fail("frames: at most " + std::to_string(kMaxFrames) + " at once");
    for (int i = 0; i < n; ++i) stepFrame();
    return ConsoleResult{};
  });
  addCommand("seconds", "seconds S", [this, needs](const auto& a) {
    if (auto r = needs(a, 1, "seconds S"); !r.ok) return r;
    float s = 0.0f;
    if (!parseFloat(a[0], s) || s < 0.0f) return fail("seconds: \"" + a[0] + "\" is not a number of seconds");
    // Whole frames, as many as cover S: rounding keeps 1/60 s frames from adding one too many.
    const double wanted = std::ceil(static_cast<double>(s) / frameTime_ - 1e-6);
    // Compared as a double, before the conversion to an integer, so a huge S is refused here and
    // never overflows the frame count.
    if (wanted > kMaxFrames)
      return fail("seconds: at most " + std::to_string(kMaxFrames) + " frames at once (" +
                  formatFloat(static_cast<float>(kMaxFrames * static_cast<double>(frameTime_))) + " s)");
    // At 1/60 s a frame, 0.02 s is 1.2 frames and runs 2, while 0 s rounds up from just below zero
    // and runs none.
    const long frames = std::lround(wanted);
    for (long i = 0; i < frames; ++i) stepFrame();
    return ConsoleResult{};
  });
  addCommand("timescale", "timescale", [this, needs](const auto& a) {
    if (auto r = needs(a, 0, "timescale"); !r.ok) return r;
    *out_ << "timescale = " << formatFloat(world_.timeScale()) << "\n";
    return ConsoleResult{};
  });
  addCommand("int", "int KEY", [this, needs](const auto& a) {
    if (auto r = needs(a, 1, "int KEY"); !r.ok) return r;
    // An empty key can get this far because a quoted empty word passes the count check.
    if (a[0].empty()) return fail("the key is empty");
    *out_ << a[0] << " = " << world_.store().getInt(a[0]) << "\n";
    return ConsoleResult{};
  });
  addCommand("str", "str KEY", [this, needs](const auto& a) {
    if (auto r = needs(a, 1, "str KEY"); !r.ok) return r;
    if (a[0].empty()) return fail("the key is empty");
    *out_ << a[0] << " = " << world_.store().getString(a[0]) << "\n";
    return ConsoleResult{};
  });
  addCommand("setint", "setint KEY N", [this, needs](const auto& a) {
    if (auto r = needs(a, 2, "setint KEY N"); !r.ok) return r;
    if (a[0].empty()) return fail("the key is empty");
    int v = 0;
    if (!parseInt(a[1], v)) return fail("setint: \"" + a[1] + "\" is not an integer");
    world_.store().setInt(a[0], v);
    return ConsoleResult{};
  });
  addCommand("setstr", "setstr KEY TEXT", [this, needs](const auto& a) {
    if (auto r = needs(a, 2, "setstr KEY TEXT"); !r.ok) return r;
    if (a[0].empty()) return fail("the key is empty");
    world_.store().setString(a[0], a[1]);
    return ConsoleResult{};
  });
  for (const ControlCommand& control : kControlCommands) {
    // Capturing control by reference is sound because it names an entry of the static table, not a
    // copy local to the loop.
    addCommand(control.name, control.usage, [this, needs, &control](const auto& a) {
      if (auto r = needs(a, control.takesValue ? 2 : 1, control.usage); !r.ok) return r;
      float value = 0.0f;
      if (control.takesValue && !parseFloat(a[1], value))
        return fail(std::string(control.name) + ": \"" + a[1] + "\" is not a number");
      control.apply(world_.controls(), a[0], value);
      return ConsoleResult{};
    });
  }
  addCommand("tap", "tap OBJECT", [this, needs, object](const auto& a) {
    if (auto r = needs(a, 1, "tap OBJECT"); !r.ok) return r;
    SceneObject* o = nullptr;
    if (auto r = object(a[0], o); !r.ok) return r;
    Button* b = o->get<Button>();
    // A button takes precedence: an object with both a button and a collider is tapped as a
    // button, and the collider counts only when there is none.
    if (!b && o->get<Collider>()) {
      // A thing in the world (a barrel): a finger on it, as the window's tap through the camera.
      raiseTap(world_, *o);
      return ConsoleResult{};
    }
    if (!b) return fail("\"" + a[0] + "\" has no button or collider");
    // A finger on the middle of the button, on the screen the window would show: a dialog
    // over it takes the tap, as it would take the player's.
    UiLayout layout;
    // Built afresh for each command, since earlier lines may have changed the scene, and always at
    // the reference size, so a script doesn't depend on the real window.
    layout.build(world_, kReferenceScreen);
    const UiReach reach = layout.reach(*b);
    const std::string quoted = "\"" + a[0] + "\"";
    const std::string by = reach.by ? "\"" + reach.by->name() + "\"" : std::string();
    // Cases that stop a finger return an error naming the cause. Only OffCanvas and Reached leave
    // the switch and go on to the press.
    switch (reach.why) {
      case UiReach::Why::Hidden:
        // If the object itself is the inactive one the message says so; otherwise it names the
        // object that hides it.
        return fail(reach.by == o ? quoted + " is inactive" : quoted + " is hidden: " + by + " is inactive");
      case UiReach::Why::Disabled: return fail("the button on " + quoted + " is disabled");
      case UiReach::Why::NotInteractable: return fail("the button on " + quoted + " is not interactable");
      case UiReach::Why::OffScreen: return fail(quoted + " lies off the 1280 x 720 screen");
      case UiReach::Why::Covered: return fail(quoted + " is covered by " + by);
      case UiReach::Why::OffCanvas:  // on no canvas, so nothing covers it
      case UiReach::Why::Reached: break;
    }
    b->press();
    return ConsoleResult{};
  });
  addCommand("click", "click X Y", [this, needs](const auto& a) {
    if (auto r = needs(a, 2, "click X Y"); !r.ok) return r;
    glm::vec2 p;
    // The left and top edges belong to the screen, the right and bottom ones don't: 0 0 is
    // accepted and 1280 720 is refused.
    if (!parseFloat(a[0], p.x) || !parseFloat(a[1], p.y) || p.x < 0.0f || p.y < 0.0f || p.x >= kReferenceScreen.x ||
        p.y >= kReferenceScreen.y)
      return fail("click: X Y must be a point of the 1280 x 720 screen");
    UiLayout layout;
    layout.build(world_, kReferenceScreen);
    UiTarget hit;
    // When the interface has nothing at the point, the game gets it as a fraction of the screen:
    // 640 360 becomes 0.5 0.5. This still counts as success, so a script goes on.
    if (!layout.pressAt(p, hit)) {
      // No button or picture: the press lands on the game, as the window's would.
      world_.controls().tapAt(p / kReferenceScreen);
      *out_ << "click: nothing there\n";
      return ConsoleResult{};
    }
    // Named before the press: what it sets off may remove the object.
    const std::string quoted = "\"" + hit.object->name() + "\"";
    if (Button* b = hit.button.get()) {
      const bool pressed = b->press();
      *out_ << (pressed ? "click: pressed " + quoted : "click: " + quoted + " is not interactable") << "\n";
    } else if (Slider* s = hit.slider.get()) {
      // Moves the slider to where the point lies in its box; the value printed next is read back
      // after the move.
      dragSlider(*s, hit.box, p);
      *out_ << "click: " << quoted << " = " << formatFloat(s->value()) << "\n";
    } else {
      *out_ << "click: " << quoted << " took it\n";
    }
    return ConsoleResult{};
  });
  addCommand("call", "call [OBJECT] TYPE OPERATION [ARG ...]", [this](const auto& a) {
    if (a.size() < 2) return fail("usage: call [OBJECT] TYPE OPERATION [ARG ...]");
    // A first word that is no component type names an object (or a path, "Walker3/Body/Torso"):
    // the operation of that object's component, as many objects carry one of a type.
    std::size_t at = 0;
    Component* c = nullptr;
    // With only two words the first must be a type, as no room is left for an object. With three
    // or more, a component type still wins over an object of the same name.
    if (!findComponentType(a[0]) && a.size() >= 3) {
      SceneObject* o = namedObject(world_, a[0]);
      if (!o) return fail("no object named \"" + a[0] + "\"");
      for (const auto& owned : o->components())
        if (owned->type().name() == a[1]) c = owned.get();
      if (!c) return fail("\"" + a[0] + "\" has no " + a[1]);
      // at is the index of the type word, so the operation is at at + 1 and its argument, if there
      // is one, at at + 2.
      at = 1;
    } else {
      c = world_.findComponentByType(a[0]);
      if (!c) {
        // This second search, which also takes inactive components, only picks the better message;
        // an inactive component isn't called.
        if (world_.findComponentByType(a[0], true)) return fail("no active " + a[0] + " in the scene");
        return fail("no component of type \"" + a[0] + "\" in the scene");
      }
    }
    const std::string& type = a[at];
    const std::string& operation = a[at + 1];
    std::string why;
    const Operation* op = c->type().findOperation(operation, &why);
    if (!op) return fail(why);
    // An operation takes one argument at most, so text with spaces must be quoted. If Door is no
    // component type, "call Door Lock Open 2" has four words and at = 1, which leaves 4 - 2 - 1 =
    // 1 argument.
    const std::size_t want = op->arg == ArgKind::None ? 0 : 1;
    if (a.size() - 2 - at != want)
      return fail(type + "." + operation + " takes " + (want ? "one " : "no ") +
                  (want ? std::string(argKindName(op->arg)) + " argument" : std::string("argument")));
    Value v;
    if (want && !readArgument(world_, op->arg, a[at + 2], v, why)) return fail(why);
    // Created once the checks have passed and kept until the handler returns, so the whole call
    // runs within its lifetime.
    World::Dispatch dispatch(world_);
    if (!c->call(operation, v, why)) return fail(why);
    return ConsoleResult{};
  });
  // Registers further commands through this console's addCommand; they are listed in "help" at
  // this point of the order.
  addFieldCommands(*this);
  addCommand("place", "place OBJECT X Y Z", [this, needs, object](const auto& a) {
    if (auto r = needs(a, 4, "place OBJECT X Y Z"); !r.ok) return r;
    SceneObject* o = nullptr;
    if (auto r = object(a[0], o); !r.ok) return r;
    // Left unset because they are read only after all three have parsed; one bad number means the
    // object doesn't move.
    float x, y, z;
    if (!parseFloat(a[1], x) || !parseFloat(a[2], y) || !parseFloat(a[3], z))
      return fail("place: X Y Z must be numbers");
    o->setPosition({x, y, z});
    return ConsoleResult{};
  });
  addCommand("text", "text OBJECT", [this, needs, object](const auto& a) {
    if (auto r = needs(a, 1, "text OBJECT"); !r.ok) return r;
    SceneObject* o = nullptr;
    if (auto r = object(a[0], o); !r.ok) return r;
    Text* t = o->get<Text>();
    if (!t) return fail("\"" + a[0] + "\" shows no text");
    *out_ << a[0] << ": " << t->text << "\n";
    return ConsoleResult{};
  });
  addCommand("shown", "shown OBJECT", [this, needs, object](const auto& a) {
    if (auto r = needs(a, 1, "shown OBJECT"); !r.ok) return r;
    SceneObject* o = nullptr;
    if (auto r = object(a[0], o); !r.ok) return r;
    *out_ << a[0] << ": " << (o->activeInHierarchy() ? "shown" : "hidden") << "\n";
    return ConsoleResult{};
  });
  addCommand("log", "log", [this, needs](const auto& a) {
    if (auto r = needs(a, 0, "log"); !r.ok) return r;
    for (const LogLine& l : world_.log().takeNew()) *out_ << "[" << logLevelName(l.level) << "] " << l.text << "\n";
    return ConsoleResult{};
  });
  addCommand("sounds", "sounds", [this, needs](const auto& a) {
    if (auto r = needs(a, 0, "sounds"); !r.ok) return r;
    for (const SoundEvent& e : world_.audio().takeNewHistory())
      *out_ << "sound " << e.clip.name << (e.sourceObject.empty() ? "" : " on " + e.sourceObject) << "\n";
    return ConsoleResult{};
  });
  addCommand("opened", "opened", [this, needs](const auto& a) {
    if (auto r = needs(a, 0, "opened"); !r.ok) return r;
    for (const std::string& url : world_.device().openedUrls()) *out_ << "opened " << url << "\n";
    return ConsoleResult{};
  });
  addCommand("hash", "hash", [this, needs](const auto& a) {
    if (auto r = needs(a, 0, "hash"); !r.ok) return r;
    std::ostringstream hex;
    // Padded to 16 digits so hashes line up and compare as text. The separate stream keeps the hex
    // and fill settings from sticking to the console's output.
    hex << std::hex << std::setw(16) << std::setfill('0') << stateHash(world_);
    *out_ << "hash = " << hex.str() << "\n";
    return ConsoleResult{};
  });
  // Reads the table when it runs, so commands added by a game appear too, in the order they were
  // first added. Extra words are ignored.
  addCommand("help", "help", [this](const auto&) {
    for (const Command& c : commands_) *out_ << c.usage << "\n";
    return ConsoleResult{};
  });
}

}  // namespace dm
