// A notification of the simulated SDKs: subscribers are called in the order they subscribed,
// each with the component that owns it, so a removed owner is skipped instead of called.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace dm::adsdk {

template <class... Args>
class Notification {
 public:
  using Handler = std::function<void(Args...)>;

  void subscribe(const Component& owner, Handler handler) {
    subscribers_.push_back({owner.handle(), std::move(handler)});
  }
  std::size_t subscriberCount() const { return subscribers_.size(); }

  // Called by the SDK at a frame boundary. A subscriber added meanwhile hears the next one.
  void raise(Args... args) const {
    const std::size_t n = subscribers_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!HandleTable<Component>::instance().resolve(subscribers_[i].owner)) continue;
      subscribers_[i].handler(args...);
    }
  }

 private:
  struct Subscriber {
    Handle owner;
    Handler handler;
  };
  std::vector<Subscriber> subscribers_;
};

}  // namespace dm::adsdk
