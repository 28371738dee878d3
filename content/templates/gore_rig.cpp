#include "content/templates/gore_rig.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/media/effects.h"
#include "engine/media/renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "zombies/gore/blood_effects.h"
#include "zombies/gore/bloody_hole_sfx.h"
#include "zombies/gore/head_handler.h"
#include "zombies/gore/region_handlers.h"

namespace dm::content::templates {

namespace {

// What a wounded region looks like: its colour pulled this far toward dried blood.
constexpr float kWoundTint = 0.45f;
const glm::vec4 kDriedBlood{0.35f, 0.04f, 0.03f, 1.0f};
// The stamps: a dark hole ringed with blood, its edge ragged by this much of its radius.
constexpr float kSplatRadius = 11.0f;
constexpr float kSplatRagged = 0.3f;
// Head fragments: how many, and their edge in metres.
constexpr int kFragments = 5;
constexpr float kFragmentSize = 0.07f;

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

// Four 32 x 32 splats in the quadrants of a 64 x 64 atlas, each ragged in its own way. Outside
// a splat the stamp is white with no alpha, which leaves the skin as it is.
std::shared_ptr<const PixelImage> stampAtlas() {
  static const std::shared_ptr<const PixelImage> atlas = [] {
    auto a = std::make_shared<PixelImage>();
    a->width = a->height = 64;
    a->channels = 4;
    a->pixels.assign(64 * 64 * 4, 255);
    for (int s = 0; s < 4; ++s) {
      const int ox = (s % 2) * 32, oy = (s / 2) * 32;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
          const float angle = std::atan2(dy, dx);
          const float edge = kSplatRadius * (1.0f + kSplatRagged * std::sin(angle * static_cast<float>(3 + s) + s));
          const float d = std::sqrt(dx * dx + dy * dy) / edge;
          std::uint8_t* p = &a->pixels[(static_cast<std::size_t>(oy + y) * 64 + ox + x) * 4];
          if (d >= 1.0f) {
            p[3] = 0;
            continue;
          }
          // Black-red at the hole, brighter blood toward the rim.
          const float t = d * d;
          p[0] = byte(30.0f + 150.0f * t);
          p[1] = byte(2.0f + 20.0f * t);
          p[2] = byte(2.0f + 16.0f * t);
          p[3] = 128;
        }
    }
    return a;
  }();
  return atlas;
}

// Mid grey: under the doubled detail layer it leaves the skin's own colour.
std::shared_ptr<const PixelImage> greyStart() {
  static const std::shared_ptr<const PixelImage> grey = [] {
    auto g = std::make_shared<PixelImage>();
    g->width = g->height = 1024;
    g->channels = 3;
    g->pixels.assign(1024u * 1024u * 3u, 128);
    return g;
  }();
  return grey;
}

// A copy of a part's look on a child object of its own, so the skin can be shown and hidden
// while the part (and its hit zone) stays.
SceneObject& skinOf(World& w, SceneObject& part, const std::string& name, const MeshRenderer& look, bool wounded) {
  SceneObject& s = w.create(name, &part);
  auto& r = s.add<MeshRenderer>();
  r.shape = look.shape;
  r.mesh = look.mesh;
  r.size = look.size;
  r.center = look.center;
  r.material = look.material;
  if (wounded) {
    r.material.color = glm::mix(look.material.color, kDriedBlood, kWoundTint);
    s.setActive(false);
  }
  return s;
}

struct Skins {
  SceneObject* healthy = nullptr;
  SceneObject* damaged = nullptr;
};

Skins skins(World& w, SceneObject& part) {
  MeshRenderer* look = part.get<MeshRenderer>();
  if (!look) return {};
  Skins s;
  s.healthy = &skinOf(w, part, part.name() + "Skin", *look, false);
  s.damaged = &skinOf(w, part, part.name() + "Damaged", *look, true);
  look->setEnabled(false);  // the skins draw it now
  return s;
}

// A loose piece: the part's look on a body of its own, hidden until it comes off.
SceneObject& loosePiece(World& w, SceneObject& root, const SceneObject& part, const std::string& name) {
  SceneObject& piece = w.create(name, &root);
  piece.setPositionAndRotation(part.position(), part.rotation());
  if (const MeshRenderer* look = part.get<MeshRenderer>()) {
    auto& r = piece.add<MeshRenderer>();
    r.shape = look->shape;
    r.mesh = look->mesh;
    r.material = look->material;
  }
  if (const BoxCollider* box = part.get<BoxCollider>()) {
    auto& c = piece.add<BoxCollider>();
    c.size = box->size;
    c.center = box->center;
  }
  piece.add<RigidBody>().setMass(1.5f);
  piece.setActive(false);
  return piece;
}

template <class H>
H& skinned(World& w, SceneObject& part, Skins& out) {
  out = skins(w, part);
  H& h = part.add<H>();
  h.skinsToCheckImpact = {out.healthy, out.damaged};
  return h;
}

}  // namespace

void addGoreRig(World& w, SceneObject& root) {
  auto& painter = root.add<BloodyHoleSFX>();
  painter.tspurt = stampAtlas();
  painter.grayTex = greyStart();
  auto& spurt = root.add<BloodySpurtSFX>();
  spurt.bulletImpacts = {"bloodhit"};
  spurt.spurtImpacts = {"bloodspurt"};
  auto& sound = root.add<BloodySoundSFX>();
  sound.fleshImpacts = {{"splat", 0.3f}};
  sound.fatalImpacts = {{"splat", 0.3f}};
  SceneObject& proxy = w.create("BloodProxy", &root);
  proxy.setLayer(layerNamed("noCollision"));
  painter.fakeObject = &proxy;

  Skins s;
  for (const char* limb : {"UpperArmLeft", "UpperArmRight", "UpperLegLeft", "UpperLegRight", "LowerLegLeft",
                           "LowerLegRight"})
    if (SceneObject* part = root.findChild(limb)) {
      auto& h = skinned<LimbHandler>(w, *part, s);
      h.healthySkin = s.healthy;
      h.damagedSkin = s.damaged;
    }
  if (SceneObject* torso = root.findChild("Torso")) {
    auto& h = skinned<BodyHandler>(w, *torso, s);
    h.healthySkin = s.healthy;
    h.damagedSkin = s.damaged;
  }
  if (SceneObject* head = root.findChild("Head")) {
    const MeshRenderer* look = head->get<MeshRenderer>();
    auto& h = skinned<HeadHandler>(w, *head, s);
    h.healthySkin = s.healthy;
    h.damagedSkin = s.damaged;
    if (look) {
      // The opened head: the lower half, what is left on the neck.
      SceneObject& open = skinOf(w, *head, "HeadOpen", *look, true);
      open.get<MeshRenderer>()->size = {1.0f, 0.5f, 1.0f};
      h.headPartialSkin = &open;
    }
    SceneObject& parts = w.create("HeadParts", &root);
    for (int i = 0; i < kFragments; ++i) {
      SceneObject& f = w.create("HeadPart" + std::to_string(i), &parts);
      const float a = 6.2831853f * static_cast<float>(i) / kFragments;
      f.setLocalPosition({0.06f * std::cos(a), 0.12f + 0.03f * static_cast<float>(i % 2), 0.06f * std::sin(a)});
      auto& r = f.add<MeshRenderer>();
      r.size = glm::vec3(kFragmentSize);
      r.material.color = i % 2 ? glm::vec4(0.5f, 0.06f, 0.05f, 1.0f) : (look ? look->material.color : glm::vec4(1.0f));
      f.add<BoxCollider>().size = glm::vec3(kFragmentSize);
      f.add<RigidBody>().setMass(0.2f);
    }
    parts.setActive(false);
    h.headParts = &parts;
    SceneObject& centre = w.create("ExplosionCenter", head);
    centre.setLocalPosition({0.0f, 0.08f, 0.0f});
    h.explosionCenter = &centre;
    h.bloodSFX = "bloodtrail";
  }
  for (const char* side : {"Left", "Right"}) {
    SceneObject* forearm = root.findChild(std::string("LowerArm") + side);
    SceneObject* hand = root.findChild(std::string("Hand") + side);
    if (!forearm || !hand) continue;
    SceneObject& loosePalm = loosePiece(w, root, *hand, std::string("HandLoose") + side);
    SceneObject& looseForearm = loosePiece(w, root, *forearm, std::string("LowerArmLoose") + side);
    Skins palmSkins, armSkins;
    auto& palm = skinned<PalmHandler>(w, *hand, palmSkins);
    palm.palmLimb = hand;
    palm.palmPhys = &loosePalm;
    palm.skinsToHide = {palmSkins.healthy};
    palm.damagedForearm = palmSkins.damaged;
    auto& elbow = skinned<ElbowHandler>(w, *forearm, armSkins);
    elbow.elbowLimb = forearm;
    elbow.elbowPhys = &looseForearm;
    elbow.palmPhys = &loosePalm;
    elbow.skinsToHide = {armSkins.healthy, palmSkins.healthy, palmSkins.damaged};
    elbow.damagedArm = armSkins.damaged;
    elbow.palmShiftDirection = side[0] == 'L' ? -1.0f : 1.0f;
    elbow.palmHandler = &palm;
  }
}

void lookLikeBlood(ParticleSystem& p, float size) {
  constexpr float kBloodFall = 9.0f;
  constexpr float kBloodShrink = 0.6f;  // of its size a drop has left at the end of its life
  p.color = {0.3f, 0.012f, 0.01f, 1.0f};
  p.startSize = size;
  p.endSize = size * kBloodShrink;
  p.softness = 0.3f;
  p.gravity = kBloodFall;
  p.variation = 0.5f;
}

void defineGoreEffects(Templates& templates) {
  struct Burst {
    const char* name;
    float rate, lifetime, size, speed;
  };
  for (const Burst& b : {Burst{"bloodhit", 40.0f, 0.35f, 0.03f, 1.2f}, Burst{"bloodspurt", 60.0f, 0.8f, 0.04f, 2.5f},
                         Burst{"bloodtrail", 15.0f, 0.5f, 0.025f, 0.3f}})
    templates.define(b.name, [b](World& w) -> SceneObject& {
      SceneObject& o = w.create(b.name);
      auto& p = o.add<ParticleSystem>();
      p.emissionRate = b.rate;
      p.lifetime = b.lifetime;
      p.startSpeed = b.speed;
      lookLikeBlood(p, b.size);
      return o;
    });
}

}  // namespace dm::content::templates
