#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/object.h"

namespace ink {
class Engine;
class GameController;
}  // namespace ink

namespace ink::app {

/// Plays fights the way a casual player does, through input events only: a body drawn under
/// the seat, the fight button, swipes mostly towards the opponent, and the win or lose screen's
/// controls to go on. It looks at the game only to decide when to act and to count results.
class Bot {
 public:
  /// Game seconds after which a fight counts as unfinished and is restarted.
  static constexpr double kFightLimit = 120;
  /// Frames the run goes on after the last fight, to see its end.
  static constexpr int64_t kAfterLastFight = 180;
  /// Real seconds any screen or popup may hold the bot (nothing to press, or presses that lead
  /// nowhere) before it gives up; the fight screen counts from the fight's limit on.
  static constexpr double kScreenLimit = 60;
  /// Game seconds within which a fight should be decided; the log says how many were.
  static constexpr double kQuickFight = 60;

  Bot(Engine& engine, int fights, uint64_t seed, std::filesystem::path recordDir);

  /// Appends this frame's input to the player. false once every fight is played.
  bool step(int64_t frame, ScriptPlayer& player);
  /// The summary line, with the real seconds the run took.
  std::string summary(double realSeconds) const;
  /// Why the bot stopped before its last fight (a screen it could not leave, named); empty
  /// otherwise.
  const std::string& stuck() const { return stuck_; }
  /// What the summary line leaves out: how many fights ended within kQuickFight, the longest
  /// one, and how many times a body's position was not a finite number. Logged after the last
  /// fight.
  std::string details() const;
  /// Input events sent so far, and those still held in memory (only records need them, and
  /// only until the next fight's end).
  int64_t eventsSent() const { return eventsSent_; }
  size_t eventsKept() const { return unrecorded_.size(); }
  /// Body positions that were not finite, counted once per body and frame.
  int64_t nonFinitePositions() const { return nonFinite_; }

 private:
  enum class Ending { None, Ground, Strike, Fall };
  struct Fight {
    bool won = false;
    bool finished = false;
    Ending ending = Ending::None;
    double seconds = 0;
  };

  /// What is on top of the screen, as a player would name it, and the controls that leave it.
  struct Screen {
    std::string name;
    std::vector<const char*> ways;  // pressed in this order; empty: wait for it to end
    bool popup = false;             // over the screen of the game's state
  };
  Screen screen(const GameController& gc) const;
  /// Counts time on a screen the bot cannot leave; false (with stuck_ set) past the limit.
  bool stillHopeful(const Screen& s, int64_t frame);
  void emit(ScriptEvent e, ScriptPlayer& player);
  void pointer(ScriptEvent::Kind kind, Vec2 at, int64_t frame, ScriptPlayer& player);
  bool click(const char* control, int64_t frame, ScriptPlayer& player);
  void planStroke(GameController& gc, int64_t frame, ScriptPlayer& player);
  void planSwipe(int64_t frame, ScriptPlayer& player);
  void endFight(bool finished, bool won, int64_t frame);
  void checkPositions(int64_t frame);
  void record(int64_t lastFrame);
  /// Writes fight_K.jsonl: the previous record's events, those since, and the quit line.
  bool writeRecord(const std::filesystem::path& file, int64_t quit);
  int64_t quitFrame(int64_t lastFrame) const;

  Engine& engine_;
  int fights_;
  Random random_;
  std::filesystem::path recordDir_;
  LogCapture log_;
  int64_t lastEventFrame_ = -1;  // frame of the last event sent
  int64_t eventsSent_ = 0;
  // With records: the lines sent since the last one, and the bytes of events that record holds
  // (its quit line left out). Earlier events live only in the record files.
  std::vector<std::string> unrecorded_;
  std::uintmax_t recordedBytes_ = 0;
  std::vector<Fight> played_;

  Ref<GameController> scene_;  // the controller of the scene life being played
  int64_t busyUntil_ = 0;      // no new plan before this frame
  int strokes_ = 0;
  bool inFight_ = false;
  int64_t quitAt_ = -1;
  double fightStart_ = 0;
  int64_t nextSwipeAt_ = 0;
  double gameSeconds_ = 0;
  std::string screenName_;   // the screen the bot is held on, if any
  double screenSince_ = -1;  // when it began to hold the bot, in real seconds
  std::string stuck_;
  int64_t nonFinite_ = 0;
};

}  // namespace ink::app
