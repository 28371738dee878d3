#include "content/templates/zombies.h"

#include <memory>
#include <vector>

#include "content/tables/table_reader.h"
#include "content/templates/gore_rig.h"
#include "engine/core/scene_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/media/animation.h"
#include "engine/media/audio_source.h"
#include "engine/media/effects.h"
#include "engine/media/renderer.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "packages/zombieai/ai_agent.h"
#include "player/effect_pool.h"
#include "zombies/head.h"
#include "zombies/hit_effect.h"
#include "zombies/points_popup.h"
#include "zombies/zombie_pose.h"
#include "zombies/zombie_script.h"
#include "zombies/zombie_layers.h"
#include "zombies/zombie_voice.h"

namespace dm::content::templates {

namespace {

constexpr const char* kSkin = "zombie_skin";  // 1024 x 1024, shared by every region of every kind

// A region of the body: its box (metres, a walker's), where it hangs from its joint, and the
// part of the skin it is drawn from (u0, v0, u1, v1).
enum class Cloth { Skin, Shirt, Trousers };
struct Region {
  glm::vec3 size;
  bool upward;  // grows up from its joint (torso, head) rather than hanging down
  glm::vec4 uv;
  Cloth cloth;
};
const Region kHead{{0.24f, 0.27f, 0.25f}, true, {0.0f, 0.0f, 0.25f, 0.25f}, Cloth::Skin};
const Region kTorso{{0.46f, 0.62f, 0.26f}, true, {0.25f, 0.0f, 0.75f, 0.5f}, Cloth::Shirt};
// The limb regions serve both sides of the body, so a left and a right limb show the same part of
// the skin.
const Region kUpperArm{{0.11f, 0.31f, 0.11f}, false, {0.75f, 0.0f, 0.875f, 0.25f}, Cloth::Shirt};
const Region kLowerArm{{0.09f, 0.28f, 0.09f}, false, {0.875f, 0.0f, 1.0f, 0.25f}, Cloth::Skin};
const Region kHand{{0.09f, 0.14f, 0.05f}, false, {0.75f, 0.25f, 0.875f, 0.375f}, Cloth::Skin};
const Region kUpperLeg{{0.17f, 0.46f, 0.17f}, false, {0.0f, 0.5f, 0.25f, 1.0f}, Cloth::Trousers};
const Region kLowerLeg{{0.14f, 0.46f, 0.15f}, false, {0.25f, 0.5f, 0.5f, 1.0f}, Cloth::Trousers};

// Joints (metres, a walker's): hips above the feet, and each joint from its parent's.
constexpr float kHipHeight = 0.92f;
constexpr float kHipSpread = 0.12f;
// Measured from the hips, like kShoulderHeight. The torso box is 0.62 tall, so the head starts
// 0.02 above its top.
constexpr float kNeck = 0.64f;
constexpr float kShoulderHeight = 0.55f;
constexpr float kShoulderSpread = 0.29f;

// Seconds of each clip ZombiePose plays; the attack's and the stagger's follow the kind.
constexpr float kIdleSeconds = 2.0f;
constexpr float kWalkSeconds = 1.1f;
constexpr float kRunSeconds = 0.6f;
constexpr float kBlowSeconds = 0.25f;  // the swing down after the wind-up
constexpr float kBlockSeconds = 0.4f;
constexpr float kDeathSeconds = 1.0f;

// A box from its joint, the six faces each drawn from the region's part of the skin. Made once
// for each region and size: the zombies of a kind share their parts' meshes, so a street of
// them holds one set, and spawning or removing one makes or frees none.
std::shared_ptr<const Mesh> boxMesh(const Region& r, glm::vec3 size) {
  struct Made {
    const Region* region;
    glm::vec3 size;
    std::shared_ptr<const Mesh> mesh;
  };
  static std::vector<Made> made;
  for (const Made& k : made)
    if (k.region == &r && k.size == size) return k.mesh;
  auto m = std::make_shared<Mesh>();
  const glm::vec3 h = size * 0.5f;
  const glm::vec3 c{0.0f, r.upward ? h.y : -h.y, 0.0f};
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    // Two axes across the face, so its corners go round it.
    const glm::vec3 a = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 b = glm::cross(n, a);
    const auto base = static_cast<std::uint32_t>(m->positions.size());
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const glm::vec2& k : corners) {
      m->positions.push_back(c + (n + a * k.x + b * k.y) * h);
      m->normals.push_back(n);
      m->uvs.push_back({r.uv.x + (k.x * 0.5f + 0.5f) * (r.uv.z - r.uv.x), r.uv.y + (k.y * 0.5f + 0.5f) * (r.uv.w - r.uv.y)});
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(base + i);
  }
  made.push_back({&r, size, m});
  return m;
}

glm::vec4 clothColour(const ZombieKindRow& row, Cloth cloth) {
  switch (cloth) {
    case Cloth::Skin: return row.skin;
    case Cloth::Shirt: return row.shirt;
    case Cloth::Trousers: return row.trousers;
  }
  // Reached only by a value outside the enum; the cases above cover the named ones.
  return row.skin;
}

// One part: an object turning at its joint, its region's mesh and a matching "Zombie" box.
// The root's kinematic body carries it.
SceneObject& part(World& w, const ZombieKindRow& row, const char* name, SceneObject& parent, glm::vec3 joint,
                  const Region& r) {
  SceneObject& p = w.create(name, &parent);
  p.setLocalPosition(joint);
  p.setTag("Zombie");
  p.setLayer(zombieLayer());
  // Build widens x and z, height stretches y: the Heavy's torso becomes 0.644 x 0.682 x 0.364. The
  // mesh and the collider both use this size, so what is seen and what is hit agree.
  const glm::vec3 size = r.size * glm::vec3(row.build, row.height, row.build);
  auto& look = p.add<MeshRenderer>();
  look.shape = ShapeKind::Mesh;
  look.mesh = boxMesh(r, size);
  // Gives names such as "Walker Torso external". The last word has to stay, since the gore rig
  // goes by it when it paints.
  look.material.name = row.name + " " + name + " external";
  look.material.texture = kSkin;
  look.material.color = clothColour(row, r.cloth);
  auto& box = p.add<BoxCollider>();
  box.size = size;
  // The same shift from the joint as in boxMesh; change one and the other must follow, or the hit
  // box leaves the drawn one.
  box.center = {0.0f, r.upward ? size.y * 0.5f : -size.y * 0.5f, 0.0f};
  return p;
}

// Makes a part a hit zone. Only the head gets the headshot sound and the Head component;
// buildZombie calls this for the torso and the head, and the limbs stay without a HitEffect.
HitEffect& zone(SceneObject& p, bool head) {
  auto& z = p.add<HitEffect>();
  z.head = head;
  if (head) {
    z.headshot = {"splat", 0.3f};
    p.add<Head>();
  }
  return z;
}

// How many of each popup show at once; past that the oldest gives way, shown again where the
// newest hit landed. A blast over a crowd reports every head in it, a chain of barrels does
// that every tenth of a second, and two dozen points over one crowd are already more than can
// be read. The headshot's flash covers the screen: a second one only starts it over, where a
// dozen laid one on another would black the screen out.
constexpr int kPointsShown = 24;
constexpr int kFlashesShown = 1;

// A popup runs its own course and hides itself; the pool only keeps count of those showing.
void showAtMost(SceneObject& popup, int copies) {
  auto& life = popup.add<EffectLife>();
  life.life = 0.0f;
  life.most = copies;
}

// The three hit popups: points rising from the struck zone, and the headshot's flash.
void definePopups(Templates& templates) {
  struct Points {
    const char* name;
    const char* shown;
    glm::vec4 colour;
    float size;
  };
  for (const Points& p : {Points{"headpoints", "+50 HEADSHOT", {1.0f, 0.35f, 0.2f, 1.0f}, 34.0f},
                          Points{"bodypoints", "+10", {1.0f, 0.9f, 0.5f, 1.0f}, 28.0f}}) {
    templates.define(p.name, [p](World& w) -> SceneObject& {
      SceneObject& o = w.create(p.name);
      auto& popup = o.add<PointsPopup>();
      popup.points = p.shown;
      popup.color = p.colour;
      popup.fontSize = p.size;
      showAtMost(o, kPointsShown);
      return o;
    });
  }
  templates.define("headeffect", [](World& w) -> SceneObject& {
    SceneObject& o = w.create("headeffect");
    o.add<HeadBurst>();
    showAtMost(o, kFlashesShown);
    return o;
  });
}

// --- The table -------------------------------------------------------------------------------

constexpr NumberRange kSpeedRange = NumberRange::from(0.0, 12.0, "metres a second");
constexpr NumberRange kReachRange = NumberRange::from(0.5, 4.0, "metres");
constexpr NumberRange kSecondsRange = NumberRange::from(0.0, 5.0, "seconds");
constexpr NumberRange kSenseRange = NumberRange::from(0.0, 200.0, "metres");
constexpr NumberRange kChanceRange = NumberRange::from(0.0, 1.0);
constexpr int kMostHealth = 100000;
constexpr int kMostDamage = 1000;

// Fills a row from positional numbers, several of them neighbouring floats that the compiler can't
// tell apart, so keep the order when editing a call. Colours, build, height and staggerTime keep
// their defaults until the caller sets them.
ZombieKindRow kindRow(const char* name, int minHealth, int maxHealth, float walk, float run, float reach, int damage,
                      float windUp, float cooldown, float sight, float hearing, float block) {
  ZombieKindRow r;
  r.name = name;
  ZombieKind& k = r.kind;
  k.minHealth = minHealth;
  k.maxHealth = maxHealth;
  k.walkSpeed = walk;
  k.runSpeed = run;
  k.reach = reach;
  k.damage = damage;
  k.windUp = windUp;
  k.cooldown = cooldown;
  k.sightRange = sight;
  k.hearingRange = hearing;
  k.blockChance = block;
  return r;
}

}  // namespace

// Matches the exact name, case included, and gives null when there is none. The pointer leads into
// this table's vector, so it lasts only as long as the table lives and kinds isn't resized or
// replaced.
const ZombieKindRow* ZombieKindTable::find(std::string_view name) const {
  for (const ZombieKindRow& k : kinds)
    if (k.name == name) return &k;
  return nullptr;
}

// Supplies both the starting table and the fallback for each field in readKinds. A name here is
// also the template's name and the key a file's row is matched by, so renaming a kind cuts it off
// from its row.
ZombieKindTable builtinZombieKinds() {
  ZombieKindTable t;
  // The same as content/data/zombies.toml. Colours tell the kinds apart at a glance: the walker
  // in faded green rags, the runner in a red shirt, the heavy broad and in dark blue overalls.
  ZombieKindRow walker = kindRow("Walker", 80, 120, 1.1f, 2.3f, 1.4f, 8, 0.7f, 1.2f, 25.0f, 30.0f, 0.0f);
  walker.skin = {0.55f, 0.62f, 0.48f, 1.0f};
  walker.shirt = {0.36f, 0.44f, 0.30f, 1.0f};
  walker.trousers = {0.32f, 0.30f, 0.28f, 1.0f};
  ZombieKindRow runner = kindRow("Runner", 50, 80, 1.6f, 4.2f, 1.3f, 6, 0.45f, 0.8f, 35.0f, 40.0f, 0.0f);
  runner.skin = {0.70f, 0.62f, 0.55f, 1.0f};
  runner.shirt = {0.72f, 0.12f, 0.10f, 1.0f};
  runner.trousers = {0.18f, 0.20f, 0.30f, 1.0f};
  runner.build = 0.9f;
  runner.kind.staggerTime = 0.3f;
  ZombieKindRow heavy = kindRow("Heavy", 220, 300, 0.9f, 1.7f, 1.7f, 20, 1.0f, 1.6f, 20.0f, 25.0f, 0.3f);
  heavy.skin = {0.48f, 0.52f, 0.58f, 1.0f};
  heavy.shirt = {0.14f, 0.20f, 0.42f, 1.0f};
  heavy.trousers = {0.14f, 0.20f, 0.42f, 1.0f};
  heavy.build = 1.4f;
  heavy.height = 1.1f;
  heavy.kind.staggerTime = 0.2f;
  t.kinds = {walker, runner, heavy};
  return t;
}

namespace {

// Lays the file's rows over the built-in kinds. A kind without a row keeps its built-in numbers,
// and a file can neither add nor remove kinds. Colours, build, height and staggerTime aren't read
// here, so they stay built in.
ZombieKindTable readKinds(TableFile& file) {
  ZombieKindTable table = builtinZombieKinds();
  // Text that didn't parse yields the complete built-in table, so callers always have kinds to
  // register.
  if (!file.parsed()) return table;
  std::vector<TableRow> rows = file.rows("zombie", "zombie");
  for (TableRow& r : rows) {
    const std::string name = r.text("name", "");
    // Points into table.kinds, which isn't resized in this loop, so the writes below land in the
    // table that is returned.
    ZombieKindRow* row = nullptr;
    for (ZombieKindRow& k : table.kinds)
      if (k.name == name) row = &k;
    if (!row) {
      r.problem("name \"" + name + "\" is no kind the game builds (Walker, Runner, Heavy); the row is ignored");
      continue;
    }
    // Each field is its own fallback. If two rows name the same kind, the later one therefore
    // writes over the earlier one's result, not over fresh built-in values.
    ZombieKind& k = row->kind;
    k.minHealth = r.whole("min_health", k.minHealth, 1, kMostHealth);
    k.maxHealth = r.whole("max_health", k.maxHealth, 1, kMostHealth);
    // Checked after both reads, since one field alone can break the order: a Walker row with only
    // min_health = 150 keeps the built-in 120 as its maximum, which is then raised to 151.
    if (k.maxHealth <= k.minHealth) {
      r.problem("max_health " + std::to_string(k.maxHealth) + " must be above min_health " +
                std::to_string(k.minHealth) + "; making it " + std::to_string(k.minHealth + 1));
      k.maxHealth = k.minHealth + 1;
    }
    k.walkSpeed = r.number("walk_speed", k.walkSpeed, kSpeedRange);
    k.runSpeed = r.number("run_speed", k.runSpeed, kSpeedRange);
    k.reach = r.number("reach", k.reach, kReachRange);
    k.damage = r.whole("damage", k.damage, 0, kMostDamage);
    k.windUp = r.number("wind_up", k.windUp, kSecondsRange);
    k.cooldown = r.number("cooldown", k.cooldown, kSecondsRange);
    k.sightRange = r.number("sight", k.sightRange, kSenseRange);
    k.hearingRange = r.number("hearing", k.hearingRange, kSenseRange);
    k.blockChance = r.number("block_chance", k.blockChance, kChanceRange);
    // Comes after the last read, so a new field has to be read above this line or it would be
    // reported as unread.
    r.reportUnread();
  }
  return table;
}

}  // namespace

// Shares readKinds with loadZombieKinds, so text and file follow the same rules; source names the
// text for the TableFile.
ZombieKindTable parseZombieKinds(std::string_view text, const std::string& source, Log& log) {
  TableFile file(text, source, "zombie table", log);
  return readKinds(file);
}

ZombieKindTable loadZombieKinds(const std::filesystem::path& path, Log& log) {
  TableFile file = TableFile::load(path, "zombie table", log);
  return readKinds(file);
}

SceneObject& buildZombie(World& w, const ZombieKindRow& row) {
  keepZombiesApart(w.subsystem<PhysicsWorld>());
  SceneObject& root = w.create(row.name);
  auto& agent = root.add<AiAgent>();
  agent.kind = row.kind;
  agent.StartingHealth = (row.kind.minHealth + row.kind.maxHealth) / 2;
  agent.useRagdoll = false;  // falls with its death clip: the figure's parts stay one body
  auto& nav = root.add<NavAgent>();
  nav.radius = 0.35f * row.build;
  nav.height = 1.8f * row.height;
  root.add<AudioSource>();
  auto& voice = root.add<ZombieVoice>();
  voice.groan = {"groan", 1.3f};
  voice.attack = {"snarl", 0.55f};
  auto& clips = root.add<AnimationPlayer>();
  clips.clips = {{"idle", kIdleSeconds, true},
                 {"walk", kWalkSeconds, true},
                 {"run", kRunSeconds, true},
                 {"attack", row.kind.windUp + kBlowSeconds, false},
                 {"stagger", row.kind.staggerTime > 0.0f ? row.kind.staggerTime : 0.3f, false},
                 {"block", kBlockSeconds, false},
                 {"death", kDeathSeconds, false}};
  clips.defaultClip = "idle";
  clips.playOnStart = true;
  root.add<ZombiePose>();
  auto& script = root.add<ZombieScript>();

  // The parts stand in their rest pose as the root's own children; ZombiePose chains them.
  // One kinematic body on the root carries them all, so each moves as a kinematic collider.
  const float b = row.build, h = row.height;
  auto& carrier = root.add<RigidBody>();
  carrier.isKinematic = true;
  carrier.useGravity = false;
  const glm::vec3 hips{0.0f, kHipHeight * h, 0.0f};
  SceneObject& torso = part(w, row, "Torso", root, hips, kTorso);
  zone(torso, false);
  SceneObject& head = part(w, row, "Head", root, hips + glm::vec3(0.0f, kNeck * h, 0.0f), kHead);
  zone(head, true);
  SceneObject* lowerArms[2] = {};
  SceneObject* hands[2] = {};
  SceneObject* legs[2][2] = {};
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? -1.0f : 1.0f;
    const bool left = side == 0;
    const glm::vec3 shoulder = hips + glm::vec3(x * kShoulderSpread * b, kShoulderHeight * h, 0.0f);
    const glm::vec3 elbow = shoulder - glm::vec3(0.0f, kUpperArm.size.y * h, 0.0f);
    const glm::vec3 wrist = elbow - glm::vec3(0.0f, kLowerArm.size.y * h, 0.0f);
    const glm::vec3 hip{x * kHipSpread * b, kHipHeight * h, 0.0f};
    const glm::vec3 knee = hip - glm::vec3(0.0f, kUpperLeg.size.y * h, 0.0f);
    // The limbs are body zones too: a zombie dropped by a shot to the leg is a kill like any
    // other (counted, paid, and its body taken away), not a corpse left lying uncounted.
    SceneObject& upperArm = part(w, row, left ? "UpperArmLeft" : "UpperArmRight", root, shoulder, kUpperArm);
    lowerArms[side] = &part(w, row, left ? "LowerArmLeft" : "LowerArmRight", root, elbow, kLowerArm);
    hands[side] = &part(w, row, left ? "HandLeft" : "HandRight", root, wrist, kHand);
    legs[side][0] = &part(w, row, left ? "UpperLegLeft" : "UpperLegRight", root, hip, kUpperLeg);
    legs[side][1] = &part(w, row, left ? "LowerLegLeft" : "LowerLegRight", root, knee, kLowerLeg);
    for (SceneObject* limb : {&upperArm, lowerArms[side], hands[side], legs[side][0], legs[side][1]})
      zone(*limb, false).keepPopupReady = false;
  }
  script.head = &head;
  // Alone: the head; then what hangs from what: each hand from its forearm, a shin from its thigh.
  script.Parts = {&head, hands[0], lowerArms[0], hands[1], lowerArms[1], legs[1][1], legs[1][0]};

  SceneObject& particles = w.create("DeathParticles", &root);
  particles.setLocalPosition(hips + glm::vec3(0.0f, kTorso.size.y * h * 0.8f, 0.0f));
  auto& blood = particles.add<ParticleSystem>();
  // A fallen zombie bleeds dark heavy drops, not a cloud.
  blood.emissionRate = 40.0f;
  blood.lifetime = 0.7f;
  blood.startSpeed = 1.5f;
  lookLikeBlood(blood, 0.045f);
  particles.setActive(false);
  script.DeathParticles = &particles;
  addGoreRig(w, root);
  return root;
}

// Each builder keeps its own copy of the row, so the table may be changed or dropped afterwards
// without affecting the templates. To use new numbers, define the templates again.
void defineZombies(Templates& templates, const ZombieKindTable& table) {
  for (const ZombieKindRow& row : table.kinds)
    templates.define(row.name, [row](World& w) -> SceneObject& { return buildZombie(w, row); });
  definePopups(templates);
  defineGoreEffects(templates);
}

}  // namespace dm::content::templates
