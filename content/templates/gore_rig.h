// The gore rig every zombie kind carries: its regions' handlers, their damaged skins, the loose
// forearm and palm pieces, the head's fragments, the blood texture's stamps and starting grey,
// and the blood effects and flesh sounds.
#pragma once

namespace dm {
class ParticleSystem;
class SceneObject;
class Templates;
class World;
}  // namespace dm

namespace dm::content::templates {

// Puts the rig on a zombie figure as buildZombie makes it (its parts the root's children).
void addGoreRig(World& w, SceneObject& root);
// The blood effects the rig spawns.
void defineGoreEffects(Templates& templates);
// Blood as every effect shows it: small dark drops `size` metres across that fall at nearly
// the full pull of the ground, shrinking a little as they go, none alike.
void lookLikeBlood(ParticleSystem& p, float size);

}  // namespace dm::content::templates
