#include "engine/desktop/textures.h"

#include <algorithm>
#include <cmath>

#include <stb_image.h>

#include "engine/desktop/gl_api.h"
#include "engine/log/log.h"
#include "engine/media/paintable_picture.h"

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
float smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Signed distance from p to a closed polygon (negative inside), for shapes with soft edges.
float polygonDistance(const float (*v)[2], int n, float px, float py) {
  float d = (px - v[0][0]) * (px - v[0][0]) + (py - v[0][1]) * (py - v[0][1]);
  float sign = 1.0f;
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    const float ex = v[j][0] - v[i][0], ey = v[j][1] - v[i][1];
    const float wx = px - v[i][0], wy = py - v[i][1];
    const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    const float bx = wx - ex * t, by = wy - ey * t;
    d = std::min(d, bx * bx + by * by);
    const bool a = py >= v[i][1], b = py < v[j][1], c = ex * wy > ey * wx;
    if ((a && b && c) || (!a && !b && !c)) sign = -sign;
  }
  return sign * std::sqrt(d);
}

// The red screen edge of a hurt player: clear in the middle, thickening to dark blood at the
// border, with drips running down from the top edge. Alpha only grows outward, so the centre
// stays see-through at any size.
void bloodOverlay(Picture& out) {
  constexpr int kSize = 256;
  fill(out, kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float u = (x + 0.5f) / kSize * 2.0f - 1.0f, v = (y + 0.5f) / kSize * 2.0f - 1.0f;
      // A rounded square, so the stain hugs the screen's edges rather than its corners only.
      const float r = std::pow(std::pow(std::abs(u), 4.0f) + std::pow(std::abs(v), 4.0f), 0.25f);
      const float blotch = noise01(x / 8, y / 8) * 0.6f + noise01(x / 3 + 400, y / 3) * 0.4f;
      float a = smoothstep(0.6f, 1.0f, r + (blotch - 0.5f) * 0.15f) * 0.9f;
      // Drips: 6-texel columns, each with its own length (at most a third of the way down).
      const int column = x / 6;
      const float length = 0.08f + 0.25f * noise01(column, 77) * (noise01(column, 91) > 0.45f ? 1.0f : 0.3f);
      const float along = (y + 0.5f) / kSize;
      const float across = std::abs((x % 6) + 0.5f - 3.0f) / 3.0f;  // 0 in a drip's middle
      // Thinner toward the tip, with a round bead at the end.
      const float width = 1.0f - 0.6f * std::clamp(along / length, 0.0f, 1.0f);
      if (along < length && across < width) a = std::max(a, 0.85f);
      const float shade = 0.35f + 0.2f * blotch;
      put(out, x, y, shade, 0.015f, 0.015f, a);
    }
}

// The "go" sign: a bold arrow pointing ahead, dark red with a bright rim, wide enough to hold
// a line of text.
void goSign(Picture& out) {
  constexpr int kW = 256, kH = 128;
  fill(out, kW, kH);
  const float arrow[][2] = {{8, 28}, {176, 28}, {176, 6}, {250, 64}, {176, 122}, {176, 100}, {8, 100}};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float d = polygonDistance(arrow, 7, x + 0.5f, y + 0.5f);
      const float a = std::clamp(0.5f - d / 1.5f, 0.0f, 1.0f);
      const float rim = smoothstep(-7.0f, -4.0f, d);  // 1 along the outline, 0 inside
      const float n = 0.9f + 0.1f * noise01(x, y);
      put(out, x, y, (0.55f + 0.4f * rim) * n, (0.05f + 0.6f * rim) * n, (0.03f + 0.1f * rim) * n, a * 0.95f);
    }
}

// A gold five-pointed star with a soft edge and a lighter middle.
void star(Picture& out) {
  constexpr int kSize = 128;
  fill(out, kSize, kSize);
  float points[10][2];
  for (int i = 0; i < 10; ++i) {
    const float angle = -1.5707963f + static_cast<float>(i) * 0.6283185f;  // first point up
    const float radius = (i % 2 == 0) ? 60.0f : 24.0f;
    points[i][0] = 64.0f + radius * std::cos(angle);
    points[i][1] = 66.0f + radius * std::sin(angle);
  }
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float d = polygonDistance(points, 10, x + 0.5f, y + 0.5f);
      const float a = std::clamp(0.5f - d / 3.0f, 0.0f, 1.0f);
      const float glow = smoothstep(-20.0f, 0.0f, d);  // darker toward the edge
      put(out, x, y, 1.0f, 0.88f - 0.25f * glow, 0.35f - 0.25f * glow, a);
    }
}

// The sound button's two faces: a white speaker with two sound waves, or struck through in red.
void speaker(Picture& out, bool on) {
  constexpr int kSize = 96;
  fill(out, kSize, kSize);
  const float body[][2] = {{14, 36}, {32, 36}, {54, 16}, {54, 80}, {32, 60}, {14, 60}};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      float a = std::clamp(0.5f - polygonDistance(body, 6, px, py) / 1.5f, 0.0f, 1.0f);
      const float r = std::hypot(px - 50.0f, py - 48.0f);
      const bool right = px > 58.0f;
      if (on && right)
        for (float wave : {16.0f, 30.0f}) a = std::max(a, std::clamp(3.0f - std::abs(r - wave), 0.0f, 1.0f));
      float red = 0.0f;
      if (!on) {
        // A bar from the top right to the bottom left.
        const float d = std::abs(px + py - kSize) / 1.4142f;
        red = std::clamp(5.0f - d, 0.0f, 1.0f) * (px > 10.0f && px < 86.0f ? 1.0f : 0.0f);
      }
      put(out, x, y, 1.0f, 1.0f - red * 0.85f, 1.0f - red * 0.85f, std::max(a, red));
    }
}
}  // namespace

bool builtinPicture(std::string_view name, Picture& out) {
  if (name == "sound_on" || name == "sound_off") {
    speaker(out, name == "sound_on");
    return true;
  }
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
  if (name == "zombie_skin") {
    // The zombies' shared skin, 1024 x 1024: mottled, bruised flesh with darker blotches and
    // seams where the cloth of each region frays. Grey-ish so each kind's colours tint it.
    fill(out, 1024, 1024);
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 1024; ++x) {
        const float coarse = noise01(x / 16, y / 16);
        const float fine = noise01(x, y);
        float v = 0.72f + 0.18f * coarse + 0.1f * fine;
        if (noise01(x / 8 + 401, y / 8 + 77) > 0.9f) v *= 0.6f;  // bruises and dried blood
        const bool seam = (x % 256) < 3 || (y % 256) < 3;
        if (seam) v *= 0.7f;
        put(out, x, y, v, v * (0.93f + 0.05f * coarse), v * 0.9f);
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
  if (name == "blood_overlay") {
    bloodOverlay(out);
    return true;
  }
  if (name == "go") {
    goSign(out);
    return true;
  }
  if (name == "star") {
    star(out);
    return true;
  }
  return false;
}

TextureCache::TextureCache(Log& log, std::vector<std::filesystem::path> folders)
    : log_(log), folders_(std::move(folders)) {
  Picture white;
  builtinPicture("white", white);
  textures_.push_back({upload(white, true), 1, 1});
  // Id 1 (kMissing): one clear texel, what a missing picture draws.
  Picture clear;
  fill(clear, 1, 1);
  clear.rgba = {0, 0, 0, 0};
  textures_.push_back({upload(clear, true), 1, 1});
}

TextureCache::~TextureCache() {
  for (const Entry& e : textures_) gl::DeleteTextures(1, &e.gl);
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
                   "); it is not drawn. Re-save it as an 8-bit PNG.");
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
  for (const Paintable& p : paintable_)
    if (p.live && p.name == name) return p.id;
  if (auto it = ids_.find(name); it != ids_.end()) return it->second;
  Picture p;
  int id = kMissing;
  if (loadFile(name, p) || builtinPicture(name, p)) {
    id = static_cast<int>(textures_.size());
    textures_.push_back({upload(p, true), p.width, p.height});
  } else {
    log_.warning("no picture named \"" + std::string(name) +
                 "\" (looked for NAME.png in the picture folders and the built-in pictures); "
                 "drawing nothing in its place");
  }
  ids_.emplace(std::string(name), id);
  return id;
}

void TextureCache::syncPaintable(PaintablePictures* pictures) {
  lastPaintBytes_ = 0;
  for (Paintable& slot : paintable_) {
    const auto held = slot.picture.lock();
    const bool still = held && pictures && pictures->find(slot.name) == held.get();
    if (slot.live && !still) slot.live = false;  // removed or replaced: the slot is free again
  }
  if (!pictures) return;
  for (const PaintablePictures::Entry& e : pictures->entries()) {
    Paintable* slot = nullptr;
    for (Paintable& p : paintable_)
      if (p.live && p.name == e.name) slot = &p;
    if (!slot) {
      for (Paintable& p : paintable_)
        if (!p.live && !slot) slot = &p;
      if (!slot) {
        paintable_.push_back({});
        slot = &paintable_.back();
        unsigned tex = 0;
        gl::GenTextures(1, &tex);
        slot->id = static_cast<int>(textures_.size());
        textures_.push_back({tex, 1, 1});
      }
      slot->name = e.name;
      slot->picture = e.picture;
      slot->live = true;
      Entry& t = textures_[static_cast<std::size_t>(slot->id)];
      t.width = e.picture->width();
      t.height = e.picture->height();
      uploadWhole(t.gl, *e.picture);
    } else if (e.picture->changes().whole) {
      uploadWhole(textures_[static_cast<std::size_t>(slot->id)].gl, *e.picture);
    } else if (e.picture->changes().count > 0) {
      uploadChanges(textures_[static_cast<std::size_t>(slot->id)].gl, *e.picture);
    }
    e.picture->clearChanges();
  }
}

void TextureCache::uploadWhole(unsigned tex, const PaintablePicture& p) {
  gl::BindTexture(GL_TEXTURE_2D, tex);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int level = 0; level < p.levels(); ++level) {
    gl::TexImage2D(GL_TEXTURE_2D, level, GL_RGB8, p.levelWidth(level), p.levelHeight(level), 0, GL_RGB,
                   GL_UNSIGNED_BYTE, p.pixels(level).data());
    lastPaintBytes_ += p.pixels(level).size();
  }
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void TextureCache::uploadChanges(unsigned tex, const PaintablePicture& p) {
  gl::BindTexture(GL_TEXTURE_2D, tex);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const PaintablePicture::Changes& c = p.changes();
  for (std::size_t i = 0; i < c.count; ++i)
    for (int level = 0; level < p.levels(); ++level) {
      // Each level's rectangle straight out of the level's pixels: the row length and the
      // skips pick it out, so nothing is copied on the way.
      const PixelRect r = mipRect(c.rects[i], level, p.width(), p.height());
      gl::PixelStorei(GL_UNPACK_ROW_LENGTH, p.levelWidth(level));
      gl::PixelStorei(GL_UNPACK_SKIP_PIXELS, r.x);
      gl::PixelStorei(GL_UNPACK_SKIP_ROWS, r.y);
      gl::TexSubImage2D(GL_TEXTURE_2D, level, r.x, r.y, r.w, r.h, GL_RGB, GL_UNSIGNED_BYTE, p.pixels(level).data());
      lastPaintBytes_ += static_cast<std::size_t>(r.w) * r.h * PaintablePicture::kChannels;
    }
  gl::PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  gl::PixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  gl::PixelStorei(GL_UNPACK_SKIP_ROWS, 0);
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
