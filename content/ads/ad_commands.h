// The console's `ads` commands: set the simulated fill and read what the networks show.
//
//   ads                                 prints the networks' state on one line
//   ads ready NETWORK PLACEMENT yes|no  whether that placement has an ad (Vorta video, Mediox banner, ...)
//   ads after NETWORK PLACEMENT S       seconds from a (re)load until its ad is there
//   ads finish [NETWORK [PLACEMENT]] finished|skipped|failed
//                                       what the viewer does with videos (all of them when unnamed)
//   ads length [NETWORK [PLACEMENT]] S  how long videos run
//   ads fail NETWORK PLACEMENT CODE DESCRIPTION | ads fail NETWORK PLACEMENT none
//                                       loads of that placement fail with this error (or no longer)
//   ads offline / ads online            the device's reachability
//   ads close                           the close button of the ad on screen
//   ads notify NAME [VALUES..]          a mediation notification, delivered at the next frame:
//                                       VALUES are yes|no, AMOUNT NAME, CODE DESCRIPTION, INSTANCE,
//                                       or INSTANCE CODE DESCRIPTION, as the notification carries
//   ads consent                         prints the settings records Vorta has received
//   ads available                       prints whether AdCalls has a rewarded video to offer
#pragma once

namespace dm {
class Console;
}

namespace dm::content {

void registerAdCommands(Console& console);

}  // namespace dm::content
