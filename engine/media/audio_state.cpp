/*
 * Puts each started sound in two lists of at most 512: takePending() empties the first,
 * takeNewHistory() only moves a mark along the second.
 */
#include "engine/media/audio_state.h"

namespace dm {

void AudioState::record(SoundEvent event) {
  constexpr std::size_t kHistory = 512;
  pending_.push_back(event);
  if (pending_.size() > kHistory) pending_.erase(pending_.begin());
  history_.push_back(std::move(event));
  if (history_.size() > kHistory) {
    history_.pop_front();
    // Dropping the front shifts each index down, so the mark follows; otherwise the next take
    // would skip a new sound.
    if (historyTaken_ > 0) --historyTaken_;
  }
}

std::vector<SoundEvent> AudioState::takePending() {
  std::vector<SoundEvent> out;
  out.swap(pending_);
  return out;
}

std::vector<SoundEvent> AudioState::takeNewHistory() {
  std::vector<SoundEvent> out(history_.begin() + static_cast<long>(historyTaken_), history_.end());
  historyTaken_ = history_.size();
  return out;
}

}  // namespace dm
