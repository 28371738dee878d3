// The digest a recording keeps for every frame: the state the state hash covers (the scene,
// the clocks, the random source, every object's flags and transform, the texts, the painted
// pictures, the store), folded a word at a time rather than a byte at a time and with the
// texts found through their own list, so it costs a fraction of the full hash on a busy street.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/store/store.h"

namespace dm {
class World;
class Text;
}

namespace dm::app {

class FrameDigest {
 public:
  std::uint64_t operator()(World& world);
  // The store as the last digest read it, in key order.
  const std::vector<Store::Entry>& store() const { return store_; }

 private:
  // Scratch, kept from frame to frame so a digest allocates nothing once warm.
  std::vector<Text*> texts_;
  std::vector<Store::Entry> store_;
};

}  // namespace dm::app
