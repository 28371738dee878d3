#include "zombies/gore/bloody_hole_sfx.h"

#include <vector>

#include "engine/core/world.h"
#include "engine/media/animation.h"
#include "engine/media/player_settings.h"
#include "engine/media/renderer.h"
#include "engine/physics/figure_bake.h"
#include "engine/physics/rigid_body.h"
#include "zombies/gore/blood_effects.h"

namespace dm {

namespace {

// The entry ray starts half a metre before the reported point and reaches 0.7 m along the
// shot; the exit ray comes back from 0.7 m beyond it over a metre.
constexpr float kEntryBack = 0.5f, kEntryLength = 0.7f;
constexpr float kExitAhead = 0.7f, kExitLength = 1.0f;
// The grey a blood texture starts from when the scene gives none: under the doubled detail
// it leaves the skin as it is.
constexpr std::uint8_t kNeutralGrey = 128;

}  // namespace

void BloodyHoleSFX::onStart() { setUp(); }

void BloodyHoleSFX::setUp() {
  spurt_ = object().get<BloodySpurtSFX>();
  sound_ = object().get<BloodySoundSFX>();

  // One blood texture per zombie, named after it so logs and the state hash tell them apart.
  bloodTexture = "blood " + object().name() + " " + std::to_string(object().sequence());
  picture_ = world().subsystem<PaintablePictures>().add(bloodTexture, kBloodTextureSize, kBloodTextureSize);
  const std::size_t bytes = static_cast<std::size_t>(kBloodTextureSize) * kBloodTextureSize * 3;
  if (grayTex && grayTex->channels == 3 && grayTex->width == kBloodTextureSize &&
      grayTex->height == kBloodTextureSize && grayTex->pixels.size() == bytes) {
    picture_->load(grayTex->pixels.data(), bytes);
  } else {
    world().log().error(object().name() + ": grayTex must be a 1024 x 1024 RGB picture; the blood texture starts "
                        "plain grey. Give the rig its starting picture.");
    const std::vector<std::uint8_t> grey(bytes, kNeutralGrey);
    picture_->load(grey.data(), bytes);
  }

  stampsReady_ = tspurt && cutStamps(*tspurt, stamps_);
  if (!stampsReady_)
    world().log().error(object().name() + ": tspurt must be an RGBA stamp atlas of at least 64 x 64; no blood "
                        "holes are painted. Give the rig its stamps.");

  // Every "external" skin, the wounded ones still hidden included, so a skin shown later
  // carries the holes already made.
  std::vector<MeshRenderer*> skins;
  object().getAllInChildren(skins, true);
  int given = 0;
  for (MeshRenderer* skin : skins) {
    if (skin->material.name.find("external") == std::string::npos) continue;
    // Each skin keeps its own colour and picture; the blood is laid over them all alike.
    skin->material.detailTexture = bloodTexture;
    skin->material.detailMultiply = true;
    ++given;
  }
  if (given == 0)
    world().log().error(object().name() + ": no skin has a material named with \"external\"; its blood holes are "
                        "painted but not seen.");
}

void BloodyHoleSFX::onRemove() {
  if (auto* pictures = world().findSubsystem<PaintablePictures>()) pictures->remove(bloodTexture);
}

int BloodyHoleSFX::pickStamp() {
  // Any of the other three, alike.
  int s = random().range(0, 3);
  if (s >= lastStamp_) ++s;
  lastStamp_ = s;
  return s;
}

void BloodyHoleSFX::paintHole(SceneObject& skin, const glm::vec3& pos, const glm::vec3& dir) {
  // The skin as it stands now, in its own axes; the proxy stands where it does.
  bakeFigure(skin, bake_);
  const glm::vec3 at = skin.position();
  const glm::quat turn = skin.rotation();
  if (SceneObject* proxy = fakeObject.get()) proxy->setPositionAndRotation(at, turn);
  if (!stampsReady_) return;
  // The two rays go against the baked triangles themselves: what the proxy's collider would
  // answer, without rebuilding its tree for every hole.
  const glm::quat back = glm::inverse(turn);
  const glm::vec3 localDir = back * dir;
  if (!raycastMesh(bake_, back * (pos - kEntryBack * dir - at), localDir, kEntryLength, entry_)) return;
  const Stamp& stamp = stamps_[static_cast<std::size_t>(pickStamp())];
  if (isDoubleSided && raycastMesh(bake_, back * (pos + kExitAhead * dir - at), -localDir, kExitLength, exit_)) {
    paintStamp(*picture_, stamp, exit_.textureCoord, work_);
    ++holesPainted;
    ++exitHoles;
  }
  paintStamp(*picture_, stamp, entry_.textureCoord, work_);
  ++holesPainted;
  picture_->updateMips();
}

void BloodyHoleSFX::ImpactHandler(const glm::vec3& pos, const glm::vec3& dir, const glm::vec3& normal,
                                  const std::vector<ObjectRef>& bodies, bool isFatal) {
  // Gore off: the flesh is heard, no blood is seen.
  const bool blood = world().settings().get().gore != GoreLevel::Off;
  if (picture_ && blood)
    for (const ObjectRef& body : bodies)
      if (SceneObject* skin = body.get(); skin && skin->activeInHierarchy()) paintHole(*skin, pos, dir);
  if (BloodySpurtSFX* s = spurt_.get(); s && blood) s->ImpactHandler(pos, dir, normal, isFatal);
  if (BloodySoundSFX* s = sound_.get()) s->ImpactHandler(pos, dir, normal, isFatal);
}

void BloodyHoleSFX::Fatality() {
  // The animation lets go of the figure (our figures move by an animation player).
  if (Animator* a = object().getInChildren<Animator>()) a->setEnabled(false);
  if (AnimationPlayer* a = object().getInChildren<AnimationPlayer>()) a->setEnabled(false);
  std::vector<RigidBody*> bodies;
  object().getAllInChildren(bodies);
  for (RigidBody* b : bodies) {
    b->setKinematic(false);
    b->setUseGravity(true);
  }
  if (SceneObject* proxy = fakeObject.get())
    if (RigidBody* b = proxy->get<RigidBody>()) b->setKinematic(true);
}

void BloodyHoleSFX::reflect(TypeBuilder<BloodyHoleSFX>& t) {
  t.field("isDoubleSided", &BloodyHoleSFX::isDoubleSided);
  t.field("fakeObject", &BloodyHoleSFX::fakeObject);
  t.field("holesPainted", &BloodyHoleSFX::holesPainted);
  t.field("exitHoles", &BloodyHoleSFX::exitHoles);
  t.field("bloodTexture", &BloodyHoleSFX::bloodTexture);
}

}  // namespace dm
