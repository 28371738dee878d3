#include "engine/desktop/ui_renderer.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/world.h"
#include "engine/desktop/gl_api.h"
#include "engine/desktop/shader.h"
#include "engine/desktop/small_sort.h"
#include "engine/desktop/textures.h"

namespace dm::desktop {

namespace {
// Share of the screen's area a raycast-target picture must cover to count as a modal backdrop.
constexpr float kModalCover = 0.9f;

const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

void layoutChildren(const SceneObject& parent, const glm::vec4& parentBox, float scale,
                    std::vector<UiBox>& out) {
  for (const SceneObject* child : parent.children()) {
    if (!child->activeInHierarchy()) continue;
    glm::vec4 box = parentBox;
    if (const UiRect* rect = child->get<UiRect>(); rect && rect->enabled()) {
      // The rule works in reference pixels; the parent's box is converted back and forth.
      const glm::vec4 ref = rect->place(parentBox / scale);
      box = ref * scale;
    }
    out.push_back({child, box, scale});
    layoutChildren(*child, box, scale, out);
  }
}
}  // namespace

void layoutCanvases(World& world, int width, int height, std::vector<UiBox>& out,
                    std::vector<Canvas*>& canvases) {
  out.clear();
  canvases.clear();
  world.findComponents<Canvas>(canvases);
  stableSortSmall(canvases,
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  for (const Canvas* canvas : canvases) {
    const float refWidth = canvas->referenceSize.x > 1.0f ? canvas->referenceSize.x : 1280.0f;
    const float refHeight = canvas->referenceSize.y > 1.0f ? canvas->referenceSize.y : 720.0f;
    // The whole reference layout fits either way: a tall phone window scales by its width, so
    // corner-anchored boxes keep their reference gaps instead of running into each other.
    const float scale = std::min(static_cast<float>(height) / refHeight, static_cast<float>(width) / refWidth);
    const glm::vec4 screen{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    out.push_back({&canvas->object(), screen, scale});
    layoutChildren(canvas->object(), screen, scale, out);
  }
}

UiRenderer::UiRenderer(Log& log, TextureCache& textures) : log_(log), textures_(textures) {}

UiRenderer::~UiRenderer() {
  gl::DeleteTextures(1, &fontTexture_);
  gl::DeleteBuffers(1, &vbo_);
  gl::DeleteVertexArrays(1, &vao_);
  gl::DeleteProgram(program_);
}

bool UiRenderer::init(const std::string& fontFile, std::string& error) {
  program_ = buildProgram(kUiVertex, kUiFragment, error);
  if (!program_) return false;
  screenLocation_ = gl::GetUniformLocation(program_, "uScreen");
  gl::UseProgram(program_);
  gl::Uniform1i(gl::GetUniformLocation(program_, "uTexture"), 0);
  gl::GenVertexArrays(1, &vao_);
  gl::GenBuffers(1, &vbo_);
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, position)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, color)));
  gl::BindVertexArray(0);

  std::string fontError;
  if (!font_.load(fontFile, fontError)) {
    // The game still runs: texts are missing, everything else draws.
    log_.error("UI font: " + fontError + "; texts will not be drawn");
  } else {
    gl::GenTextures(1, &fontTexture_);
    gl::BindTexture(GL_TEXTURE_2D, fontTexture_);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED,
                   GL_UNSIGNED_BYTE, font_.atlas().data());
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The atlas holds coverage only: read it as white with that coverage as alpha.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  }
  vertices_.reserve(8192);
  runs_.reserve(64);
  boxes_.reserve(256);
  hits_.reserve(64);
  return true;
}

void UiRenderer::setTexture(unsigned glTexture) {
  if (runs_.empty() || runs_.back().texture != glTexture)
    runs_.push_back({glTexture, static_cast<int>(vertices_.size()), 0});
}

void UiRenderer::quad(const glm::vec4& box, const glm::vec4& color, int texture, glm::vec2 uv0, glm::vec2 uv1) {
  if (box.z <= 0.0f || box.w <= 0.0f || color.a <= 0.0f) return;
  setTexture(textures_.glTexture(texture));
  const glm::vec2 a{box.x, box.y}, b{box.x + box.z, box.y + box.w};
  vertices_.insert(vertices_.end(), {{a, uv0, color}, {{b.x, a.y}, {uv1.x, uv0.y}, color}, {b, uv1, color},
                                     {a, uv0, color}, {b, uv1, color}, {{a.x, b.y}, {uv0.x, uv1.y}, color}});
  runs_.back().count += 6;
}

void UiRenderer::circle(glm::vec2 c, float r, const glm::vec4& color) {
  quad({c.x - r, c.y - r, r * 2.0f, r * 2.0f}, color, textures_.id("circle"));
}

void UiRenderer::text(std::string_view text, const glm::vec4& box, float pixelSize, const glm::vec4& color,
                      TextAlign align) {
  if (!fontTexture_ || text.empty() || color.a <= 0.0f) return;
  glyphs_.clear();
  font_.layout(text, box, pixelSize, align, glyphs_);
  if (glyphs_.empty()) return;
  setTexture(fontTexture_);
  for (const GlyphQuad& g : glyphs_) {
    vertices_.insert(vertices_.end(), {{g.p0, g.uv0, color}, {{g.p1.x, g.p0.y}, {g.uv1.x, g.uv0.y}, color},
                                       {g.p1, g.uv1, color}, {g.p0, g.uv0, color}, {g.p1, g.uv1, color},
                                       {{g.p0.x, g.p1.y}, {g.uv0.x, g.uv1.y}, color}});
    runs_.back().count += 6;
  }
}

void UiRenderer::queueObject(const UiBox& item) {
  const SceneObject& o = *item.object;
  const glm::vec4& box = item.box;
  const Image* image = o.get<Image>();
  const RawImage* raw = o.get<RawImage>();
  if (image && image->enabled()) {
    const int tex = textures_.id(image->sprite);
    glm::vec4 b = box;
    if (image->preserveAspect && tex) {
      int w = 1, h = 1;
      textures_.size(tex, w, h);
      const float aspect = static_cast<float>(w) / static_cast<float>(h);
      const float fit = std::min(b.z / aspect, b.w);
      const glm::vec2 size{fit * aspect, fit};
      b = {b.x + (b.z - size.x) * 0.5f, b.y + (b.w - size.y) * 0.5f, size.x, size.y};
    }
    const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
    quad({b.x, b.y, b.z * fill, b.w}, image->color, tex, {0, 0}, {fill, 1});
  }
  if (raw && raw->enabled()) quad(box, raw->color, textures_.id(raw->texture));
  const bool blocks = (image && image->enabled() && image->raycastTarget) || (raw && raw->enabled() && raw->raycastTarget);
  // A backdrop over (nearly) the whole screen makes a dialog modal: the touch controls give way.
  if (blocks) {
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    const float covered = std::max(std::min(box.x + box.z, w) - std::max(box.x, 0.0f), 0.0f) *
                          std::max(std::min(box.y + box.w, h) - std::max(box.y, 0.0f), 0.0f);
    if (covered >= kModalCover * w * h) modal_ = true;
  }
  bool interactive = false;
  if (const Slider* slider = o.get<Slider>(); slider && slider->enabled()) {
    const float range = slider->maxValue - slider->minValue;
    const float t = range != 0.0f ? std::clamp((slider->value() - slider->minValue) / range, 0.0f, 1.0f) : 0.0f;
    const float trackH = std::max(box.w * 0.3f, 2.0f);
    const glm::vec4 track{box.x, box.y + (box.w - trackH) * 0.5f, box.z, trackH};
    quad(track, {0.1f, 0.1f, 0.1f, 0.8f});
    quad({track.x, track.y, track.z * t, track.w}, {0.85f, 0.75f, 0.3f, 1.0f});
    const float knob = box.w;
    quad({box.x + box.z * t - knob * 0.5f, box.y, knob, knob}, {0.95f, 0.95f, 0.95f, 1.0f}, textures_.id("circle"));
    hits_.push_back({{}, Ref<Slider>(const_cast<Slider*>(slider)), box});
    interactive = true;
  }
  if (const Button* button = o.get<Button>(); button && button->enabled()) {
    if (!image && !raw) {
      // A bare button still needs a face to be found.
      quad(box, button->interactable ? glm::vec4(0.2f, 0.2f, 0.2f, 0.85f) : glm::vec4(0.2f, 0.2f, 0.2f, 0.4f));
    }
    hits_.push_back({Ref<Button>(const_cast<Button*>(button)), {}, box});
    interactive = true;
  }
  // Neither a button nor a slider, yet a picture in the way: it swallows what lands on it.
  if (blocks && !interactive) hits_.push_back({{}, {}, box});
  if (const Text* text = o.get<Text>(); text && text->enabled())
    this->text(text->text, box, text->fontSize * item.scale, text->color, text->align);
}

void UiRenderer::begin(World& world, int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  vertices_.clear();
  runs_.clear();
  hits_.clear();
  modal_ = false;
  layoutCanvases(world, width_, height_, boxes_, canvases_);
  for (const UiBox& item : boxes_) queueObject(item);
}

void UiRenderer::end() {
  drawCalls_ = 0;
  if (vertices_.empty()) return;
  gl::Disable(GL_DEPTH_TEST);
  gl::Enable(GL_BLEND);
  gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl::UseProgram(program_);
  gl::Uniform2f(screenLocation_, static_cast<float>(width_), static_cast<float>(height_));
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  const std::size_t bytes = vertices_.size() * sizeof(Vertex);
  if (bytes > capacity_) {
    capacity_ = std::max(bytes, capacity_ * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
  gl::ActiveTexture(GL_TEXTURE0);
  for (const Run& run : runs_) {
    if (run.count == 0) continue;
    gl::BindTexture(GL_TEXTURE_2D, run.texture);
    gl::DrawArrays(GL_TRIANGLES, run.first, run.count);
    ++drawCalls_;
    ++gl::drawCalls;
  }
  gl::BindVertexArray(0);
  gl::Disable(GL_BLEND);
  gl::Enable(GL_DEPTH_TEST);
}

bool UiRenderer::hitTest(glm::vec2 p, Hit& out) const {
  // Topmost first: the last thing drawn under the point decides, whatever lies beneath it.
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    const glm::vec4& b = it->box;
    if (p.x >= b.x && p.y >= b.y && p.x < b.x + b.z && p.y < b.y + b.w) {
      out = *it;
      return true;
    }
  }
  return false;
}

}  // namespace dm::desktop
