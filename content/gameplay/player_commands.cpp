#include "content/gameplay/player_commands.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "engine/console/console.h"
#include "engine/console/words.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/physics/collider.h"
#include "packages/weaponkit/camera_look.h"
#include "packages/weaponkit/look_at.h"
#include "packages/weaponkit/player_turn.h"
#include "engine/physics/physics_world.h"
#include "zombies/gore/base_handler.h"
#include "zombies/gore/gore_report.h"

namespace dm::content {

namespace {

// The middle of the object's shapes (a zombie's middle, not its feet); its origin without any.
glm::vec3 aimPoint(const SceneObject& target) {
  std::vector<Collider*> shapes;
  target.getAllInChildren(shapes);
  bool any = false;
  glm::vec3 lo{0.0f}, hi{0.0f};
  for (const Collider* c : shapes) {
    if (!c->registered() || c->isTrigger) continue;
    glm::vec3 a, b;
    c->bounds(a, b);
    lo = any ? glm::min(lo, a) : a;
    hi = any ? glm::max(hi, b) : b;
    any = true;
  }
  return any ? (lo + hi) * 0.5f : target.position();
}

}  // namespace

void registerPlayerCommands(Console& console) {
  World& w = console.world();
  console.addCommand("lookat", "lookat OBJECT", [&w](const std::vector<std::string>& a, std::ostream& out) {
    if (a.size() != 1) return ConsoleResult{false, "usage: lookat OBJECT"};
    SceneObject* target = namedObject(w, a[0]);
    if (!target) return ConsoleResult{false, "lookat: no object named \"" + a[0] + "\""};
    PlayerTurn* turn = w.findComponent<PlayerTurn>(true);  // the auto-walk switches it off
    CameraLook* look = turn ? turn->object().getInChildren<CameraLook>() : nullptr;
    if (!turn || !look) return ConsoleResult{false, "lookat: the scene has no player to turn"};
    const Camera* eye = look->object().getInChildren<Camera>();
    const glm::vec3 from = eye ? eye->object().position() : look->object().position();
    const ViewTurn r = lookAtPoint(*turn, *look, from, aimPoint(*target));
    char line[96];
    std::snprintf(line, sizeof line, "lookat: yaw %.1f pitch %.1f%s\n", r.yaw, r.pitch, r.clamped ? ", clamped" : "");
    out << line;
    return ConsoleResult{};
  });
  // Sets an object down on the player's ground, METRES ahead along the way the player faces.
  console.addCommand("ahead", "ahead OBJECT METRES", [&w](const std::vector<std::string>& a, std::ostream& out) {
    if (a.size() != 2) return ConsoleResult{false, "usage: ahead OBJECT METRES"};
    SceneObject* target = namedObject(w, a[0]);
    if (!target) return ConsoleResult{false, "ahead: no object named \"" + a[0] + "\""};
    float metres = 0.0f;
    if (!parseFloat(a[1], metres)) return ConsoleResult{false, "ahead: METRES must be a number"};
    const PlayerTurn* turn = w.findComponent<PlayerTurn>(true);
    if (!turn) return ConsoleResult{false, "ahead: the scene has no player to stand in front of"};
    const SceneObject& body = turn->object();
    glm::vec3 facing = body.forward();
    facing.y = 0.0f;
    facing = glm::length(facing) > 1e-4f ? glm::normalize(facing) : glm::vec3(0.0f, 0.0f, -1.0f);
    const glm::vec3 at = body.position() + facing * metres;
    target->setPosition(at);
    char line[96];
    std::snprintf(line, sizeof line, "ahead: %s at %.2f %.2f %.2f\n", a[0].c_str(), at.x, at.y, at.z);
    out << line;
    return ConsoleResult{};
  });
  // A shot from the player's eye at the middle of an object: what it strikes first is told, and
  // a gore region struck takes the impact (its holes, skins and pieces).
  console.addCommand("shoot", "shoot OBJECT", [&w](const std::vector<std::string>& a, std::ostream& out) {
    if (a.size() != 1) return ConsoleResult{false, "usage: shoot OBJECT"};
    SceneObject* target = namedObject(w, a[0]);
    if (!target) return ConsoleResult{false, "shoot: no object named \"" + a[0] + "\""};
    const Camera* eye = w.findComponent<Camera>();
    if (!eye) return ConsoleResult{false, "shoot: the scene has no camera to shoot from"};
    const glm::vec3 from = eye->object().position();
    const glm::vec3 dir = aimPoint(*target) - from;
    // Past the player's own body and what only the gore rig's rays see.
    const LayerMask mask = kAllLayers & ~layerBit(layerNamed("noCollision")) & ~layerBit(layerNamed("Player")) &
                           ~layerBit(layerNamed("Weapon"));
    RayHit hit;
    if (!w.subsystem<PhysicsWorld>().raycast(from, dir, 200.0f, mask, hit)) {
      out << "shoot: nothing struck\n";
      return ConsoleResult{};
    }
    const BaseHandler* region = reportGoreImpact(hit, dir);
    out << "shoot: " << (hit.object->parent() ? hit.object->parent()->name() + "/" : "") << hit.object->name();
    if (region) out << " health " << region->health;
    out << "\n";
    return ConsoleResult{};
  });
}

}  // namespace dm::content
