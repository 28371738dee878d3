// Draws the canvases over the 3D picture, in the order and at the boxes the runtime's UI
// layout gave them (engine/media/ui_layout.h); overlays add quads and texts after them. Light
// texts carry a dark rim in the same batch as their glyphs, so they read over any background.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/desktop/font.h"
#include "engine/desktop/stream_buffer.h"
#include "engine/media/ui.h"
#include "engine/media/ui_layout.h"

namespace dm {
class Log;
}  // namespace dm

namespace dm::desktop {

class TextureCache;

class UiRenderer {
 public:
  UiRenderer(Log& log, TextureCache& textures);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool init(const std::string& fontFile, std::string& error);

  // Starts a frame's UI: queues the laid-out canvases, on a window of the layout's size.
  void begin(const UiLayout& layout);
  // Quads in window pixels; `texture` is a picture name ("" for plain colour).
  void quad(const glm::vec4& box, const glm::vec4& color, int texture = 0,
            glm::vec2 uv0 = {0, 0}, glm::vec2 uv1 = {1, 1});
  void circle(glm::vec2 centre, float radius, const glm::vec4& color);
  void text(std::string_view text, const glm::vec4& box, float pixelSize, const glm::vec4& color,
            TextAlign align);
  // Sends the queued quads to the GPU.
  void end();

  int drawCalls() const { return drawCalls_; }
  // The player's text size: every UI text is drawn this many times its size.
  void setTextScale(float scale) { textScale_ = scale; }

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
  // Queues the laid-out glyphs, moved by `shift` pixels, in one colour.
  void glyphQuads(glm::vec2 shift, const glm::vec4& color);
  void setTexture(unsigned glTexture);

  Log& log_;
  TextureCache& textures_;
  Font font_;
  unsigned fontTexture_ = 0;
  unsigned program_ = 0, vao_ = 0;
  StreamBuffer vertexBuffer_;
  int screenLocation_ = -1;
  int width_ = 1, height_ = 1;
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
  std::vector<GlyphQuad> glyphs_;
  int drawCalls_ = 0;
  float textScale_ = 1.0f;
};

}  // namespace dm::desktop
