// Handles with a generation: the way objects and components are referred to without dangling.
// A slot's generation changes when its target is removed, so an old handle resolves to nothing.
#pragma once

#include <cstdint>
#include <vector>

namespace dm {

struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a live target
  bool operator==(const Handle&) const = default;
};

// One table per kind of target (scene objects, components), shared by every world in the
// process: everything runs on the main thread, and static single instances such as
// GamePlay::instance must resolve without knowing which world they belong to.
template <class Base>
class HandleTable {
 public:
  static HandleTable& instance() {
    static HandleTable table;
    return table;
  }

  Handle add(Base* target) {
    std::uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.push_back({nullptr, 0});
    }
    Slot& slot = slots_[index];
    slot.target = target;
    slot.generation = nextGeneration(slot.generation);
    return {index, slot.generation};
  }

  void remove(Handle h) {
    if (h.index >= slots_.size() || slots_[h.index].generation != h.generation) return;
    slots_[h.index].target = nullptr;
    slots_[h.index].generation = nextGeneration(slots_[h.index].generation);
    free_.push_back(h.index);
  }

  Base* resolve(Handle h) const {
    if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[h.index];
    return slot.generation == h.generation ? slot.target : nullptr;
  }

 private:
  struct Slot {
    Base* target;
    std::uint32_t generation;
  };
  static std::uint32_t nextGeneration(std::uint32_t g) { return g + 1 == 0 ? 1 : g + 1; }

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

}  // namespace dm
