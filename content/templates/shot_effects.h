// What a shot leaves behind: the tracer line, the spent case, and an impact effect for each
// surface a bullet can strike (a puff of its dust, sparks or spray, and for most a mark that
// stays on the surface a while). Each copy hides itself when its moment is over, and the guns
// show it again for a later shot (player/effect_pool.h).
#pragma once

namespace dm {
class Templates;
}

namespace dm::content::templates {

inline constexpr const char* kTracer = "Tracer";
inline constexpr const char* kShell = "Shell";
inline constexpr const char* kImpactNormal = "ImpactNormal";
inline constexpr const char* kImpactConcrete = "ImpactConcrete";
inline constexpr const char* kImpactWood = "ImpactWood";
inline constexpr const char* kImpactBlood = "ImpactBlood";
inline constexpr const char* kImpactWater = "ImpactWater";
inline constexpr const char* kImpactMetal = "ImpactMetal";
inline constexpr const char* kImpactGlass = "ImpactGlass";
inline constexpr const char* kImpactMelee = "ImpactMelee";
inline constexpr const char* kImpactNodecal = "ImpactNodecal";

void defineShotEffects(Templates& templates);

}  // namespace dm::content::templates
