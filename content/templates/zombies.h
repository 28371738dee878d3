// The zombie templates, one per kind of the zombie table (content/data/zombies.toml): "Walker",
// "Runner" and "Heavy". Each is an articulated figure (head, torso, upper and lower arms and
// legs, hands) whose parts hang from their joints and are moved by ZombiePose for the clips the
// AI plays. Every part is a "Zombie"-tagged collider carried by the root's kinematic body (so
// the far end's trigger sees it); the head and torso are hit zones (HitEffect, the head also Head), the
// limbs take damage and report nothing. Parts are on the "Zombie" layer, which meets only the
// "ZombieTrigger" and "Player" layers (zombies/zombie_layers.h). Every body region is its own mesh with texture
// coordinates into the one shared 1024 x 1024 skin ("zombie_skin"), in a material whose name
// carries "external", so the gore rig can paint them. Groans and attack cries through ZombieVoice.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "packages/zombieai/zombie_kind.h"

namespace dm {
class Log;
class SceneObject;
class Templates;
class World;
}  // namespace dm

namespace dm::content::templates {

// One kind: its template's name, the AI's tunables, and how the figure looks.
struct ZombieKindRow {
  std::string name;
  ZombieKind kind;
  float build = 1.0f;  // the figure's width and depth against a walker's (a heavy one is broader)
  float height = 1.0f;
  glm::vec4 skin{1.0f}, shirt{1.0f}, trousers{1.0f};
};

struct ZombieKindTable {
  std::vector<ZombieKindRow> kinds;  // walker, runner, heavy
  const ZombieKindRow* find(std::string_view name) const;
};

ZombieKindTable builtinZombieKinds();
// Reads zombies.toml; whatever is missing or out of range is reported with the file, the kind
// and the field, and the built-in value stands in.
ZombieKindTable loadZombieKinds(const std::filesystem::path& file, Log& log);
ZombieKindTable parseZombieKinds(std::string_view text, const std::string& source, Log& log);

// Builds one zombie of `row` with its feet at the origin, facing -Z.
SceneObject& buildZombie(World& world, const ZombieKindRow& row);
// Registers one template per kind, and the hit popups "headpoints", "bodypoints" and "headeffect".
void defineZombies(Templates& templates, const ZombieKindTable& table);

}  // namespace dm::content::templates
