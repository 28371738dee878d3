/*
 * Turns settings.toml into a Settings value and back. Loading reads the file whole, parses it as
 * TOML and then takes one key at a time: a missing key keeps the value already in Settings, and an
 * unusable one does too but adds a line to a problem list, which the loader logs as warnings. Only
 * a syntax error rejects the whole text. Saving formats every setting with its explanatory remarks
 * into a temporary file and renames that over the real one. The remaining functions copy the
 * player-adjustable part to and from PlayerOptions and work out what battery mode changes.
 */
#include "engine/desktop/settings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include <toml++/toml.h>

#include "engine/core/toml_number.h"
#include "engine/desktop/input_map.h"
#include "engine/log/log.h"

namespace dm::desktop {

namespace {
// Stream formatting keeps messages short: 0.5 shows as 0.5, where std::to_string would give
// 0.500000.
std::string shown(double v) { return (std::ostringstream() << v).str(); }

// Reads one value. Numbers are checked as the file wrote them, before they are narrowed to the
// setting's type, so a width of 4294967616 is refused rather than wrapped to 320; nan and inf
// are never a volume or a sensitivity.
template <class T>
void read(const toml::table& t, std::string_view section, std::string_view key, T& value, T lo, T hi,
          std::vector<std::string>& problems) {
  const toml::node* node = t.at_path(std::string(section) + "." + std::string(key)).node();
  // A key that is absent is no problem: the setting silently keeps what it held.
  if (!node) return;
  const std::string name = std::string(section) + "." + std::string(key);
  const std::string fallback = "; using " + shown(static_cast<double>(value));
  // Each refusal returns before value is assigned, so the number named after "using" is the one
  // that stays in force.
  const auto refuse = [&](const std::string& why) { problems.push_back(name + why + fallback); };
  // bool has to be tested first because it also counts as an integral type and would otherwise be
  // read as a number.
  if constexpr (std::is_same_v<T, bool>) {
    // Only true or false is a yes/no: `vsync = 3` is a mistake, not "on".
    if (!node->is_boolean()) return refuse(" has the wrong type");
    value = *node->value<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    const std::string range = std::to_string(lo) + ".." + std::to_string(hi);
    const auto i = wholeNumber(*node);
    // Separates two mistakes: a float with no whole value, such as 800.5, is quoted back with the
    // allowed range, while a string or a table falls through to the wrong type message.
    if (!i && node->is_floating_point())
      return refuse(" = " + shown(*node->value<double>()) + " is not a whole number in " + range);
    if (!i) return refuse(" has the wrong type");
    // Both ends are allowed. With bounds 0 and 1000, 1000 passes and 1001 is refused, and the
    // comparison comes before the cast so that nothing is narrowed unchecked.
    if (*i < lo || *i > hi) return refuse(" = " + std::to_string(*i) + " is outside " + range);
    value = static_cast<T>(*i);
  } else {
    const auto d = node->value<double>();
    if (!d) return refuse(" has the wrong type");
    // Needed besides the range check: nan compares false with both bounds, so the next line alone
    // would let it through.
    if (!std::isfinite(*d)) return refuse(" = " + shown(*d) + " is not a finite number");
    if (*d < lo || *d > hi) return refuse(" = " + shown(*d) + " is outside " + shown(lo) + ".." + shown(hi));
    value = static_cast<T>(*d);
  }
}

// The keys each section knows; anything else in the file is a typo or an old setting.
struct Section {
  std::string_view name;
  std::initializer_list<std::string_view> keys;
};
// Must be kept in step with the keys parseSettings reads. A key that is read there but not listed
// here would take effect and still be reported as ignored.
const Section kSections[] = {
    {"window", {"width", "height", "fullscreen", "vsync", "fps_cap", "graphics"}},
    {"audio", {"master_volume", "music_volume"}},
    {"mouse", {"sensitivity", "invert"}},
    {"touch", {"controls", "size", "opacity"}},
    {"controls", {"aim", "crouch"}},
    {"accessibility", {"reduce_motion", "text_size"}},
    {"power", {"battery_mode"}},
    {"game", {"gore"}},
    {"aim", {"assist", "auto_fire"}},
};

// Only reports and changes no setting. It looks one level below the root, which is as deep as the
// sections go.
void unknownKeys(const toml::table& t, std::vector<std::string>& problems) {
  for (const auto& [key, node] : t) {
    const std::string_view name = key.str();
    // The keys in this table are input names rather than fixed words, so parseSettings checks them
    // one by one with checkBinding.
    if (name == "bindings") continue;
    const Section* section = nullptr;
    for (const Section& s : kSections)
      if (s.name == name) section = &s;
    const toml::table* inner = node.as_table();
    // A known section name that holds a plain value, such as audio = 3, lands here as well, since
    // there are no keys inside it to read.
    if (!section || !inner) {
      problems.push_back("unknown setting \"" + std::string(name) + "\" is ignored");
      continue;
    }
    for (const auto& [innerKey, innerNode] : *inner) {
      (void)innerNode;
      const std::string_view k = innerKey.str();
      if (std::find(section->keys.begin(), section->keys.end(), k) == section->keys.end())
        problems.push_back("unknown setting " + std::string(name) + "." + std::string(k) + " is ignored");
    }
  }
}
}  // namespace

// Expects s to hold the defaults already, because settings that are missing or refused are left as
// they are and bindings are appended to the list. Returns false only for a syntax error, before s
// is touched; a true result can still come with entries in problems.
bool parseSettings(const std::string& text, Settings& s, std::vector<std::string>& problems) {
  toml::table t;
  try {
    t = toml::parse(text);
  } catch (const toml::parse_error& e) {
    problems.push_back("line " + std::to_string(e.source().begin.line) + ": " + std::string(e.description()));
    return false;
  }
  unknownKeys(t, problems);
  read(t, "window", "width", s.width, 320, 16384, problems);
  read(t, "window", "height", s.height, 240, 16384, problems);
  read(t, "window", "fullscreen", s.fullscreen, false, true, problems);
  read(t, "window", "vsync", s.vsync, false, true, problems);
  read(t, "window", "fps_cap", s.fpsCap, 0, 1000, problems);
  // A value that is not a string gives an empty name and ends in the same message as an unknown
  // word.
  if (const toml::node* n = t.at_path("window.graphics").node()) {
    const auto name = n->value<std::string>();
    if (const auto api = name ? parseGraphics(*name) : std::nullopt) s.graphics = *api;
    else problems.push_back("window.graphics must be \"gl33\" or \"gles30\"; using \"gl33\"");
  }
  // The type is deduced from the setting and both bounds together, so the bounds of a float
  // setting need the f suffix to compile.
  read(t, "audio", "master_volume", s.masterVolume, 0.0f, 1.0f, problems);
  read(t, "mouse", "sensitivity", s.mouseSensitivity, 0.05f, 20.0f, problems);
  read(t, "mouse", "invert", s.invertMouse, false, true, problems);
  read(t, "audio", "music_volume", s.musicVolume, 0.0f, 1.0f, problems);
  read(t, "touch", "size", s.touchSize, PlayerSettings::kMinTouchSize, PlayerSettings::kMaxTouchSize, problems);
  read(t, "touch", "opacity", s.touchOpacity, PlayerSettings::kMinTouchOpacity, PlayerSettings::kMaxTouchOpacity,
       problems);
  // Both keys take the same two words, so one loop fills either flag through its pointer.
  for (auto [key, value] : {std::pair{"aim", &s.toggleAim}, std::pair{"crouch", &s.toggleCrouch}}) {
    const toml::node* n = t.at_path(std::string("controls.") + key).node();
    if (!n) continue;
    const auto v = n->value<std::string>();
    // Comparing an empty optional with a word is false, so a value of the wrong type reaches the
    // message below and *v is read only when there is a string.
    if (v == "hold" || v == "toggle") *value = *v == "toggle";
    else problems.push_back(std::string("controls.") + key + " must be \"hold\" or \"toggle\"; using \"hold\"");
  }
  read(t, "accessibility", "reduce_motion", s.reduceMotion, false, true, problems);
  read(t, "accessibility", "text_size", s.textScale, PlayerSettings::kMinTextScale, PlayerSettings::kMaxTextScale,
       problems);
  read(t, "power", "battery_mode", s.batteryMode, false, true, problems);
  if (const toml::node* n = t.at_path("game.gore").node()) {
    const auto v = n->value<std::string>();
    if (v == "on") s.gore = GoreLevel::On;
    else if (v == "reduced") s.gore = GoreLevel::Reduced;
    else if (v == "off") s.gore = GoreLevel::Off;
    else problems.push_back("game.gore must be \"on\", \"reduced\" or \"off\"; using \"on\"");
  }
  if (const toml::node* n = t.at_path("aim.assist").node()) {
    const auto v = n->value<std::string>();
    // An empty optional is how "auto" is stored, which keeps it distinct from an explicit "off".
    if (v == "auto") s.aimAssist.reset();
    else if (v == "off") s.aimAssist = AimAssist::Off;
    else if (v == "low") s.aimAssist = AimAssist::Low;
    else if (v == "normal") s.aimAssist = AimAssist::Normal;
    else if (v == "strong") s.aimAssist = AimAssist::Strong;
    else problems.push_back("aim.assist must be \"auto\", \"off\", \"low\", \"normal\" or \"strong\"; using \"auto\"");
  }
  if (const toml::node* n = t.at_path("aim.auto_fire").node()) {
    // The type is checked first because this key accepts either a bare true or false or the quoted
    // word "auto".
    if (n->is_boolean()) s.autoFire = *n->value<bool>();
    else if (n->value<std::string>() == "auto") s.autoFire.reset();
    else problems.push_back("aim.auto_fire must be true, false or \"auto\"; using \"auto\"");
  }
  if (const toml::node* n = t.at_path("touch.controls").node()) {
    const auto v = n->value<std::string>();
    if (v == "auto") s.touchControls = TouchControls::Auto;
    else if (v == "always") s.touchControls = TouchControls::Always;
    else if (v == "never") s.touchControls = TouchControls::Never;
    else problems.push_back("touch.controls must be \"auto\", \"always\" or \"never\"; using \"auto\"");
  }
  if (const toml::table* b = t["bindings"].as_table()) {
    for (const auto& [key, node] : *b) {
      const std::string input(key.str());
      const auto control = node.value<std::string>();
      std::string why;
      if (!control) problems.push_back("bindings.\"" + input + "\" must name a control in quotes");
      // A line the game cannot use is left out, so the input keeps its default binding.
      else if (!checkBinding(input, *control, why)) problems.push_back("bindings.\"" + input + "\": " + why + "; skipped");
      else s.bindings.emplace_back(input, *control);
    }
  }
  return true;
}

// The keys and words written here have to be ones parseSettings accepts, since the next start
// reads this text back. The bindings table comes last because every line after its header belongs
// to it.
std::string formatSettings(const Settings& s) {
  std::ostringstream o;
  o << "# Dead Mile settings. Delete this file to get the defaults back.\n\n"
    << "[window]\nwidth = " << s.width << "\nheight = " << s.height
    << "\nfullscreen = " << (s.fullscreen ? "true" : "false") << "\nvsync = " << (s.vsync ? "true" : "false")
    << "\nfps_cap = " << s.fpsCap << "  # 0: no cap beyond vertical sync"
    << "\ngraphics = \"" << graphicsName(s.graphics) << "\"  # \"gl33\": OpenGL 3.3; \"gles30\": OpenGL ES 3.0\n\n"
    << "[audio]\nmaster_volume = " << s.masterVolume << "  # 0..1\nmusic_volume = " << s.musicVolume
    << "  # 0..1\n\n"
    << "[mouse]\nsensitivity = " << s.mouseSensitivity << "\ninvert = " << (s.invertMouse ? "true" : "false")
    << "\n\n[touch]\ncontrols = \""
    << (s.touchControls == TouchControls::Auto ? "auto" : s.touchControls == TouchControls::Always ? "always" : "never")
    << "\"  # auto: shown once the screen is touched\nsize = " << s.touchSize << "  # 0.5..2\nopacity = "
    << s.touchOpacity << "  # 0.1..1\n\n"
    << "[controls]\naim = \"" << (s.toggleAim ? "toggle" : "hold") << "\"  # hold or toggle\ncrouch = \""
    << (s.toggleCrouch ? "toggle" : "hold") << "\"\n\n"
    << "[accessibility]\nreduce_motion = " << (s.reduceMotion ? "true" : "false")
    << "  # no head bob, camera shake or recoil kick\ntext_size = " << s.textScale << "  # 0.75..1.5\n\n"
    << "[power]\nbattery_mode = " << (s.batteryMode ? "true" : "false")
    << "  # a 30 fps cap and a lower render scale\n\n"
    << "[game]\ngore = \"" << (s.gore == GoreLevel::On ? "on" : s.gore == GoreLevel::Reduced ? "reduced" : "off")
    << "\"  # on; reduced: no severed limbs nor bursting heads; off: no blood\n\n"
    << "[aim]\nassist = \"" << (s.aimAssist ? aimAssistName(*s.aimAssist) : "auto")
    << "\"  # off, low, normal or strong; auto: normal when playing by touch, off with mouse and keys\nauto_fire = "
    << (s.autoFire ? (*s.autoFire ? "true" : "false") : "\"auto\"")
    << "  # fire while the crosshair rests on a zombie in range; auto: when playing by touch\n\n"
    << "# Rebind an input to a control, e.g. \"Key:E\" = \"Reload\" or \"Key:Q\" = \"-Horizontal\";\n"
    << "# \"\" unbinds it.\n[bindings]\n";
  // Printing through a one-entry toml::table leaves quoting and escaping to the library; an input
  // such as Key:E contains a colon and cannot be a bare TOML key.
  for (const auto& [input, control] : s.bindings) o << toml::table{{input, control}} << "\n";
  return o.str();
}

// Mirrors applyPlayerOptions below. A field added to one needs adding to the other, or a change
// made by the player is lost on the way back.
PlayerOptions playerOptions(const Settings& s) {
  PlayerOptions o;
  o.masterVolume = s.masterVolume;
  o.musicVolume = s.musicVolume;
  o.mouseSensitivity = s.mouseSensitivity;
  o.invertMouse = s.invertMouse;
  o.touchSize = s.touchSize;
  o.touchOpacity = s.touchOpacity;
  o.toggleAim = s.toggleAim;
  o.toggleCrouch = s.toggleCrouch;
  o.reduceMotion = s.reduceMotion;
  o.textScale = s.textScale;
  o.fullscreen = s.fullscreen;
  o.batteryMode = s.batteryMode;
  o.gore = s.gore;
  o.aimAssistChoice = s.aimAssist;
  o.autoFireChoice = s.autoFire;
  o.keyBindings = s.bindings;
  return o;
}

// Overwrites only what PlayerOptions carries. Window size, vsync, frame cap, graphics choice and
// touch control mode keep the values s already has.
void applyPlayerOptions(const PlayerOptions& o, Settings& s) {
  s.masterVolume = o.masterVolume;
  s.musicVolume = o.musicVolume;
  s.mouseSensitivity = o.mouseSensitivity;
  s.invertMouse = o.invertMouse;
  s.touchSize = o.touchSize;
  s.touchOpacity = o.touchOpacity;
  s.toggleAim = o.toggleAim;
  s.toggleCrouch = o.toggleCrouch;
  s.reduceMotion = o.reduceMotion;
  s.textScale = o.textScale;
  s.fullscreen = o.fullscreen;
  s.batteryMode = o.batteryMode;
  s.gore = o.gore;
  s.aimAssist = o.aimAssistChoice;
  s.autoFire = o.autoFireChoice;
  s.bindings = o.keyBindings;
}

int effectiveFpsCap(const Settings& s) {
  if (!s.batteryMode) return s.fpsCap;
  // A cap of 0 means no cap, so it cannot go through std::min, which would return 0 and leave
  // battery mode uncapped. A player's own cap below the battery limit is kept.
  return s.fpsCap > 0 ? std::min(s.fpsCap, PlayerSettings::kBatteryFps) : PlayerSettings::kBatteryFps;
}

float renderScaleOf(const Settings& s) { return s.batteryMode ? PlayerSettings::kBatteryRenderScale : 1.0f; }

// Always returns usable settings, falling back to the defaults. The optional flag unreadable is
// set when something is there but could not be used, so the caller can tell that apart from a
// first run and avoid overwriting it.
Settings loadSettings(const std::filesystem::path& dataDir, Log& log, bool* unreadable) {
  Settings s;
  if (unreadable) *unreadable = false;
  // With no data folder there is nothing to read or write, and that is not counted as unreadable.
  if (dataDir.empty()) return s;
  const auto file = dataDir / "settings.toml";
  std::error_code statusError;
  const auto status = std::filesystem::status(file, statusError);
  // A folder (or a pipe) by that name opens "fine" and reads as nothing, or blocks: say so, and
  // never save over it.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    log.error("settings: " + file.string() +
              " is not a file; using the defaults (remove or rename it so settings can be kept)");
    if (unreadable) *unreadable = true;
    return s;
  }
  std::ifstream in(file);
  if (!in) {
    std::error_code ec;
    // When no file exists yet, one is written with the defaults, giving the player something to
    // edit.
    if (!std::filesystem::exists(file, ec)) saveSettings(dataDir, s, log);
    else {
      log.error("settings: cannot read " + file.string() + "; using the defaults");
      if (unreadable) *unreadable = true;
    }
    return s;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> problems;
  Settings parsed;
  if (!parseSettings(text.str(), parsed, problems)) {
    // The list is never empty here: a failed parse adds its one entry, with the line number,
    // before returning false.
    log.error("settings: " + file.string() + " " + problems.front() +
              "; using the defaults (fix the file or delete it to start again)");
    if (unreadable) *unreadable = true;
    return s;
  }
  for (const std::string& p : problems) log.warning("settings: " + file.string() + ": " + p);
  return parsed;
}

// Returns true only once the new file is in place; a failed write or rename is logged and leaves
// the existing settings file as it was.
bool saveSettings(const std::filesystem::path& dataDir, const Settings& s, Log& log) {
  if (dataDir.empty()) return false;
  std::error_code ec;
  // The error code is not looked at here, since a folder that could not be made shows up as a
  // failure to write the temporary file.
  std::filesystem::create_directories(dataDir, ec);
  const auto file = dataDir / "settings.toml";
  const auto temp = dataDir / "settings.toml.tmp";
  {
    // The inner block closes the stream before the rename, which needs the text flushed and, on
    // Windows, the file no longer open.
    std::ofstream out(temp, std::ios::trunc);
    out << formatSettings(s);
    if (!out) {
      log.error("settings: cannot write " + temp.string() + "; settings are not kept");
      return false;
    }
  }
  // Replace in one step so a crash mid-write never leaves half a file.
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    log.error("settings: cannot replace " + file.string() + ": " + ec.message());
    return false;
  }
  return true;
}

}  // namespace dm::desktop
