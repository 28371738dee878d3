#include "engine/desktop/ui_renderer.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/scene_object.h"
#include "engine/desktop/gl_api.h"
#include "engine/desktop/shader.h"
#include "engine/desktop/textures.h"
#include "engine/log/log.h"

namespace dm::desktop {

namespace {
// Turns window pixels, counted from the top left, into clip space, where y grows upward. On an 800
// x 600 screen the point (400, 150) becomes (0, 0.5): centred, halfway up the upper half.
const char* kUiVertex = R"(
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
// One shader serves all kinds of quad, because the texture is multiplied by the vertex colour:
// plain white leaves the colour as it is, and the font atlas contributes only alpha.
const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";
}  // namespace

UiRenderer::UiRenderer(Log& log, TextureCache& textures) : log_(log), textures_(textures) {}

// GL ignores names that are still 0, so a renderer whose init stopped early can be destroyed too.
// The GL context must still be current here.
UiRenderer::~UiRenderer() {
  gl::DeleteTextures(1, &fontTexture_);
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
  vertexBuffer_.create();
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.id());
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
  vertices_.reserve(32768);  // a busy HUD's quads and its texts' rims
  runs_.reserve(64);
  return true;
}

// Must run before the vertices it covers are added, since a new run starts at the current end of
// the list. Only the last run is compared: textures A, B, A give three runs, because merging the
// two A runs would change what overlaps what.
void UiRenderer::setTexture(unsigned glTexture) {
  if (runs_.empty() || runs_.back().texture != glTexture)
    runs_.push_back({glTexture, static_cast<int>(vertices_.size()), 0});
}

void UiRenderer::quad(const glm::vec4& box, const glm::vec4& color, int texture, glm::vec2 uv0, glm::vec2 uv1) {
  // Empty or fully transparent quads are dropped before they can split a run.
  if (box.z <= 0.0f || box.w <= 0.0f || color.a <= 0.0f) return;
  setTexture(textures_.glTexture(texture));
  const glm::vec2 a{box.x, box.y}, b{box.x + box.z, box.y + box.w};
  // Two triangles sharing the diagonal from a to b, written out as six vertices because there is
  // no index buffer.
  vertices_.insert(vertices_.end(), {{a, uv0, color}, {{b.x, a.y}, {uv1.x, uv0.y}, color}, {b, uv1, color},
                                     {a, uv0, color}, {b, uv1, color}, {{a.x, b.y}, {uv0.x, uv1.y}, color}});
  runs_.back().count += 6;
}

void UiRenderer::circle(glm::vec2 c, float r, const glm::vec4& color) {
  quad({c.x - r, c.y - r, r * 2.0f, r * 2.0f}, color, textures_.id("circle"));
}

namespace {
// A light text gets a dark rim, so it reads over a pale wall or the sky as well as over a
// panel: copies of its glyphs in a ring this many pixels out, under the glyphs themselves.
// Dark texts are left as they are (they sit on light faces).
constexpr float kOutlineShare = 0.06f;  // of the text's pixel size
constexpr float kOutlineMin = 1.0f, kOutlineMax = 2.0f;
constexpr float kOutlineAlpha = 0.5f;   // each copy's share of the text's alpha; they overlap to near solid
constexpr float kLightText = 0.3f;      // luminance from which a text counts as light
const glm::vec2 kRing[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7071f, 0.7071f}, {-0.7071f, 0.7071f},
                           {0.7071f, -0.7071f}, {-0.7071f, -0.7071f}};
}  // namespace

void UiRenderer::glyphQuads(glm::vec2 shift, const glm::vec4& color) {
  for (const GlyphQuad& g : glyphs_) {
    const glm::vec2 p0 = g.p0 + shift, p1 = g.p1 + shift;
    vertices_.insert(vertices_.end(), {{p0, g.uv0, color}, {{p1.x, p0.y}, {g.uv1.x, g.uv0.y}, color},
                                       {p1, g.uv1, color}, {p0, g.uv0, color}, {p1, g.uv1, color},
                                       {{p0.x, p1.y}, {g.uv0.x, g.uv1.y}, color}});
  }
  runs_.back().count += static_cast<int>(glyphs_.size()) * 6;
}

void UiRenderer::text(std::string_view text, const glm::vec4& box, float pixelSize, const glm::vec4& color,
                      TextAlign align) {
  if (!fontTexture_ || text.empty() || color.a <= 0.0f) return;
  glyphs_.clear();
  font_.layout(text, box, pixelSize, align, glyphs_);
  if (glyphs_.empty()) return;
  setTexture(fontTexture_);
  const float luminance = 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b;
  if (luminance >= kLightText) {
    const float width = std::clamp(pixelSize * kOutlineShare, kOutlineMin, kOutlineMax);
    const glm::vec4 rim{0.0f, 0.0f, 0.0f, color.a * kOutlineAlpha};
    for (const glm::vec2& d : kRing) glyphQuads(d * width, rim);
  }
  glyphQuads({0.0f, 0.0f}, color);
}

// The parts of one object are queued back to front: image, raw image, slider, bare button face,
// then text on top.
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
      // The largest height at which the picture fits both ways. A 64 x 128 picture (aspect 0.5) in
      // a 200 x 100 box gets min(400, 100) = 100, so it is drawn 50 x 100 and moved 75 pixels in
      // to stay centred.
      const float fit = std::min(b.z / aspect, b.w);
      const glm::vec2 size{fit * aspect, fit};
      b = {b.x + (b.z - size.x) * 0.5f, b.y + (b.w - size.y) * 0.5f, size.x, size.y};
    }
    const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
    // Box and u coordinate shrink together, so a partial fill cuts the picture off from the right
    // instead of squashing it: 0.25 of a 200 pixel box shows the left quarter in 50 pixels.
    quad({b.x, b.y, b.z * fill, b.w}, image->color, tex, {0, 0}, {fill, 1});
  }
  if (raw && raw->enabled()) quad(box, raw->color, textures_.id(raw->texture));
  if (const Slider* slider = o.get<Slider>(); slider && slider->enabled()) {
    const float range = slider->maxValue - slider->minValue;
    // Equal ends would divide by zero, so such a slider stands at the start.
    const float t = range != 0.0f ? std::clamp((slider->value() - slider->minValue) / range, 0.0f, 1.0f) : 0.0f;
    const float trackH = std::max(box.w * 0.3f, 2.0f);
    const glm::vec4 track{box.x, box.y + (box.w - trackH) * 0.5f, box.z, trackH};
    quad(track, {0.1f, 0.1f, 0.1f, 0.8f});
    quad({track.x, track.y, track.z * t, track.w}, {0.85f, 0.75f, 0.3f, 1.0f});
    const float knob = box.w;
    // The knob is centred on the end of the filled part, so at either extreme half of it sticks
    // out of the box.
    quad({box.x + box.z * t - knob * 0.5f, box.y, knob, knob}, {0.95f, 0.95f, 0.95f, 1.0f}, textures_.id("circle"));
  }
  if (const Button* button = o.get<Button>(); button && button->enabled() && !image && !raw) {
    // A bare button still needs a face to be found.
    quad(box, button->interactable ? glm::vec4(0.2f, 0.2f, 0.2f, 0.85f) : glm::vec4(0.2f, 0.2f, 0.2f, 0.4f));
  }
  if (const Text* text = o.get<Text>(); text && text->enabled())
    this->text(text->text, box, text->fontSize * item.scale * textScale_, text->color, text->align);
}

// Drops whatever was queued earlier, so overlays must be added after this call and before end().
void UiRenderer::begin(const UiLayout& layout) {
  width_ = static_cast<int>(layout.screen().x);
  height_ = static_cast<int>(layout.screen().y);
  vertices_.clear();
  runs_.clear();
  for (const UiBox& item : layout.boxes()) queueObject(item);
}

void UiRenderer::end() {
  // Reset before the early return, so a frame without UI reports zero calls.
  drawCalls_ = 0;
  if (vertices_.empty()) return;
  gl::Disable(GL_DEPTH_TEST);
  gl::Enable(GL_BLEND);
  gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl::UseProgram(program_);
  gl::Uniform2f(screenLocation_, static_cast<float>(width_), static_cast<float>(height_));
  gl::BindVertexArray(vao_);
  vertexBuffer_.upload(vertices_);
  gl::ActiveTexture(GL_TEXTURE0);
  for (const Run& run : runs_) {
    if (run.count == 0) continue;
    gl::BindTexture(GL_TEXTURE_2D, run.texture);
    gl::DrawArrays(GL_TRIANGLES, run.first, run.count);
    ++drawCalls_;
    ++gl::drawCalls;
  }
  gl::BindVertexArray(0);
  // Blending is left off and depth testing on, whatever they were before the call.
  gl::Disable(GL_BLEND);
  gl::Enable(GL_DEPTH_TEST);
}

}  // namespace dm::desktop
