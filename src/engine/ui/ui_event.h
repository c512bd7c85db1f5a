#pragma once

#include <functional>
#include <vector>

namespace ink {

/// Listeners called in the order they were added. A listener may add or clear listeners while
/// the event runs; the change counts from the next invocation.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void add(Listener f) { listeners_.push_back(std::move(f)); }
  void clear() { listeners_.clear(); }
  size_t size() const { return listeners_.size(); }

  void invoke(Args... args) const {
    const std::vector<Listener> now = listeners_;
    for (const Listener& f : now)
      if (f) f(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace ink
