/*
 * Starts the opener as a child process and remembers its pid until reapFinishedOpeners() has
 * collected it.
 */
#include "engine/desktop/open_url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <vector>

#include "engine/device/device.h"

extern char** environ;

namespace dm::desktop {

namespace {
std::vector<pid_t> running;
}

bool openInBrowser(const std::string& url) {
  if (!isWebAddress(url)) return false;  // the device layer checks too; this keeps the spawn safe alone
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // Looks xdg-open up on PATH; the child gets this process's environment.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  running.push_back(pid);
  return true;
}

void reapFinishedOpeners() {
  std::erase_if(running, [](pid_t pid) {
    int status = 0;
    // With WNOHANG, 0 means still running. A pid or an error both drop the entry, so none is
    // waited for twice.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

}  // namespace dm::desktop
