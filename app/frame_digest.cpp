#include "app/frame_digest.h"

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
  // At the state hash's precision (a ten-thousandth), so both forgive the same last bits.
  void real(int k, float v) {
    const double d = static_cast<double>(v) * 1e4;
    word(k, static_cast<std::uint64_t>(static_cast<std::int64_t>(d + (d < 0.0 ? -0.5 : 0.5))));
  }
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
  f.real(3, static_cast<float>(clock.gameTime));
  f.real(1, world.timeScale());
  f.word(2, world.random().fingerprint());
  world.forEachObject([&](SceneObject& o) {
    f.text(0, o.name());
    f.word(0, (o.activeSelf() ? 1u : 0u) | (o.activeInHierarchy() ? 2u : 0u));
    const glm::vec3& p = o.localPosition();
    const glm::quat& q = o.localRotation();
    const glm::vec3& s = o.localScale();
    f.real(1, p.x);
    f.real(2, p.y);
    f.real(3, p.z);
    f.real(1, q.w);
    f.real(2, q.x);
    f.real(3, q.y);
    f.real(1, q.z);
    f.real(2, s.x);
    f.real(3, s.y);
    f.real(0, s.z);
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
