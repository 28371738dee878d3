// Opening a web address in the desktop's browser: `xdg-open URL` started directly, with no
// shell in between, so nothing in the address can run as a command. The game does not wait
// for it; finished openers are reaped once a frame.
#pragma once

#include <string>

namespace dm::desktop {

bool openInBrowser(const std::string& url);
void reapFinishedOpeners();

}  // namespace dm::desktop
