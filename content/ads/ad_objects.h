// The ad objects every scene that shows ads makes sure of: the ad manager, AdCalls with its
// noVideo panel, and the ad screen (the full-screen panel and the banner strip). Each is made
// once, kept across scene changes, and found again by the scenes after.
#pragma once

namespace dm {
class World;
}

namespace dm::content {

// Makes whichever of the three does not exist yet; call it from a scene builder.
void ensureAdObjects(World& world);

// The names scripts and tests find them by.
inline constexpr const char* kAdManagerObject = "PelionMedioxVorta";
inline constexpr const char* kAdCallsObject = "AdCalls";
inline constexpr const char* kAdScreenObject = "AdScreen";

}  // namespace dm::content
