/*
 * Checks web addresses and hands accepted ones to the installed opener, keeping a record of them.
 */
#include "engine/device/device.h"

#include <cctype>

#include "engine/log/log.h"

namespace dm {

bool isWebAddress(std::string_view url) {
  auto startsWith = [&](std::string_view p) {
    if (url.size() <= p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  if (!startsWith("http://") && !startsWith("https://")) return false;
  // No spaces or control characters: the address goes to another program as one argument.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return true;
}

bool Device::openUrl(std::string_view url) {
  if (!isWebAddress(url)) {
    log_.error("refused to open \"" + std::string(url) + "\": only http and https addresses are opened");
    return false;
  }
  // Recorded before the opener runs, so an address stays listed even if opening fails. Without an
  // opener, recording it already counts as success.
  opened_.emplace_back(url);
  log_.info("open address " + std::string(url));
  if (opener_ && !opener_(std::string(url))) {
    log_.warning("the desktop could not open " + std::string(url));
    return false;
  }
  return true;
}

}  // namespace dm
