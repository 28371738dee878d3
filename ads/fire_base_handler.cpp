/*
 * Turns each analytics call into text that names the call and its argument, and passes it through
 * note, which adds the common prefix and writes it to the info log.
 */
#include "ads/fire_base_handler.h"

#include "engine/core/world.h"

namespace dm {

// Overwrites whatever was registered, unlike the managers that keep the first: with two handlers
// in the run, the one that starts last receives the reports.
void FireBaseHandler::onStart() { Analytics = this; }

void FireBaseHandler::note(const std::string& call) { world().log().info("Analytics: " + call); }

void FireBaseHandler::EventComplete(int LevelNo) { note("EventComplete(" + std::to_string(LevelNo) + ")"); }
void FireBaseHandler::EventFail(int LevelNo) { note("EventFail(" + std::to_string(LevelNo) + ")"); }
void FireBaseHandler::InterstetialEvent(const std::string& Network) { note("InterstetialEvent(" + Network + ")"); }
void FireBaseHandler::RewardedEvent(const std::string& Network) { note("RewardedEvent(" + Network + ")"); }
void FireBaseHandler::BannerEvent(const std::string& Network) { note("BannerEvent(" + Network + ")"); }
void FireBaseHandler::FireBaseEvent() { note("FireBaseEvent()"); }

void FireBaseHandler::reflect(TypeBuilder<FireBaseHandler>& t) {
  t.op("EventComplete", &FireBaseHandler::EventComplete);
  t.op("EventFail", &FireBaseHandler::EventFail);
  t.op("InterstetialEvent", &FireBaseHandler::InterstetialEvent);
  t.op("RewardedEvent", &FireBaseHandler::RewardedEvent);
  t.op("BannerEvent", &FireBaseHandler::BannerEvent);
  t.op("FireBaseEvent", &FireBaseHandler::FireBaseEvent);
}

}  // namespace dm
