#include "app/frame_digest.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/core/world.h"
#include "engine/media/paintable_picture.h"
#include "engine/media/ui.h"

namespace dm::app {

namespace {

// Four lanes folded side by side: an object's words spread over them, so the multiplies of one
// lane do not wait on the others'. The lanes are folded together at the end.
struct Fold {
  std::uint64_t lane[4] = {0x243f6a8885a308d3ull, 0x13198a2e03707344ull, 0xa4093822299f31d0ull,
                           0x082efa98ec4e6c89ull};
  void word(int k, std::uint64_t w) {
    std::uint64_t& h = lane[k];
    h = (h ^ w) * 0xff51afd7ed558ccdull;
    h ^= h >> 29;
  }
  void text(int k, std::string_view s) {
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      word(k, w);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, s.data() + i, s.size() - i);
    word(k, tail ^ (static_cast<std::uint64_t>(s.size()) << 56));
  }
  // At the state hash's precision (a ten-thousandth), so both forgive the same last bits. Past
  // 200 km, or not a number, the float's own bits stand in.
  static std::uint32_t quantum(float v) {
    const float scaled = v * 1e4f;
    if (!(scaled > -2e9f && scaled < 2e9f)) return std::bit_cast<std::uint32_t>(v);
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled + std::copysign(0.5f, scaled)));
  }
  void reals(int k, float a, float b) { word(k, quantum(a) | (static_cast<std::uint64_t>(quantum(b)) << 32)); }
  std::uint64_t done() {
    for (int k = 1; k < 4; ++k) word(0, lane[k]);
    return lane[0];
  }
};

}  // namespace

std::uint64_t FrameDigest::operator()(World& world) {
  Fold f;
  const Clock& clock = world.clock();
  f.text(0, world.sceneName());
  f.word(1, clock.frameCount);
  f.word(2, clock.physicsStepCount);
  f.reals(3, static_cast<float>(clock.gameTime), world.timeScale());
  f.word(2, world.random().fingerprint());
  world.forEachObject([&](SceneObject& o) {
    f.text(0, o.name());
    f.word(0, (o.activeSelf() ? 1u : 0u) | (o.activeInHierarchy() ? 2u : 0u));
    const glm::vec3& p = o.localPosition();
    const glm::quat& q = o.localRotation();
    const glm::vec3& s = o.localScale();
    f.reals(1, p.x, p.y);
    f.reals(2, p.z, q.w);
    f.reals(3, q.x, q.y);
    f.reals(1, q.z, s.x);
    f.reals(2, s.y, s.z);
  });
  texts_.clear();
  world.findComponents<Text>(texts_, true);
  for (const Text* t : texts_) {
    f.word(1, t->object().sequence());
    f.text(2, t->text);
  }
  if (const PaintablePictures* pictures = world.findSubsystem<PaintablePictures>())
    for (const PaintablePictures::Entry& e : pictures->entries()) {
      f.text(3, e.name);
      f.word(3, e.picture->digest());
    }
  world.store().entries(store_);
  for (const Store::Entry& e : store_) {
    f.text(0, e.key);
    if (e.isString) f.text(1, e.text);
    else f.word(1, static_cast<std::uint64_t>(static_cast<std::int64_t>(e.number)));
  }
  return f.done();
}

}  // namespace dm::app
