// The simulated fill of the two ad networks: per network and placement, whether an ad is ready,
// after how many seconds, how long a video runs, whether it is watched to the end, skipped or
// fails, and a load failure's code and description; and whether the device is offline. Read
// from ads.toml in the data folder; with no file every placement is ready at once, videos run
// 5 seconds and are watched to the end, and banners load, as a store build would see.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dm {
class Log;
}

namespace dm::adsdk {

// How a shown video ended.
enum class ShowResult { Failed, Skipped, Finished };
const char* resultName(ShowResult result);  // "failed", "skipped", "finished"
bool parseResult(std::string_view text, ShowResult& out);

inline constexpr const char* kVorta = "Vorta";
inline constexpr const char* kMediox = "Mediox";

// The placements each network simulates. Vorta's are its placement names; the mediation
// network has no placement names, so its three kinds of ad go by these.
inline constexpr const char* kVortaPlacements[] = {"video", "rewardedVideo", "bannerAds"};
inline constexpr const char* kMedioxInterstitial = "interstitial";
inline constexpr const char* kMedioxRewarded = "rewarded";
inline constexpr const char* kMedioxBanner = "banner";
inline constexpr const char* kMedioxPlacements[] = {kMedioxInterstitial, kMedioxRewarded, kMedioxBanner};

struct Fill {
  bool ready = true;          // false: the network has no ad for it (nothing arrives)
  float after = 0.0f;         // seconds from a (re)load until the ad is there
  float length = 5.0f;        // seconds a video runs
  ShowResult result = ShowResult::Finished;  // what the simulated viewer does with it
  int loadErrorCode = 0;      // not 0: every load fails with this code ...
  std::string loadErrorDescription;  // ... and this description
  std::string rewardName = "FreeCash";  // the mediation reward record (only logged by the game)
  int rewardAmount = 1;
};

struct Placement {
  std::string network;
  std::string name;
  Fill fill;
};

struct AdConfig {
  bool offline = false;
  std::vector<Placement> placements;  // every simulated placement, Vorta's first

  AdConfig();  // the store build's defaults
  // The placement of a network, or null for a name the network does not have.
  Fill* find(std::string_view network, std::string_view placement);
  const Fill* find(std::string_view network, std::string_view placement) const;
};

// Reads `file`. A missing file gives the defaults quietly; a broken one, or a bad value, is
// logged with the file, table and key, and the default stands for what could not be read.
AdConfig loadAdConfig(const std::filesystem::path& file, Log& log);

}  // namespace dm::adsdk
