// Draws the world's canvases over the 3D picture and keeps where their buttons, sliders and
// pointer-blocking pictures landed, so clicks and taps find them. Canvases draw in rising sort
// order; inside one, an object draws before its children, children in their order. One
// reference pixel is min(window height / reference height, window width / reference width)
// window pixels, so the whole reference layout fits; the screen box is then at least the
// reference size in both directions, and anchors at the edges and corners follow any window
// shape.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/desktop/font.h"
#include "engine/media/ui.h"

namespace dm {
class World;
class SceneObject;
class Log;
}  // namespace dm

namespace dm::desktop {

class TextureCache;

// Places every UI box of the scene, in drawing order; no GPU involved (tests use it too).
struct UiBox {
  const SceneObject* object;
  glm::vec4 box;  // window pixels (x, y, w, h), y down
  float scale;    // window pixels per reference pixel
};
void layoutCanvases(World& world, int width, int height, std::vector<UiBox>& out,
                    std::vector<Canvas*>& scratch);

class UiRenderer {
 public:
  UiRenderer(Log& log, TextureCache& textures);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool init(const std::string& fontFile, std::string& error);

  // Starts a frame's UI: lays out and queues the canvases. Overlays add quads after this.
  void begin(World& world, int width, int height);
  // Quads in window pixels; `texture` is a picture name ("" for plain colour).
  void quad(const glm::vec4& box, const glm::vec4& color, int texture = 0,
            glm::vec2 uv0 = {0, 0}, glm::vec2 uv1 = {1, 1});
  void circle(glm::vec2 centre, float radius, const glm::vec4& color);
  void text(std::string_view text, const glm::vec4& box, float pixelSize, const glm::vec4& color,
            TextAlign align);
  // Sends the queued quads to the GPU.
  void end();

  // What the UI does with a press at a window point, from the last frame's layout: false when
  // no UI is there (the press is the world's). True when the topmost button, slider or
  // raycast-target picture under the point takes it; with neither `button` nor `slider` set,
  // a picture swallowed it and nothing happens.
  struct Hit {
    Ref<Button> button;
    Ref<Slider> slider;
    glm::vec4 box{0.0f};
  };
  bool hitTest(glm::vec2 point, Hit& out) const;
  // Whether a shown raycast-target picture covers nearly the whole screen (a dialog's
  // backdrop), from the last frame's layout.
  bool modalShown() const { return modal_; }
  int drawCalls() const { return drawCalls_; }

 private:
  struct Vertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
  };
  struct Run {
    unsigned texture;
    int first;
    int count;
  };
  void queueObject(const UiBox& item);
  void setTexture(unsigned glTexture);

  Log& log_;
  TextureCache& textures_;
  Font font_;
  unsigned fontTexture_ = 0;
  unsigned program_ = 0, vao_ = 0, vbo_ = 0;
  std::size_t capacity_ = 0;
  int screenLocation_ = -1;
  int width_ = 1, height_ = 1;
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
  std::vector<UiBox> boxes_;
  std::vector<Canvas*> canvases_;
  std::vector<GlyphQuad> glyphs_;
  std::vector<Hit> hits_;
  int drawCalls_ = 0;
  bool modal_ = false;
};

}  // namespace dm::desktop
