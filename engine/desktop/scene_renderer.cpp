#include "engine/desktop/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/small_sort.h"
#include "engine/media/paintable_picture.h"
#include "engine/core/world.h"
#include "engine/desktop/gl_api.h"
#include "engine/desktop/shader.h"
#include "engine/desktop/shapes.h"
#include "engine/desktop/textures.h"
#include "engine/media/camera.h"
#include "engine/media/effects.h"
#include "engine/media/renderer.h"

namespace dm::desktop {

namespace {

// Attributes 0 to 3 advance per vertex and 4 to 11 per instance; the locations must match upload()
// and pointInstanceAttributes(). The normal matrix needs only xyz, so its spare w slots carry
// other values: iNormal0.w scales the position, iNormal1.w shifts it along y by aCapSide, and
// iNormal2.w is the tiling. With a scale of 0.5 and a shift of 0.5, a vertex at y = 1 with
// aCapSide 1 lands at 0.5 + 0.5 = 1. Vertices with aCapSide 0 are not shifted.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aCapSide;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iNormal0;
layout(location = 9) in vec4 iNormal1;
layout(location = 10) in vec4 iNormal2;
layout(location = 11) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vTiling;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  // Capsules: the unit hemispheres take the radius, then part along y by the cylinder length.
  vec3 local = aPosition * iNormal0.w + vec3(0.0, aCapSide * iNormal1.w, 0.0);
  vec4 world = model * vec4(local, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz) * aNormal;
  vUv = aUv;
  vColor = iColor;
  vTiling = iNormal2.w;
  gl_Position = uViewProj * world;
}
)";

// Tiling picks the two world axes that lie along the face; at 0.5 the picture repeats every 2
// units. A multiplied detail is doubled, so mid grey changes nothing. Point lights fade by the
// square of the remaining range: at distance 5 of 10, fall is 0.5 and the light a quarter. Fog
// from 10 to 30 is half mixed in at 20. The max() calls keep a zero range, distance or fog span
// from dividing by zero. The array sizes 4 and 8 bound kMaxDirectional and kMaxPoint, as the loops
// index up to the counts.
const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vTiling;
uniform sampler2D uTexture;
uniform sampler2D uDetail;
uniform int uDetailMultiply;
uniform int uUnlit;
uniform vec3 uAmbient;
uniform int uDirectionalCount;
uniform vec3 uDirDirection[4];
uniform vec3 uDirColor[4];
uniform int uPointCount;
uniform vec4 uPointPosition[8];
uniform vec3 uPointColor[8];
uniform vec3 uEye;
uniform int uFog;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
  // Boxes and planes tile their picture over the world (walls, roads) instead of stretching
  // one copy over the whole face; the detail layer keeps the object's own coordinates.
  vec2 uv = vUv;
  if (vTiling > 0.0) {
    vec3 a = abs(normalize(vNormal));
    uv = (a.y > 0.5 ? vWorld.xz : (a.x > a.z ? vWorld.zy : vWorld.xy)) * vTiling;
  }
  vec4 base = texture(uTexture, uv) * vColor;
  vec4 detail = texture(uDetail, vUv);
  if (uDetailMultiply == 1)
    base.rgb *= detail.rgb * 2.0;
  else
    base.rgb = mix(base.rgb, detail.rgb, detail.a);
  vec3 rgb = base.rgb;
  if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient;
    for (int i = 0; i < uDirectionalCount; ++i)
      light += uDirColor[i] * max(dot(n, -uDirDirection[i]), 0.0);
    for (int i = 0; i < uPointCount; ++i) {
      vec3 d = uPointPosition[i].xyz - vWorld;
      float dist = length(d);
      float fall = clamp(1.0 - dist / max(uPointPosition[i].w, 0.001), 0.0, 1.0);
      light += uPointColor[i] * max(dot(n, d / max(dist, 0.0001)), 0.0) * fall * fall;
    }
    rgb *= light;
  }
  if (uFog != 0) {
    float f = clamp((distance(vWorld, uEye) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    rgb = mix(rgb, uFogColor.rgb, f);
  }
  fragColor = vec4(rgb, base.a);
}
)";

const char* kEffectVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aCorner;
uniform mat4 uViewProj;
out vec4 vColor;
out vec3 vCorner;
void main() {
  vColor = aColor;
  vCorner = aCorner;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// A particle is a round blob across its square: solid in the middle, fading to nothing at its
// rim over the outer `softness` share of its radius (a drop of blood is nearly all middle, a
// puff of smoke all fade). A line's corners all lie at the middle: it is drawn flat.
const char* kEffectFragment = R"(
in vec4 vColor;
in vec3 vCorner;
out vec4 fragColor;
void main() {
  float r = length(vCorner.xy);
  float solid = 1.0 - max(vCorner.z, 0.05);
  float cover = 1.0 - smoothstep(solid, 1.0, r);
  fragColor = vec4(vColor.rgb, vColor.a * cover);
}
)";

// init() fills this by position, so the order of the fields must match the order of its
// initialiser; detailMultiply comes last in both.
struct MeshUniforms {
  int viewProj, texture, detail, unlit, ambient, dirCount, dirDirection, dirColor, pointCount,
      pointPosition, pointColor, eye, fog, fogColor, fogRange, detailMultiply;
};
// One set for the whole file: init() overwrites it, and drawCamera() uses it with meshProgram_
// bound.
MeshUniforms meshUniforms{};
int effectViewProj = -1;

void pointInstanceAttributes(std::size_t firstInstance) {
  const std::size_t base = firstInstance * sizeof(Instance);
  for (int i = 0; i < 8; ++i) {
    gl::VertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(base + static_cast<std::size_t>(i) * 16));
  }
}

}  // namespace

SceneRenderer::SceneRenderer(Log& log, TextureCache& textures) : log_(log), textures_(textures) {}

// The context the objects were made in must still be current. GL ignores the name 0, so members
// that were not created do no harm.
SceneRenderer::~SceneRenderer() {
  for (GpuMesh& m : meshes_) {
    gl::DeleteVertexArrays(1, &m.vao);
    gl::DeleteBuffers(1, &m.vbo);
    gl::DeleteBuffers(1, &m.ibo);
  }
  gl::DeleteVertexArrays(1, &effectVao_);
  gl::DeleteProgram(meshProgram_);
  gl::DeleteProgram(effectProgram_);
  releaseTarget();
}

void SceneRenderer::setRenderScale(float scale) {
  // std::clamp would let NaN through, and it would then reach the size calculation in draw().
  if (!std::isfinite(scale)) scale = 1.0f;
  renderScale_ = std::clamp(scale, 0.25f, 1.0f);
}

// Clearing the names makes a repeated call harmless; prepareTarget() relies on that when it
// resizes or gives up, and the destructor calls this as well.
void SceneRenderer::releaseTarget() {
  if (targetFramebuffer_) gl::DeleteFramebuffers(1, &targetFramebuffer_);
  if (targetColor_) gl::DeleteRenderbuffers(1, &targetColor_);
  if (targetDepth_) gl::DeleteRenderbuffers(1, &targetDepth_);
  targetFramebuffer_ = targetColor_ = targetDepth_ = 0;
  targetWidth_ = targetHeight_ = 0;
}

// Makes sure the offscreen target exists at this size and returns whether it can be used. A
// matching target is kept, any other size is rebuilt from nothing. The first refusal sets
// targetFailed_, so later frames go straight to full size instead of trying and warning again;
// setRenderScale() does not clear it.
bool SceneRenderer::prepareTarget(int width, int height) {
  if (targetFailed_) return false;
  if (targetFramebuffer_ && width == targetWidth_ && height == targetHeight_) return true;
  releaseTarget();
  // Plain renderbuffers, not textures: the picture is only ever stretched by a blit, which
  // both desktop GL and ES do without a shader of our own.
  gl::GenRenderbuffers(1, &targetColor_);
  gl::BindRenderbuffer(GL_RENDERBUFFER, targetColor_);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  gl::GenRenderbuffers(1, &targetDepth_);
  gl::BindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
  gl::GenFramebuffers(1, &targetFramebuffer_);
  gl::BindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer_);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColor_);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
  const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
  // Errors made here are this attempt's own: drained so a refused size reads as a fallback,
  // not as the renderer's fault.
  bool glRefused = false;
  while (gl::GetError() != GL_NO_ERROR) glRefused = true;
  if (status == GL_FRAMEBUFFER_COMPLETE && !glRefused) {
    // Recorded only on success, so a half-made target cannot pass the size test above.
    targetWidth_ = width;
    targetHeight_ = height;
    return true;
  }
  // Not necessarily the window's framebuffer; draw() binds that one itself when this returns
  // false.
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  releaseTarget();
  targetFailed_ = true;
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(status));
  log_.warning("window: the scene cannot draw at a lower render scale here (framebuffer status " +
               std::string(code) + "); drawing it at full size");
  return false;
}

bool SceneRenderer::init(std::string& error) {
  meshProgram_ = buildProgram(kMeshVertex, kMeshFragment, error);
  if (!meshProgram_) return false;
  effectProgram_ = buildProgram(kEffectVertex, kEffectFragment, error);
  if (!effectProgram_) return false;
  auto u = [this](const char* name) { return gl::GetUniformLocation(meshProgram_, name); };
  meshUniforms = {u("uViewProj"), u("uTexture"), u("uDetail"), u("uUnlit"), u("uAmbient"),
                  u("uDirectionalCount"), u("uDirDirection"), u("uDirColor"), u("uPointCount"),
                  u("uPointPosition"), u("uPointColor"), u("uEye"), u("uFog"), u("uFogColor"),
                  u("uFogRange"), u("uDetailMultiply")};
  effectViewProj = gl::GetUniformLocation(effectProgram_, "uViewProj");

  instanceBuffer_.create();
  meshes_.resize(kFirstCustomMesh);
  upload(meshes_[kMeshBox], makeBox());
  upload(meshes_[kMeshSphere], makeSphere(16, 24));
  upload(meshes_[kMeshCapsule], makeCapsule(16, 24));
  upload(meshes_[kMeshPlane], makePlane());

  gl::GenVertexArrays(1, &effectVao_);
  effectBuffer_.create();
  gl::BindVertexArray(effectVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, effectBuffer_.id());
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          reinterpret_cast<const void*>(offsetof(EffectVertex, position)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          reinterpret_cast<const void*>(offsetof(EffectVertex, color)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          reinterpret_cast<const void*>(offsetof(EffectVertex, corner)));
  gl::BindVertexArray(0);

  // Room for a busy scene up front, so the first frames do not grow buffers.
  staging_.reserve(1024);
  renderers_.reserve(1024);
  // Every particle of a full pool, and a few hundred tracers besides.
  effectVertices_.reserve(kMaxParticles * 6 + 2048);
  return true;
}

// Fills a mesh's buffers and records its whole vertex layout. The GL objects are made on the first
// call only, so a changed mesh is refilled under the same names and its id stays valid.
void SceneRenderer::upload(GpuMesh& gpu, const ShapeMesh& mesh) {
  if (!gpu.vao) {
    gl::GenVertexArrays(1, &gpu.vao);
    gl::GenBuffers(1, &gpu.vbo);
    gl::GenBuffers(1, &gpu.ibo);
  }
  gl::BindVertexArray(gpu.vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(ShapeVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
  // This binding is stored in the vertex array, unlike GL_ARRAY_BUFFER, so it must stay in place
  // until the vertex array is unbound.
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(ShapeVertex));
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ShapeVertex, position)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ShapeVertex, normal)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ShapeVertex, uv)));
  gl::EnableVertexAttribArray(3);
  gl::VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ShapeVertex, capSide)));
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
  for (int i = 0; i < 8; ++i) {
    gl::EnableVertexAttribArray(4 + i);
    // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
    gl::VertexAttribDivisor(4 + i, 1);
  }
  // A valid starting point; drawCamera() points the attributes again for every batch.
  pointInstanceAttributes(0);
  gl::BindVertexArray(0);
  gpu.indexCount = static_cast<int>(mesh.indices.size());
}

int SceneRenderer::textureId(std::string_view name) {
  // A surface whose picture is missing keeps its plain material colour rather than vanishing.
  const int id = textures_.id(name);
  // As a batch's detail, id 0 makes drawCamera() bind the clear texture.
  return id == TextureCache::kMissing ? 0 : id;
}

// Gives the mesh's index in meshes_, uploading it when it is new or changed, or -1 when there is
// no mesh or not even one triangle. Entries are found by address. The stored source is weak, so
// the renderer does not keep a mesh alive, and the slot of a dead one is refilled once its address
// turns up again.
int SceneRenderer::meshId(const std::shared_ptr<const Mesh>& mesh) {
  if (!mesh || mesh->indices.size() < 3) return -1;
  auto it = meshIds_.find(mesh.get());
  if (it != meshIds_.end()) {
    GpuMesh& gpu = meshes_[static_cast<std::size_t>(it->second)];
    // The address may have been reused by a new mesh after the old one died.
    if (gpu.source.lock() == mesh && gpu.version == mesh->version) return it->second;
    gpu.source = mesh;
    gpu.version = mesh->version;
    upload(gpu, fromMesh(*mesh));
    return it->second;
  }
  const int id = static_cast<int>(meshes_.size());
  // May move meshes_, so a GpuMesh reference must not be held across a call to this method.
  meshes_.push_back({});
  meshes_.back().source = mesh;
  meshes_.back().version = mesh->version;
  upload(meshes_.back(), fromMesh(*mesh));
  meshIds_.emplace(mesh.get(), id);
  return id;
}

// Sorts the lights into the fixed arrays the shader takes, once per frame for all cameras. Colour
// and intensity are multiplied here, and a point light's range travels in the w of its position.
void SceneRenderer::gatherLights(World& world) {
  lights_.clear();
  world.findComponents<Light>(lights_);
  directionalCount_ = pointCount_ = 0;
  for (const Light* l : lights_) {
    const glm::vec3 c = l->color * l->intensity;
    if (l->kind == LightKind::Directional) {
      // Skips rather than stops, because a later point light may still have room.
      if (directionalCount_ == kMaxDirectional) continue;
      dirDirection_[directionalCount_] = glm::normalize(l->object().forward());
      dirColor_[directionalCount_++] = c;
    } else {
      if (pointCount_ == kMaxPoint) continue;  // the first lights made win: stable from frame to frame
      pointPosition_[pointCount_] = glm::vec4(l->object().position(), l->range);
      pointColor_[pointCount_++] = c;
    }
  }
  // Tests for lights found, not for brightness: a scene whose lights all have intensity 0 gets no
  // substitute sun.
  if (lights_.empty()) {
    // A scene without lights still reads: a soft sun from above and behind the viewer.
    dirDirection_[0] = glm::normalize(glm::vec3(-0.3f, -1.0f, -0.5f));
    dirColor_[0] = glm::vec3(0.8f);
    directionalCount_ = 1;
  }
}

void SceneRenderer::updateParticles(World& world) {
  // A system shows at most this many new particles a frame, however many it was asked for.
  constexpr std::uint64_t kMaxBurst = 256;
  systems_.clear();
  world.findComponents<ParticleSystem>(systems_);
  for (const ParticleSystem* s : systems_) {
    const std::uint64_t key = (static_cast<std::uint64_t>(s->handle().index) << 32) | s->handle().generation;
    auto [it, fresh] = emittedSeen_.try_emplace(key, 0);
    const std::uint64_t emitted = s->emitted();
    const std::uint64_t burst = emitted > it->second ? emitted - it->second : 0;
    it->second = emitted;
    particles_.burst(*s, static_cast<int>(std::min(burst, kMaxBurst)));
  }
  particles_.update(world.clock().frameTime);
  if (++frames_ % 600 == 0) {
    // Forget systems that are gone, so the table does not grow over a long session.
    std::erase_if(emittedSeen_, [](const auto& kv) {
      const Handle h{static_cast<std::uint32_t>(kv.first >> 32), static_cast<std::uint32_t>(kv.first)};
      return HandleTable<Component>::instance().resolve(h) == nullptr;
    });
  }
}

// Draws one frame: picks the target, clears it, gathers the scene, draws the cameras in order and,
// when scaled, stretches the result over the window. Lights and particles are prepared before the
// camera loop because all cameras share them. On return the framebuffer that was bound at the
// start is bound again, with the viewport at full size.
void SceneRenderer::draw(World& world, int width, int height) {
  drawCalls_ = 0;
  instances_ = 0;
  // The window's own framebuffer is not always 0 (some phones hand out another).
  GLint windowFramebuffer = 0;
  // Read before prepareTarget(), which binds framebuffers of its own.
  gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &windowFramebuffer);
  // Rounded, and at least one pixel: a width of 1281 at scale 0.5 gives 641.
  const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * renderScale_)));
  const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * renderScale_)));
  // At scale 1 the sizes are equal and no target is made. A failed one falls through to drawing
  // straight into the window.
  scaledLastFrame_ = (sceneWidth < width || sceneHeight < height) && prepareTarget(sceneWidth, sceneHeight);
  if (scaledLastFrame_) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer_);
    gl::Viewport(0, 0, sceneWidth, sceneHeight);
  } else {
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(windowFramebuffer));
    gl::Viewport(0, 0, width, height);
  }
  gl::ClearColor(0, 0, 0, 1);
  // The depth mask also governs glClear, so it has to be on for the depth buffer to be cleared.
  gl::DepthMask(GL_TRUE);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  cameras_.clear();
  world.findComponents<Camera>(cameras_);
  // Lower depth draws first, so cameras with a higher depth end up on top.
  stableSortSmall(cameras_,
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  if (cameras_.empty()) {
    if (!warnedNoCamera_) log_.warning("the scene has no active camera: nothing to draw");
    // Warns once per renderer, not on every frame.
    warnedNoCamera_ = true;
  }
  textures_.syncPaintable(world.findSubsystem<PaintablePictures>());
  renderers_.clear();
  world.findComponents<MeshRenderer>(renderers_);
  lines_.clear();
  world.findComponents<LineRenderer>(lines_);
  gatherLights(world);
  updateParticles(world);

  // Taken from the window and not from the rounded target, because the picture is stretched back
  // to the window's shape. A height of 0 must not divide.
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  for (const Camera* camera : cameras_) drawCamera(world, *camera, aspect);
  gl::BindVertexArray(0);
  if (!scaledLastFrame_) return;
  // Stretched over the whole window, smoothed; the UI then draws on top at full size.
  gl::Disable(GL_SCISSOR_TEST);
  // The blit reads and writes through separate bindings. The scissor test is off because it would
  // clip the blit as well.
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, targetFramebuffer_);
  gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(windowFramebuffer));
  // Colour only: GL does not allow linear filtering when depth is copied too.
  gl::BlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(windowFramebuffer));
  gl::Viewport(0, 0, width, height);
  // The UI draws over the stretched picture without a depth test; cleared all the same so
  // nothing reads a stale depth.
  gl::Clear(GL_DEPTH_BUFFER_BIT);
}

// Clears as the camera asks, builds its batches, draws them and then the effects over them. The
// view is the inverse of the camera object's transform. The list is rebuilt for each camera
// because the culling mask differs.
void SceneRenderer::drawCamera(World& world, const Camera& camera, float aspect) {
  if (camera.clearColor) {
    const glm::vec4& c = camera.backgroundColor;
    gl::ClearColor(c.r, c.g, c.b, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    // The colour of earlier cameras stays. Their depth goes, so this camera's objects are not
    // hidden behind theirs.
    gl::Clear(GL_DEPTH_BUFFER_BIT);
  }
  const SceneObject& eyeObject = camera.object();
  const glm::mat4 view = glm::inverse(eyeObject.localToWorld());
  const float nearClip = std::max(camera.nearClip, 0.001f);
  // Keeps the depth range from being empty or reversed: near 0.3 with far 0.1 gives a far plane at
  // 0.6.
  const float farClip = std::max(camera.farClip, nearClip * 2.0f);
  const glm::mat4 proj = glm::perspective(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)),
                                          aspect, nearClip, farClip);
  const glm::mat4 viewProj = proj * view;
  const glm::vec3 eye = eyeObject.position();

  list_.build(renderers_, camera.cullingMask, *this);
  staging_.clear();
  for (const Batch& b : list_.batches())
    staging_.insert(staging_.end(), b.instances.begin(), b.instances.end());

  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  // Both sides of a triangle are drawn, so winding does not matter.
  gl::Disable(GL_CULL_FACE);
  if (!staging_.empty()) {
    // All batches share one upload, laid end to end in batch order; the loop below must walk them
    // in that same order.
    instanceBuffer_.upload(staging_);

    const RenderSettings& rs = world.render();
    gl::UseProgram(meshProgram_);
    gl::UniformMatrix4fv(meshUniforms.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    // Texture units 0 and 1, as activated for each batch below.
    gl::Uniform1i(meshUniforms.texture, 0);
    gl::Uniform1i(meshUniforms.detail, 1);
    gl::Uniform3f(meshUniforms.ambient, rs.ambient.r, rs.ambient.g, rs.ambient.b);
    gl::Uniform1i(meshUniforms.dirCount, directionalCount_);
    // The arrays go up whole. Entries past the count may be left over from earlier frames, but the
    // shader stops at the count.
    gl::Uniform3fv(meshUniforms.dirDirection, kMaxDirectional, glm::value_ptr(dirDirection_[0]));
    gl::Uniform3fv(meshUniforms.dirColor, kMaxDirectional, glm::value_ptr(dirColor_[0]));
    gl::Uniform1i(meshUniforms.pointCount, pointCount_);
    gl::Uniform4fv(meshUniforms.pointPosition, kMaxPoint, glm::value_ptr(pointPosition_[0]));
    gl::Uniform3fv(meshUniforms.pointColor, kMaxPoint, glm::value_ptr(pointColor_[0]));
    gl::Uniform3f(meshUniforms.eye, eye.x, eye.y, eye.z);
    gl::Uniform1i(meshUniforms.fog, rs.fog ? 1 : 0);
    gl::Uniform4f(meshUniforms.fogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b, rs.fogColor.a);
    gl::Uniform2f(meshUniforms.fogRange, rs.fogStart, rs.fogEnd);

    // Index of the batch's first instance in the shared buffer: batches of 3, 5 and 2 start at 0,
    // 3 and 8.
    std::size_t first = 0;
    bool blending = false;
    for (const Batch& b : list_.batches()) {
      if (b.instances.empty()) continue;
      // State changes only where transparency flips; this counts on blending being off and the
      // depth mask on at the start. Transparent surfaces are still tested against depth but do not
      // write it, so they do not hide what is drawn after them.
      if (b.key.transparent != blending) {
        blending = b.key.transparent;
        if (blending) {
          gl::Enable(GL_BLEND);
          gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
          gl::DepthMask(GL_FALSE);
        } else {
          gl::Disable(GL_BLEND);
          gl::DepthMask(GL_TRUE);
        }
      }
      const GpuMesh& mesh = meshes_[static_cast<std::size_t>(b.key.mesh)];
      gl::ActiveTexture(GL_TEXTURE0);
      gl::BindTexture(GL_TEXTURE_2D, textures_.glTexture(b.key.texture));
      gl::ActiveTexture(GL_TEXTURE1);
      gl::BindTexture(GL_TEXTURE_2D, b.key.detail ? textures_.glTexture(b.key.detail) : textures_.clearTexture());
      gl::Uniform1i(meshUniforms.unlit, b.key.unlit ? 1 : 0);
      gl::Uniform1i(meshUniforms.detailMultiply, b.key.detailMultiply ? 1 : 0);
      gl::BindVertexArray(mesh.vao);
      // Binding a vertex array does not restore GL_ARRAY_BUFFER, and the pointers set next capture
      // whatever is bound there.
      gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
      pointInstanceAttributes(first);
      gl::DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instances.size()));
      ++drawCalls_;
      ++gl::drawCalls;
      instances_ += static_cast<int>(b.instances.size());
      first += b.instances.size();
    }
    // Put back after a last transparent batch: with the mask off, the next camera's clear would
    // leave the depth buffer untouched.
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    gl::ActiveTexture(GL_TEXTURE0);
  }
  // Columns 0 and 1 are the camera's right and up axes in the world; normalising takes out the
  // object's scale.
  const glm::mat3 rot = glm::mat3(eyeObject.localToWorld());
  drawEffects(viewProj, eye, glm::normalize(rot[0]), glm::normalize(rot[1]), camera.cullingMask);
}

namespace {
bool onLayer(unsigned mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1u << layer)); }
}  // namespace

void SceneRenderer::queueParticles(bool additive, const glm::vec3& right, const glm::vec3& up, unsigned mask) {
  for (const Particle& p : particles_.slots()) {
    if (!p.alive() || p.additive != additive || !onLayer(mask, p.layer)) continue;
    const glm::vec4 c = p.colorNow();
    if (c.a <= 0.0f) continue;
    const float half = p.sizeNow() * 0.5f;
    const glm::vec3 r = right * half, u = up * half;
    const float soft = p.softness;
    const EffectVertex a{p.position - r - u, c, {-1.0f, -1.0f, soft}};
    const EffectVertex b{p.position + r - u, c, {1.0f, -1.0f, soft}};
    const EffectVertex d{p.position + r + u, c, {1.0f, 1.0f, soft}};
    const EffectVertex e{p.position - r + u, c, {-1.0f, 1.0f, soft}};
    effectVertices_.insert(effectVertices_.end(), {a, b, d, a, d, e});
  }
}

void SceneRenderer::drawEffects(const glm::mat4& viewProj, const glm::vec3& eye, const glm::vec3& right,
                                const glm::vec3& up, unsigned mask) {
  effectVertices_.clear();
  // First what is blended over the picture (smoke, blood, dust, tracers), then what adds light
  // to it, so a fireball glows through its own smoke.
  queueParticles(false, right, up, mask);
  for (const LineRenderer* line : lines_) {
    if (!onLayer(mask, line->object().layer())) continue;
    glm::vec3 a = line->start, b = line->end;
    if (!line->worldSpace) {
      a = line->object().transformPoint(a);
      b = line->object().transformPoint(b);
    }
    const glm::vec3 along = b - a;
    // A flat ribbon turned toward the eye: as wide as asked from any side.
    glm::vec3 side = glm::cross(along, eye - (a + b) * 0.5f);
    if (glm::length(side) < 1e-6f) continue;
    side = glm::normalize(side) * (line->width * 0.5f);
    const glm::vec4& c = line->color;
    const glm::vec3 flat{0.0f};
    effectVertices_.insert(effectVertices_.end(), {{a - side, c, flat}, {b - side, c, flat}, {b + side, c, flat},
                                                   {a - side, c, flat}, {b + side, c, flat}, {a + side, c, flat}});
  }
  const auto blended = static_cast<GLsizei>(effectVertices_.size());
  queueParticles(true, right, up, mask);
  const auto added = static_cast<GLsizei>(effectVertices_.size()) - blended;
  if (effectVertices_.empty()) return;
  gl::UseProgram(effectProgram_);
  gl::UniformMatrix4fv(effectViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  gl::BindVertexArray(effectVao_);
  effectBuffer_.upload(effectVertices_);
  gl::Enable(GL_BLEND);
  gl::DepthMask(GL_FALSE);
  if (blended > 0) {
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::DrawArrays(GL_TRIANGLES, 0, blended);
    ++drawCalls_;
    ++gl::drawCalls;
  }
  if (added > 0) {
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE);
    gl::DrawArrays(GL_TRIANGLES, blended, added);
    ++drawCalls_;
    ++gl::drawCalls;
  }
  gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
}

}  // namespace dm::desktop
