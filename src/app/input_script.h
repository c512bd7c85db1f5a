#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input.h"

namespace ink::app {

/// One line of an input script.
struct ScriptEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, Key, Click, Quit };
  int64_t frame = 0;
  Kind kind = Kind::Quit;
  Vec2 position{0, 0};
  bool hasPosition = false;
  Key key = Key::Escape;
  bool keyDown = true;
  std::string control;
  int line = 0;
};

/// A parsed script, or the first problem with the line it is on.
struct ParsedScript {
  std::vector<ScriptEvent> events;
  std::string error;  // "line 3: ..." ; empty when fine
};

/// JSON Lines, one event per line, frames never decreasing:
///   {"frame":12,"pointer":"down","x":540,"y":1300}   "move" likewise; "up" with optional x, y
///   {"frame":30,"key":"escape","action":"down"}      keys: escape left right up down space
///   {"frame":40,"click":"draw_fightBtn"}              press, and release on the next frame
///   {"frame":90,"quit":true}
/// Blank lines are skipped.
ParsedScript parseInputScript(std::string_view text);

/// Feeds a script into the engine's input, frame by frame. Clicks find their control through
/// Input::controlCentre, which the user-interface layer answers. Events are let go once fed, so
/// a long run that appends as it plays holds only what is still to come.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptEvent> events);

  /// Pushes this frame's events. Returns false with error naming the line when a click names no
  /// visible control.
  bool feed(int64_t frame, Input& input, std::string& error);
  /// Adds an event at the end; its frame must not be before the last one's.
  void append(ScriptEvent e) { events_.push_back(std::move(e)); }
  /// A quit event has been fed.
  bool quitRequested() const { return quit_; }
  bool finished() const { return events_.empty() && pendingReleases_.empty(); }
  /// Events not yet fed.
  size_t pending() const { return events_.size(); }

 private:
  std::deque<ScriptEvent> events_;
  std::deque<int64_t> pendingReleases_;  // frames on which a click releases
  bool quit_ = false;
};

}  // namespace ink::app
