/*
 * Builds the simulated ad settings by laying a TOML file over built-in defaults. loadAdConfig
 * starts from a complete AdConfig, parses the file, and lets Reader write each valid value
 * straight into the Fill that find returns. A missing key leaves its default untouched, and a bad
 * one is logged and does the same, so one mistake does not discard the rest of the file. The file
 * can adjust the known placements but not add new ones.
 */
#include "packages/adsdk/ad_config.h"

#include <cmath>

#include <toml++/toml.h>

#include "engine/log/log.h"

namespace dm::adsdk {

namespace {

// A video longer than this is a typing slip, not an ad.
constexpr double kLongestVideo = 600.0;
// Upper limit for "after", one hour; a larger value is rejected rather than clamped.
constexpr double kLongestWait = 3600.0;

// Reads optional keys into fields that already hold defaults, and reports bad values with the file
// and table they came from.
class Reader {
 public:
  Reader(const std::filesystem::path& file, Log& log) : file_(file.string()), log_(log) {}

  void problem(const std::string& where, const std::string& what) {
    log_.error("ads config " + file_ + ": " + where + ": " + what + "; fix or remove the line");
  }

  // Writes `out` only after every check has passed. The finite test is needed because TOML allows
  // inf and nan, and nan would slip through both range comparisons.
  void seconds(const toml::table& t, const std::string& where, const char* key, float& out, double most) {
    const toml::node* n = t.get(key);
    if (!n) return;
    const std::optional<double> v = n->value<double>();
    if (!v || !std::isfinite(*v) || *v < 0.0 || *v > most) {
      problem(where, std::string(key) + " must be seconds from 0 to " + std::to_string(static_cast<int>(most)) +
                         "; keeping " + std::to_string(out));
      return;
    }
    out = static_cast<float>(*v);
  }

  void flag(const toml::table& t, const std::string& where, const char* key, bool& out) {
    const toml::node* n = t.get(key);
    if (!n) return;
    if (const std::optional<bool> v = n->value<bool>())
      out = *v;
    else
      problem(where, std::string(key) + " must be true or false");
  }

  // The keys are independent of one another: a bad "length" is reported while a valid "after" in
  // the same table still applies.
  void fill(const toml::table& t, const std::string& where, Fill& f) {
    flag(t, where, "ready", f.ready);
    seconds(t, where, "after", f.after, kLongestWait);
    seconds(t, where, "length", f.length, kLongestVideo);
    if (const toml::node* n = t.get("result")) {
      const std::optional<std::string> v = n->value<std::string>();
      if (!v || !parseResult(*v, f.result)) problem(where, "result must be \"finished\", \"skipped\" or \"failed\"");
    }
    if (const toml::node* n = t.get("load_error")) {
      const toml::table* e = n->as_table();
      std::optional<std::int64_t> code;
      if (e) code = (*e)["code"].value<std::int64_t>();
      // Code 0 is refused because loadErrorCode 0 means that loads do not fail. The range check
      // protects the narrowing to int below. A load_error that is not a table leaves `code` empty
      // and ends up here too.
      if (!code || *code == 0 || *code < INT32_MIN || *code > INT32_MAX) {
        problem(where, "load_error must be { code = N, description = \"...\" } with a code other than 0");
      } else {
        f.loadErrorCode = static_cast<int>(*code);
        f.loadErrorDescription = (*e)["description"].value_or(std::string());
      }
    }
    // A value that is not a string falls back to the current name without a message.
    if (const toml::node* n = t.get("reward_name")) f.rewardName = n->value_or(f.rewardName);
    if (const toml::node* n = t.get("reward_amount")) {
      const std::optional<std::int64_t> v = n->value<std::int64_t>();
      if (!v || *v < 0 || *v > INT32_MAX)
        problem(where, "reward_amount must be a whole number of 0 or more");
      else
        f.rewardAmount = static_cast<int>(*v);
    }
  }

 private:
  std::string file_;
  Log& log_;
};

}  // namespace

const char* resultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
  }
  // Reached only by a value outside the three enumerators, which then reads as a failure.
  return "failed";
}

// Compares against resultName, so both directions share one spelling. The match is case-sensitive,
// `out` is left alone on failure, and a new ShowResult must be added to this list to be parsed.
bool parseResult(std::string_view text, ShowResult& out) {
  for (ShowResult r : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished})
    if (text == resultName(r)) {
      out = r;
      return true;
    }
  return false;
}

AdConfig::AdConfig() {
  for (const char* p : kVortaPlacements) placements.push_back({kVorta, p, {}});
  for (const char* p : kMedioxPlacements) placements.push_back({kMediox, p, {}});
}

// The pointer leads into the placements vector, so adding or removing placements can invalidate
// it.
Fill* AdConfig::find(std::string_view network, std::string_view placement) {
  for (Placement& p : placements)
    if (p.network == network && p.name == placement) return &p.fill;
  return nullptr;
}

// Casting const away is sound here because the other overload only reads, and the result is handed
// back as const.
const Fill* AdConfig::find(std::string_view network, std::string_view placement) const {
  return const_cast<AdConfig*>(this)->find(network, placement);
}

AdConfig loadAdConfig(const std::filesystem::path& file, Log& log) {
  AdConfig config;
  std::error_code ec;
  // The error_code overload reports a file system error through ec instead of throwing; such an
  // error also yields the defaults.
  if (file.empty() || !std::filesystem::exists(file, ec)) return config;
  Reader read(file, log);
  if (!std::filesystem::is_regular_file(file, ec)) {
    read.problem("the file", "is not a file; every placement keeps its default");
    return config;
  }
  toml::table root;
  try {
    root = toml::parse_file(file.string());
  } catch (const toml::parse_error& e) {
    read.problem("line " + std::to_string(e.source().begin.line), std::string(e.description()) +
                                                                      "; every placement keeps its default");
    return config;
  }
  read.flag(root, "the top", "offline", config.offline);
  for (const auto& [key, node] : root) {
    const std::string network(key.str());
    // Already read above; without this skip the key would be reported as an unknown network.
    if (network == "offline") continue;
    const toml::table* placements = node.as_table();
    if ((network != kVorta && network != kMediox) || !placements) {
      read.problem("[" + network + "]", "is no network (Vorta or Mediox)");
      continue;
    }
    for (const auto& [name, value] : *placements) {
      const std::string where = "[" + network + "." + std::string(name.str()) + "]";
      // The lookup is made among the defaults, so a [Vorta.video] table holding just after = 3
      // changes that delay and leaves the length at 5 seconds.
      Fill* fill = config.find(network, name.str());
      const toml::table* t = value.as_table();
      if (!fill || !t) {
        read.problem(where, "is no placement of " + network);
        continue;
      }
      read.fill(*t, where, *fill);
    }
  }
  return config;
}

}  // namespace dm::adsdk
