// Device services: opening a web address, the application's package identifier, internet
// reachability, the back key, and quitting. Headless runs record what was opened; the window
// back end installs the desktop's opener.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

class Log;

class Device {
 public:
  explicit Device(Log& log) : log_(log) {}

  // Opens an http or https address in the system browser. Anything else is refused with a log
  // line. Returns whether the address was handed on.
  bool openUrl(std::string_view url);
  const std::vector<std::string>& openedUrls() const { return opened_; }
  void setOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }

  std::string packageId = "com.deadmile.game";
  bool internetReachable = true;  // a setting: what the device reports

  // The window lost the player's attention (another window, a phone call). Counted, so the
  // game can notice a loss that happened between two of its frames.
  void focusLost() { ++focusLosses_; }
  std::uint64_t focusLosses() const { return focusLosses_; }

  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  Log& log_;
  std::vector<std::string> opened_;
  std::function<bool(const std::string&)> opener_;
  bool quitRequested_ = false;
  std::uint64_t focusLosses_ = 0;
};

bool isWebAddress(std::string_view url);

}  // namespace dm
