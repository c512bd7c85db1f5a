#include "engine/core/input.h"

namespace ink {

void Input::beginFrame() {
  down_ = up_ = false;
  keysDown_.fill(false);
  keysUp_.fill(false);
  typed_.clear();
  const bool wasHeld = held_;
  const Vec2 before = pointer_;
  bool releasedThisFrame = false;
  // One press or release per frame: a second one waits for the next frame, with the pointer
  // events after it, so a quick tap shows its press and then its release to a component that
  // polls once a frame.
  std::vector<Event> later;
  for (Event& e : pending_) {
    const bool edge = e.kind == EventKind::Down || e.kind == EventKind::Up;
    if ((edge || e.kind == EventKind::Move) && (!later.empty() || (edge && (down_ || up_)))) {
      later.push_back(std::move(e));
      continue;
    }
    switch (e.kind) {
      case EventKind::Move:
        pointer_ = pointerPending_ = e.position;
        break;
      case EventKind::Down:
        pointer_ = pointerPending_ = e.position;
        if (!held_) {
          held_ = true;
          down_ = true;
        }
        break;
      case EventKind::Up:
        if (held_) {
          held_ = false;
          up_ = true;
          releasedThisFrame = true;
        }
        break;
      case EventKind::KeyDown: {
        const size_t k = static_cast<size_t>(e.key);
        if (!keys_[k]) keysDown_[k] = true;
        keys_[k] = true;
        break;
      }
      case EventKind::KeyUp: {
        const size_t k = static_cast<size_t>(e.key);
        if (keys_[k]) keysUp_[k] = true;
        keys_[k] = false;
        break;
      }
      case EventKind::Text:
        typed_ += e.text;
        break;
    }
  }
  pending_ = std::move(later);

  touches_.clear();
  if (emulateTouch_ && (held_ || releasedThisFrame || down_)) {
    Touch t;
    t.fingerId = 0;
    t.position = pointer_;
    if (down_) {
      t.phase = TouchPhase::Began;
    } else if (releasedThisFrame) {
      t.phase = TouchPhase::Ended;
    } else {
      t.phase = (wasHeld && pointer_ != before) ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    touches_.push_back(t);
  }
}

bool Input::isPointerOverUi(int pointerId) const {
  if (!overUi_) return false;
  Vec2 pos = pointer_;
  for (const Touch& t : touches_)
    if (t.fingerId == pointerId) pos = t.position;
  return overUi_(pointerId, pos);
}

}  // namespace ink
