/*
 * Gives the console an "ads" command for inspecting and steering the ad networks of a running
 * world. The handler takes its first word as the action and checks the words after it. It then
 * writes to the live config's fills, calls the networks, or prints their state. Helpers turn text
 * into values and names into pointers to fills, and each reports bad input as a failed
 * ConsoleResult that the handler returns unchanged. With no words at all, it prints a one-line
 * status.
 */
#include "content/ads/ad_commands.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "ads/ad_calls.h"
#include "ads/ad_screen.h"
#include "engine/console/console.h"
#include "engine/core/world.h"
#include "packages/adsdk/ad_networks.h"

namespace dm::content {

namespace {

using Args = std::vector<std::string>;

ConsoleResult fail(std::string why) { return {false, std::move(why)}; }

// Takes the whole string or nothing: "12x" converts to 12 with used at 2, not 3, so it is refused.
// Where long is 64 bits, stol accepts values beyond int, hence the range check before the cast. On
// failure out keeps its old value.
bool parseInt(const std::string& s, int& out) {
  try {
    std::size_t used = 0;
    const long v = std::stol(s, &used);
    if (used != s.size() || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
  } catch (...) {
    // stol throws both for text with no number in it and for a value too large for long; either
    // becomes a plain refusal.
    return false;
  }
}

bool parseSeconds(const std::string& s, float& out) {
  try {
    std::size_t used = 0;
    const float v = std::stof(s, &used);
    // stof also reads "inf" and "nan". NaN would slip past both comparisons, since each is false
    // for it, so isfinite has to refuse it. Both 0 and 3600 are accepted.
    if (used != s.size() || !std::isfinite(v) || v < 0.0f || v > 3600.0f) return false;
    out = v;
    return true;
  } catch (...) {
    return false;
  }
}

// The return value says whether the word was understood, not what it meant: "no" sets out to false
// and returns true through the comma operator. Other words, including "Yes" with a capital, leave
// out untouched.
bool parseYesNo(const std::string& s, bool& out) {
  if (s == "yes" || s == "true") return out = true, true;
  if (s == "no" || s == "false") return out = false, true;
  return false;
}

std::string placementsOf(const std::string& network) {
  std::string list;
  // Reads the names from a freshly built default config, not from the one in use.
  for (const auto& p : adsdk::AdConfig().placements)
    if (p.network == network) list += (list.empty() ? "" : ", ") + p.name;
  return list;
}

// The placement a NETWORK PLACEMENT pair names, or an error that lists the right names.
ConsoleResult findFill(adsdk::AdConfig& config, const std::string& network, const std::string& placement,
                       adsdk::Fill*& out) {
  // The network is checked before the lookup, so a misspelt network and a misspelt placement get
  // different messages.
  if (network != adsdk::kVorta && network != adsdk::kMediox)
    return fail("ads: \"" + network + "\" is no network (Vorta or Mediox)");
  // The pointer leads into the caller's config, so writing through it changes that config
  // directly.
  out = config.find(network, placement);
  if (!out) return fail("ads: " + network + " has no placement \"" + placement + "\" (" + placementsOf(network) + ")");
  return {};
}

// The fills an optional NETWORK [PLACEMENT] prefix names: all of them, a network's, or one.
ConsoleResult selectFills(adsdk::AdConfig& config, const Args& a, std::size_t count, std::vector<adsdk::Fill*>& out) {
  // count is the number of words between the action and the value. For "ads length Vorta 5" there
  // are four words, a.size() - 2 passes 2 only when a placement is given too, so here the network
  // alone
  if (count >= 3) return fail("usage: ads finish|length [NETWORK [PLACEMENT]] VALUE");
  if (count == 2) {
    adsdk::Fill* f = nullptr;
    if (ConsoleResult r = findFill(config, a[1], a[2], f); !r.ok) return r;
    out.push_back(f);
    return {};
  }
  // Without this check an unknown network would match no placement below and the command would
  // report success having changed nothing.
  if (count == 1 && a[1] != adsdk::kVorta && a[1] != adsdk::kMediox)
    return fail("ads: \"" + a[1] + "\" is no network (Vorta or Mediox)");
  for (auto& p : config.placements)
    if (count == 0 || p.network == a[1]) out.push_back(&p.fill);
  return {};
}

std::string status(World& w) {
  adsdk::AdNetworks& net = adsdk::networks(w);
  std::string line = "ads:";
  if (const adsdk::ShowingAd* ad = net.showing()) {
    char left[32];
    std::snprintf(left, sizeof left, "%.1f", ad->remaining());
    line += " showing " + ad->network + " " + ad->placement + " (" + left + " s left) |";
  } else {
    line += " nothing on screen |";
  }
  // A plus after a name means an ad is ready there, a minus that none is.
  line += " Vorta";
  for (const char* p : adsdk::kVortaPlacements) line += std::string(" ") + p + (net.vorta().isReady(p) ? "+" : "-");
  line += " | Mediox interstitial";
  line += net.mediox().isInterstitialReady() ? "+" : "-";
  line += std::string(" rewarded") + (net.mediox().isRewardedVideoAvailable() ? "+" : "-");
  line += " | banner ";
  // If both networks show a banner, Mediox is the one named.
  line += net.mediox().bannerShown() ? "Mediox" : (net.vorta().bannerShown() ? "Vorta" : "none");
  line += net.online() ? " | online" : " | offline";
  return line;
}

// The notification's kind decides how many values must follow the name and how they are read. The
// result r is carried through each case, and simulate runs only if every check passed, so a
// malformed command sends no notification.
ConsoleResult notify(World& w, const Args& a) {
  if (a.size() < 2) return fail("usage: ads notify NAME [VALUES..]");
  adsdk::NotificationKind kind;
  if (!adsdk::MedioxEvents::kindOf(a[1], kind)) return fail("ads notify: \"" + a[1] + "\" is no mediation notification");
  adsdk::NotificationValues v;
  const std::size_t n = a.size() - 2;
  // Each case calls this before indexing into a, and reads values only while r.ok holds; that
  // keeps a[2] to a[4] within bounds. The two words "notify NAME" are not counted.
  auto need = [&](std::size_t count, const char* form) -> ConsoleResult {
    if (n != count) return fail("ads notify " + a[1] + " takes " + form);
    return {};
  };
  ConsoleResult r;
  switch (kind) {
    case adsdk::NotificationKind::None:
      r = need(0, "nothing");
      break;
    case adsdk::NotificationKind::Available:
      r = need(1, "yes or no");
      if (r.ok && !parseYesNo(a[2], v.available)) r = fail("ads notify: \"" + a[2] + "\" is not yes or no");
      break;
    case adsdk::NotificationKind::Placement:
      r = need(2, "AMOUNT NAME");
      if (r.ok && !parseInt(a[2], v.placement.rewardAmount)) r = fail("ads notify: \"" + a[2] + "\" is no whole number");
      if (r.ok) v.placement.rewardName = a[3];
      break;
    case adsdk::NotificationKind::Error:
      r = need(2, "CODE DESCRIPTION");
      if (r.ok && !parseInt(a[2], v.error.code)) r = fail("ads notify: \"" + a[2] + "\" is no whole number");
      if (r.ok) v.error.description = a[3];
      break;
    case adsdk::NotificationKind::Instance:
      r = need(1, "INSTANCE");
      if (r.ok) v.instance = a[2];
      break;
    case adsdk::NotificationKind::InstanceError:
      r = need(3, "INSTANCE CODE DESCRIPTION");
      if (r.ok && !parseInt(a[3], v.error.code)) r = fail("ads notify: \"" + a[3] + "\" is no whole number");
      if (r.ok) {
        v.instance = a[2];
        v.error.description = a[4];
      }
      break;
  }
  if (r.ok) adsdk::mediox(w).simulate(a[1], std::move(v));
  return r;
}

}  // namespace

// The handler keeps references to the console and its world, so both must outlive the registered
// command.
void registerAdCommands(Console& console) {
  World& w = console.world();
  console.addCommand("ads", "ads [ready|after|finish|length|fail|offline|online|close|notify|consent|available ...]",
                     [&w, &console](const Args& a) -> ConsoleResult {
    adsdk::AdNetworks& net = adsdk::networks(w);
    std::ostream& out = console.out();
    const std::string what = a.empty() ? "" : a[0];
    if (a.empty()) {
      out << status(w) << "\n";
      return {};
    }
    if (what == "ready" || what == "after") {
      if (a.size() != 4) return fail("usage: ads " + what + " NETWORK PLACEMENT " + (what == "ready" ? "yes|no" : "SECONDS"));
      adsdk::Fill* f = nullptr;
      if (ConsoleResult r = findFill(net.config(), a[1], a[2], f); !r.ok) return r;
      // The parser writes straight into the fill, which is sound because it leaves its target
      // alone when it refuses the word.
      if (what == "ready" && !parseYesNo(a[3], f->ready)) return fail("ads ready: \"" + a[3] + "\" is not yes or no");
      if (what == "after" && !parseSeconds(a[3], f->after))
        return fail("ads after: \"" + a[3] + "\" is no number of seconds (0 to 3600)");
      return {};
    }
    if (what == "finish" || what == "length") {
      // At least two words are needed before a.size() - 2 is taken, as the unsigned subtraction
      // would wrap round otherwise.
      if (a.size() < 2) return fail("usage: ads " + what + " [NETWORK [PLACEMENT]] VALUE");
      std::vector<adsdk::Fill*> fills;
      if (ConsoleResult r = selectFills(net.config(), a, a.size() - 2, fills); !r.ok) return r;
      const std::string& value = a.back();
      adsdk::ShowResult result{};
      float seconds = 0.0f;
      // The value is parsed in full before the loop below, so a bad one changes none of the
      // selected fills.
      if (what == "finish" && !adsdk::parseResult(value, result))
        return fail("ads finish: \"" + value + "\" is not finished, skipped or failed");
      if (what == "length" && !parseSeconds(value, seconds))
        return fail("ads length: \"" + value + "\" is no number of seconds (0 to 3600)");
      for (adsdk::Fill* f : fills) (what == "finish" ? (void)(f->result = result) : (void)(f->length = seconds));
      return {};
    }
    if (what == "fail") {
      adsdk::Fill* f = nullptr;
      // The four-word form ending in "none" clears a fill's load error, storing code 0 and an
      // empty description. It is tried before the five-word form's length check, which would
      // reject it.
      if (a.size() == 4 && a[3] == "none") {
        if (ConsoleResult r = findFill(net.config(), a[1], a[2], f); !r.ok) return r;
        f->loadErrorCode = 0;
        f->loadErrorDescription.clear();
        return {};
      }
      if (a.size() != 5) return fail("usage: ads fail NETWORK PLACEMENT CODE DESCRIPTION | ads fail NETWORK PLACEMENT none");
      if (ConsoleResult r = findFill(net.config(), a[1], a[2], f); !r.ok) return r;
      int code = 0;
      // Code 0 is refused because "none" stores it to mean no error.
      if (!parseInt(a[3], code) || code == 0) return fail("ads fail: \"" + a[3] + "\" is no error code (a whole number, not 0)");
      f->loadErrorCode = code;
      f->loadErrorDescription = a[4];
      return {};
    }
    // The size check sends a command with extra words on to the usage message at the end.
    if ((what == "offline" || what == "online") && a.size() == 1) {
      net.setOffline(what == "offline");
      return {};
    }
    if (what == "close" && a.size() == 1) {
      if (!net.showing()) return fail("ads close: no ad is on screen");
      net.close();
      return {};
    }
    if (what == "notify") return notify(w, a);
    if (what == "consent" && a.size() == 1) {
      out << "ads consent:";
      if (net.vorta().metaDataReceived().empty()) out << " none";
      for (const adsdk::MetaData& m : net.vorta().metaDataReceived())
        for (const auto& [k, v] : m.entries) out << " " << m.category << "." << k << "=" << v;
      out << "\n";
      return {};
    }
    if (what == "available" && a.size() == 1) {
      // The instance is looked up on each call and may be null, which is reported instead of being
      // called through.
      AdCalls* calls = AdCalls::instance.get();
      if (!calls) return fail("ads available: there is no AdCalls in the run");
      out << "ads available: " << (calls->AdAvailability() ? "yes" : "no") << "\n";
      return {};
    }
    // Reached by an unknown action, and by offline, online, close, consent or available followed
    // by extra words.
    return fail("usage: ads [ready|after|finish|length|fail|offline|online|close|notify|consent|available ...]");
  });
}

}  // namespace dm::content
