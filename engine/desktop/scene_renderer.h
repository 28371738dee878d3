// Draws the world's cameras in rising depth: each clears (its background colour, or only the
// depth for an overlay camera such as the held weapon's), then draws its batches of shapes and
// meshes lit by the scene's lights and fogged, then its particles and lines: round soft blobs
// and ribbons blended over the picture, then the additive ones (fire, flashes, sparks) adding
// their light on top. One instanced draw call per batch; instance and effect buffers are
// reused from frame to frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/desktop/draw_list.h"
#include "engine/desktop/stream_buffer.h"
#include "engine/media/effects.h"

namespace dm {
class World;
class Camera;
class Light;
class MeshRenderer;
class Log;
}  // namespace dm

namespace dm::desktop {

class TextureCache;

class SceneRenderer : private DrawResources {
 public:
  SceneRenderer(Log& log, TextureCache& textures);
  ~SceneRenderer() override;
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(std::string& error);
  // Draws every camera into the current framebuffer of `width` x `height` pixels. Below a
  // render scale of 1 the cameras draw into a smaller offscreen picture first, which is then
  // stretched over the whole framebuffer, so what is drawn after (the UI) keeps every pixel.
  void draw(World& world, int width, int height);

  // The share of the framebuffer's pixels (per side) the cameras draw at: 1 is full size.
  // Kept to 0.25..1; a machine that cannot make the offscreen picture draws at full size.
  void setRenderScale(float scale);

  int drawCalls() const { return drawCalls_; }        // last frame
  int instancesDrawn() const { return instances_; }   // last frame

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    std::weak_ptr<const Mesh> source;  // empty for the built-in shapes
    std::uint64_t version = 0;
  };
  struct EffectVertex {
    glm::vec3 position;
    glm::vec4 color;
    // x, y: where on its particle the corner lies (-1..1 each way; 0, 0 all over a line),
    // z: the particle's softness.
    glm::vec3 corner;
  };

  int textureId(std::string_view name) override;
  int meshId(const std::shared_ptr<const Mesh>& mesh) override;
  void upload(GpuMesh& gpu, const struct ShapeMesh& mesh);
  void gatherLights(World& world);
  void updateParticles(World& world);
  void drawCamera(World& world, const Camera& camera, float aspect);
  // Makes (or remakes, when the size changed) the offscreen picture; false when it cannot be
  // made, which is said once and turns scaling off for good.
  bool prepareTarget(int width, int height);
  void releaseTarget();
  void drawEffects(const glm::mat4& viewProj, const glm::vec3& eye, const glm::vec3& right,
                   const glm::vec3& up, unsigned mask);
  // Appends the visible particles of one blending, as two triangles each.
  void queueParticles(bool additive, const glm::vec3& right, const glm::vec3& up, unsigned mask);

  Log& log_;
  TextureCache& textures_;
  unsigned meshProgram_ = 0, effectProgram_ = 0;
  StreamBuffer instanceBuffer_;
  unsigned effectVao_ = 0;
  StreamBuffer effectBuffer_;
  std::vector<GpuMesh> meshes_;
  std::unordered_map<const Mesh*, int> meshIds_;

  DrawList list_;
  std::vector<Instance> staging_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<ParticleSystem*> systems_;
  std::vector<LineRenderer*> lines_;
  std::vector<EffectVertex> effectVertices_;
  static constexpr std::size_t kMaxParticles = 4096;  // the oldest give way when bursts pile up
  ParticlePool particles_{kMaxParticles};
  std::unordered_map<std::uint64_t, std::uint64_t> emittedSeen_;  // system handle -> count

  // Lights of this frame, in the shader's layout.
  static constexpr int kMaxDirectional = 4;
  static constexpr int kMaxPoint = 8;
  int directionalCount_ = 0, pointCount_ = 0;
  glm::vec3 dirDirection_[kMaxDirectional]{}, dirColor_[kMaxDirectional]{};
  glm::vec4 pointPosition_[kMaxPoint]{};
  glm::vec3 pointColor_[kMaxPoint]{};

  int drawCalls_ = 0;
  int instances_ = 0;
  std::uint64_t frames_ = 0;
  bool warnedNoCamera_ = false;

  // The offscreen picture of a lowered render scale: colour and depth of targetWidth_ x
  // targetHeight_, remade only when the window's size or the scale changes.
  float renderScale_ = 1.0f;
  unsigned targetFramebuffer_ = 0, targetColor_ = 0, targetDepth_ = 0;
  int targetWidth_ = 0, targetHeight_ = 0;
  bool targetFailed_ = false;
  bool scaledLastFrame_ = false;  // this frame goes through the offscreen picture
};

}  // namespace dm::desktop
