/*
 * Shows and edits the player's settings by option name. Two tables tie names to members of
 * PlayerOptions, one for stepped numbers and one for on/off choices, while gore and aim assist are
 * handled apart because they have more than two settings. Each edit copies the current options,
 * alters one member, hands the whole copy to settings().change and redraws through refresh.
 * onFrame redraws too when the settings' revisions or the control being listened for differ from
 * what refresh last recorded.
 */
#include "frontend/options_menu.h"

#include <cmath>
#include <cstdio>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/player_settings.h"
#include "engine/media/ui.h"

namespace dm {

namespace {

// One steppable option. The member pointer lets step and optionText share one path for all of
// them, so a new number needs a row here and its name in kOptionNames.
struct Figure {
  const char* name;
  float PlayerOptions::*member;
  float step;  // one press of - or +
};
// Volumes and opacity in tenths, sizes in quarters, sensitivity in tenths.
const Figure kFigures[] = {
    {"masterVolume", &PlayerOptions::masterVolume, 0.1f},  {"musicVolume", &PlayerOptions::musicVolume, 0.1f},
    {"mouseSensitivity", &PlayerOptions::mouseSensitivity, 0.1f}, {"touchSize", &PlayerOptions::touchSize, 0.25f},
    {"touchOpacity", &PlayerOptions::touchOpacity, 0.1f}, {"textScale", &PlayerOptions::textScale, 0.25f},
};

// One two-way option, with the words shown for true and false: toggleAim reads TOGGLE when true
// and HOLD when false.
struct Switch {
  const char* name;
  bool PlayerOptions::*member;
  const char* on;
  const char* off;
};
const Switch kSwitches[] = {
    {"invertMouse", &PlayerOptions::invertMouse, "ON", "OFF"},
    {"toggleAim", &PlayerOptions::toggleAim, "TOGGLE", "HOLD"},
    {"toggleCrouch", &PlayerOptions::toggleCrouch, "TOGGLE", "HOLD"},
    {"reduceMotion", &PlayerOptions::reduceMotion, "ON", "OFF"},
    {"fullscreen", &PlayerOptions::fullscreen, "ON", "OFF"},
    {"batteryMode", &PlayerOptions::batteryMode, "ON", "OFF"},
    {"autoFire", &PlayerOptions::autoFire, "ON", "OFF"},
};

const Figure* figureNamed(const std::string& name) {
  for (const Figure& f : kFigures)
    if (name == f.name) return &f;
  return nullptr;
}
const Switch* switchNamed(const std::string& name) {
  for (const Switch& s : kSwitches)
    if (name == s.name) return &s;
  return nullptr;
}

// What a rebinding shows: "Key:Left Shift" reads "LEFT SHIFT", "Mouse:Left" "MOUSE LEFT".
std::string keyLabel(const std::string& key) {
  const std::size_t colon = key.find(':');
  std::string shown = colon == std::string::npos ? key : key.substr(colon + 1);
  if (key.starts_with("Mouse:")) shown = "Mouse " + shown;
  for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A key with nothing left to show, such as an empty one or "Key:" alone, reads as a dash rather
  // than a blank.
  return shown.empty() ? "-" : shown;
}

}  // namespace

// Gore has three settings and aim assist four: each press of its button goes on to the next.
constexpr const char* kGore = "gore";
// Kept out of both tables, since neither a float nor a bool member fits. Each function that takes
// an option name must test for these two before looking in the tables.
constexpr const char* kAimAssist = "aimAssist";

// False covers unknown names as well as figures, so it does not prove that a name can be stepped.
bool optionIsSwitch(const std::string& option) {
  return option == kGore || option == kAimAssist || switchNamed(option) != nullptr;
}

std::string optionText(const PlayerOptions& o, const std::string& option) {
  if (option == kGore) return o.gore == GoreLevel::On ? "ON" : o.gore == GoreLevel::Reduced ? "REDUCED" : "OFF";
  if (option == kAimAssist) {
    std::string shown = aimAssistName(o.aimAssist);
    for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return shown;
  }
  // The arrow binds tighter than the member-pointer operator, so s->member is picked first and
  // then read from o.
  if (const Switch* s = switchNamed(option)) return o.*s->member ? s->on : s->off;
  const Figure* f = figureNamed(option);
  if (!f) return {};
  // Volumes and opacity are shown as rounded percentages, the rest as factors with two decimals:
  // 0.8 reads "80%" and 1.25 reads "1.25x".
  const float v = o.*f->member;
  char buffer[16];
  if (option == "masterVolume" || option == "musicVolume" || option == "touchOpacity")
    std::snprintf(buffer, sizeof buffer, "%d%%", static_cast<int>(std::lround(v * 100.0f)));
  else
    std::snprintf(buffer, sizeof buffer, "%.2fx", static_cast<double>(v));
  return buffer;
}

void OptionsMenu::Open() {
  if (SceneObject* p = Panel.get()) p->setActive(true);
  refresh();
}

void OptionsMenu::Close() {
  // Passes an empty control before hiding the panel, so that a rebind begun with Rebind is not
  // left waiting behind a closed screen.
  world().settings().listenFor({});
  if (SceneObject* p = Panel.get()) p->setActive(false);
}

void OptionsMenu::step(const std::string& option, int direction) {
  const Figure* f = figureNamed(option);
  if (!f) {
    world().log().warning("OptionsMenu: no figure \"" + option + "\" to change");
    return;
  }
  PlayerOptions next = world().settings().get();
  // Rounded to the step, so ten presses up and ten down land where they began.
  const float raw = next.*f->member + static_cast<float>(direction) * f->step;
  // A value off the grid joins it at the first press: a volume of 0.33 stepped up gives 0.43,
  // which is 4.3 steps, rounds to 4 and is kept as 0.4.
  next.*f->member = std::round(raw / f->step) * f->step;
  world().settings().change(next);
  refresh();
}

void OptionsMenu::Increase(const std::string& option) { step(option, +1); }
void OptionsMenu::Decrease(const std::string& option) { step(option, -1); }

void OptionsMenu::Toggle(const std::string& option) {
  if (option == kGore) {
    PlayerOptions next = world().settings().get();
    // Goes from On to Reduced to Off and back to On.
    next.gore = next.gore == GoreLevel::On ? GoreLevel::Reduced : next.gore == GoreLevel::Reduced ? GoreLevel::Off
                                                                                                 : GoreLevel::On;
    world().settings().change(next);
    refresh();
    return;
  }
  if (option == kAimAssist) {
    PlayerOptions next = world().settings().get();
    // The 4 must match the number of aim assist settings, numbered from 0 without gaps: 3 plus 1
    // wraps to 0.
    next.aimAssist = static_cast<AimAssist>((static_cast<int>(next.aimAssist) + 1) % 4);
    world().settings().change(next);
    refresh();
    return;
  }
  const Switch* s = switchNamed(option);
  if (!s) {
    world().log().warning("OptionsMenu: no switch \"" + option + "\" to toggle");
    return;
  }
  PlayerOptions next = world().settings().get();
  next.*s->member = !(next.*s->member);
  world().settings().change(next);
  refresh();
}

void OptionsMenu::Rebind(const std::string& control) {
  world().settings().listenFor(control);
  refresh();
}

void OptionsMenu::onFrame() {
  const PlayerSettings& s = world().settings();
  // Catches changes that did not come through this screen's own buttons, such as a key arriving
  // for a rebind. The header starts both revisions at the highest 64-bit value, so the first frame
  // normally draws.
  if (s.revision() != shownRevision_ || s.keysRevision() != shownKeysRevision_ || s.listening() != shownListening_)
    refresh();
}

void OptionsMenu::refresh() {
  const PlayerSettings& s = world().settings();
  // Records what is about to be drawn; without this onFrame would redraw every frame.
  shownRevision_ = s.revision();
  shownKeysRevision_ = s.keysRevision();
  shownListening_ = s.listening();
  // Texts pair with options by position alone, so values must follow kOptionNames' order. Stopping
  // at the shorter list lets a screen carry fewer texts, and unset ones are skipped.
  for (std::size_t i = 0; i < values.size() && i < std::size(kOptionNames); ++i)
    if (Text* t = values[i].get()) t->text = optionText(s.get(), kOptionNames[i]);
  for (std::size_t i = 0; i < keyTexts.size() && i < std::size(kRebindableControls); ++i) {
    Text* t = keyTexts[i].get();
    if (!t) continue;
    const std::string control(kRebindableControls[i]);
    // Only the control being listened for shows the prompt; the others keep their current key.
    t->text = s.listening() == control ? "PRESS A KEY" : keyLabel(s.keyOf(control));
  }
}

void OptionsMenu::reflect(TypeBuilder<OptionsMenu>& t) {
  t.field("Panel", &OptionsMenu::Panel).field("values", &OptionsMenu::values).field("keyTexts", &OptionsMenu::keyTexts);
  t.op("Open", &OptionsMenu::Open).op("Close", &OptionsMenu::Close);
  t.op("Increase", &OptionsMenu::Increase).op("Decrease", &OptionsMenu::Decrease);
  t.op("Toggle", &OptionsMenu::Toggle).op("Rebind", &OptionsMenu::Rebind);
}

}  // namespace dm
