#include "engine/desktop/textures.h"

#include <algorithm>
#include <cmath>

#include <stb_image.h>

#include "engine/desktop/gl_api.h"
#include "engine/log/log.h"

namespace dm::desktop {

namespace {
// A small integer hash for procedural noise: the same pixels on every machine.
std::uint32_t hash2(std::uint32_t x, std::uint32_t y) {
  std::uint32_t h = x * 374761393u + y * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
float noise01(int x, int y) { return static_cast<float>(hash2(x, y) & 0xffff) / 65535.0f; }

void fill(Picture& p, int w, int h) {
  p.width = w;
  p.height = h;
  p.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
}
void put(Picture& p, int x, int y, float r, float g, float b, float a = 1.0f) {
  std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
  auto c = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  px[0] = c(r);
  px[1] = c(g);
  px[2] = c(b);
  px[3] = c(a);
}
}  // namespace

bool builtinPicture(std::string_view name, Picture& out) {
  if (name == "white") {
    fill(out, 1, 1);
    return true;
  }
  if (name == "checker") {
    fill(out, 64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const float v = ((x / 8 + y / 8) & 1) ? 0.85f : 0.55f;
        put(out, x, y, v, v, v);
      }
    return true;
  }
  if (name == "asphalt") {
    // Grey grain with a faint lighter speckle; tiles seamlessly because the noise is per texel.
    fill(out, 128, 128);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        float v = 0.75f + 0.2f * noise01(x, y);
        if (noise01(x + 977, y + 131) > 0.97f) v += 0.15f;
        put(out, x, y, v, v, v);
      }
    return true;
  }
  if (name == "brick") {
    // Courses of 16 texels with mortar lines; every other course offset by half a brick.
    fill(out, 128, 128);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        const int course = y / 16;
        const int bx = (x + (course & 1) * 16) % 32;
        const bool mortar = (y % 16) < 2 || bx < 2;
        const float n = 0.9f + 0.1f * noise01(x, y);
        if (mortar) put(out, x, y, 0.8f, 0.8f, 0.78f);
        else put(out, x, y, n, n * 0.92f, n * 0.88f);
      }
    return true;
  }
  if (name == "circle") {
    // A soft-edged disc for the touch stick and round buttons.
    fill(out, 64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const float d = std::hypot(x + 0.5f - 32.0f, y + 0.5f - 32.0f) / 32.0f;
        put(out, x, y, 1, 1, 1, std::clamp((1.0f - d) * 16.0f, 0.0f, 1.0f));
      }
    return true;
  }
  if (name == "blood") {
    // Dark red blotches with clear gaps, laid over a base as a detail texture.
    fill(out, 64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const float n = noise01(x / 4, y / 4) * 0.6f + noise01(x, y) * 0.4f;
        put(out, x, y, 0.45f, 0.02f, 0.02f, n > 0.6f ? 0.9f : 0.0f);
      }
    return true;
  }
  return false;
}

TextureCache::TextureCache(Log& log, std::vector<std::filesystem::path> folders)
    : log_(log), folders_(std::move(folders)) {
  Picture white;
  builtinPicture("white", white);
  textures_.push_back({upload(white, true), 1, 1});
  Picture clear;
  fill(clear, 1, 1);
  clear.rgba = {0, 0, 0, 0};
  clear_ = upload(clear, true);
}

TextureCache::~TextureCache() {
  for (const Entry& e : textures_) gl::DeleteTextures(1, &e.gl);
  gl::DeleteTextures(1, &clear_);
}

unsigned TextureCache::upload(const Picture& p, bool repeat) {
  unsigned tex = 0;
  gl::GenTextures(1, &tex);
  gl::BindTexture(GL_TEXTURE_2D, tex);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 p.rgba.data());
  gl::GenerateMipmap(GL_TEXTURE_2D);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return tex;
}

bool TextureCache::loadFile(std::string_view name, Picture& out) {
  for (const auto& folder : folders_) {
    const auto file = folder / (std::string(name) + ".png");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!data) {
      log_.warning("picture " + file.string() + " could not be read (" + stbi_failure_reason() +
                   "); drawing it white. Re-save it as an 8-bit PNG.");
      return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
  }
  return false;
}

int TextureCache::id(std::string_view name) {
  if (name.empty()) return 0;
  if (auto it = ids_.find(name); it != ids_.end()) return it->second;
  Picture p;
  int id = 0;
  if (loadFile(name, p) || builtinPicture(name, p)) {
    id = static_cast<int>(textures_.size());
    textures_.push_back({upload(p, true), p.width, p.height});
  } else {
    log_.warning("no picture named \"" + std::string(name) +
                 "\" (looked for NAME.png in the picture folders and the built-in pictures); "
                 "drawing it white");
  }
  ids_.emplace(std::string(name), id);
  return id;
}

unsigned TextureCache::glTexture(int id) const {
  if (id <= 0 || id >= static_cast<int>(textures_.size())) return textures_[0].gl;
  return textures_[static_cast<std::size_t>(id)].gl;
}

void TextureCache::size(int id, int& width, int& height) const {
  const Entry& e = (id > 0 && id < static_cast<int>(textures_.size())) ? textures_[id] : textures_[0];
  width = e.width;
  height = e.height;
}

}  // namespace dm::desktop
