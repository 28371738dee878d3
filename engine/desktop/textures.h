// Pictures by name for materials and UI images. A name is looked up as NAME.png in the
// picture folders (the first that has it), else among the built-in pictures the window makes
// itself ("white", "checker", "asphalt", "brick", "circle", "blood", "blood_overlay", "go",
// "star", "zombie_skin"). An unknown name is logged once and draws nothing (fully transparent), so a missing
// file never stops the game nor covers the screen in white.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dm {
class Log;
class PaintablePicture;
class PaintablePictures;
}

namespace dm::desktop {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// The built-in pictures, made procedurally (same pixels every run). Returns false for an
// unknown name.
bool builtinPicture(std::string_view name, Picture& out);

class TextureCache {
 public:
  TextureCache(Log& log, std::vector<std::filesystem::path> folders);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  static constexpr int kMissing = 1;  // the id of every name with no picture
  // The id for a name, loading it on first use; 0 for an empty name, kMissing for a name with
  // no picture.
  int id(std::string_view name);
  // The GL texture for an id; id 0 is plain white, kMissing is clear. `clear` is a 1 x 1
  // texel of alpha 0 (no detail painted).
  unsigned glTexture(int id) const;
  unsigned whiteTexture() const { return textures_[0].gl; }
  unsigned clearTexture() const { return textures_[kMissing].gl; }
  // Size in pixels of a texture (for images that keep their aspect).
  void size(int id, int& width, int& height) const;

  // Brings the GL copies of the world's paintable pictures up to date: a new or reloaded one
  // is sent whole with its chain, a painted one only its changed rectangles at every level.
  // Their names then resolve through id() like any picture. Null: the world has none.
  void syncPaintable(PaintablePictures* pictures);
  // Bytes handed to GL by the last sync (what the stamp's upload costs).
  std::size_t lastPaintUploadBytes() const { return lastPaintBytes_; }

 private:
  struct Entry {
    unsigned gl = 0;
    int width = 1;
    int height = 1;
  };
  unsigned upload(const Picture& p, bool repeat);
  bool loadFile(std::string_view name, Picture& out);

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Paintable {
    std::string name;
    std::weak_ptr<PaintablePicture> picture;
    int id = 0;
    bool live = false;
  };
  void uploadWhole(unsigned tex, const PaintablePicture& p);
  void uploadChanges(unsigned tex, const PaintablePicture& p);

  Log& log_;
  std::vector<Paintable> paintable_;
  std::size_t lastPaintBytes_ = 0;
  std::vector<std::filesystem::path> folders_;
  std::unordered_map<std::string, int, Hash, std::equal_to<>> ids_;
  std::vector<Entry> textures_;
};

}  // namespace dm::desktop
