#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace ink {

enum class Key { Left, Right, Up, Down, Space, Escape, Backspace, Enter, Count };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

/// Pointer, touch and key state of the current frame. Platforms (the window, the input script)
/// feed raw events; the engine turns them into per-frame state at the start of each frame.
/// A frame takes at most one pointer press or release: a press and release between two frames
/// (a quick tap) reads as pointerDown and touch Began in one frame, pointerUp and touch Ended in
/// the next. Keys take every event of the frame (keyDown and keyUp may both be true).
class Input {
 public:
  // Queries, valid for the whole frame.
  Vec2 pointerPosition() const { return pointer_; }
  bool pointerDown() const { return down_; }
  bool pointerHeld() const { return held_; }
  bool pointerUp() const { return up_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int i) const { return touches_.at(static_cast<size_t>(i)); }
  bool keyHeld(Key k) const { return keys_[static_cast<size_t>(k)]; }
  bool keyDown(Key k) const { return keysDown_[static_cast<size_t>(k)]; }
  bool keyUp(Key k) const { return keysUp_[static_cast<size_t>(k)]; }
  /// Text typed this frame (UTF-8), for focused text fields.
  const std::string& typedText() const { return typed_; }
  /// Whether the pointer (or the touch with that finger id; -1 for the mouse) is over a
  /// user-interface element, as the UI layer answers.
  bool isPointerOverUi(int pointerId = -1) const;
  void setPointerOverUiQuery(std::function<bool(int pointerId, Vec2 position)> q) {
    overUi_ = std::move(q);
  }
  /// Where in screen pixels a finger would press the visible, active control whose object has
  /// this name, as the UI layer answers (its centre, or its uncovered point nearest the centre
  /// when something lies over it); nullopt when there is none (or no UI layer).
  std::optional<Vec2> controlCentre(std::string_view name) const {
    return controlLocator_ ? controlLocator_(name) : std::nullopt;
  }
  void setControlLocator(std::function<std::optional<Vec2>(std::string_view)> f) {
    controlLocator_ = std::move(f);
  }
  /// Single touch emulation: a held pointer is also reported as touch 0.
  void setEmulateTouch(bool on) { emulateTouch_ = on; }

  // Platform side: raw events between frames.
  void pushPointerMove(Vec2 p) { pending_.push_back({EventKind::Move, p, Key::Count, {}}); }
  void pushPointerDown(Vec2 p) { pending_.push_back({EventKind::Down, p, Key::Count, {}}); }
  void pushPointerUp() { pending_.push_back({EventKind::Up, pointerPending_, Key::Count, {}}); }
  void pushKey(Key k, bool down) {
    pending_.push_back({down ? EventKind::KeyDown : EventKind::KeyUp, {}, k, {}});
  }
  /// Typed text (a platform's text-input event), UTF-8.
  void pushText(std::string utf8) {
    pending_.push_back({EventKind::Text, {}, Key::Count, std::move(utf8)});
  }
  /// Folds pending events into this frame's state.
  void beginFrame();

 private:
  enum class EventKind { Move, Down, Up, KeyDown, KeyUp, Text };
  struct Event {
    EventKind kind;
    Vec2 position;
    Key key;
    std::string text;
  };
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);

  std::vector<Event> pending_;
  Vec2 pointerPending_{0, 0};
  Vec2 pointer_{0, 0};
  Vec2 lastTouchPos_{0, 0};
  bool down_ = false, held_ = false, up_ = false;
  bool emulateTouch_ = false;
  std::vector<Touch> touches_;
  std::array<bool, kKeys> keys_{}, keysDown_{}, keysUp_{};
  std::string typed_;
  std::function<bool(int, Vec2)> overUi_;
  std::function<std::optional<Vec2>(std::string_view)> controlLocator_;
};

}  // namespace ink
