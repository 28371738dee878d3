// BloodyHoleSFX: the root of a zombie's gore rig. It owns the zombie's blood texture (a
// paintable 1024 x 1024 picture shown as the detail layer of every "external" skin) and, for
// each impact a region reports, paints a hole where the shot went in (and out), then has the
// spurt and the flesh sound of the same object play. It also turns the body into a ragdoll.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/figure_bake.h"
#include "zombies/gore/blood_stamp.h"

namespace dm {

class BloodySpurtSFX;
class BloodySoundSFX;

class BloodyHoleSFX : public Component {
  DM_COMPONENT(BloodyHoleSFX)
 public:
  bool isDoubleSided = true;  // also paint the hole where the shot comes out
  // The proxy that stands where the struck skin does while its holes are found (a rigid body
  // on the layer "noCollision"; kept kinematic when the body falls).
  ObjectRef fakeObject;
  std::shared_ptr<const PixelImage> tspurt;   // stamp atlas: four 32 x 32 stamps, RGBA
  std::shared_ptr<const PixelImage> grayTex;  // the blood texture's first pixels: 1024 x 1024 RGB

  // What a script can read: holes painted (entry and exit), exit holes among them, the stamp
  // used last, and the name the blood texture is drawn by.
  int holesPainted = 0;
  int exitHoles = 0;
  std::string bloodTexture;

  void onStart() override;
  void onRemove() override;

  void ImpactHandler(const glm::vec3& pos, const glm::vec3& hitDirection, const glm::vec3& hitNormal,
                     const std::vector<ObjectRef>& bodies, bool isFatal);
  void Fatality();

  PaintablePicture* picture() const { return picture_.get(); }
  int lastStamp() const { return lastStamp_; }

  static void reflect(TypeBuilder<BloodyHoleSFX>& t);

 private:
  void setUp();
  void paintHole(SceneObject& skin, const glm::vec3& pos, const glm::vec3& dir);
  int pickStamp();

  Ref<BloodySpurtSFX> spurt_;
  Ref<BloodySoundSFX> sound_;
  std::shared_ptr<PaintablePicture> picture_;
  std::array<Stamp, 4> stamps_{};
  bool stampsReady_ = false;
  StampPatch work_{};
  TriangleMesh bake_;
  MeshRayHit entry_, exit_;
  int lastStamp_ = 0;
};

}  // namespace dm
