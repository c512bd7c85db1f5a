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
  /// Seconds a win or lose screen may offer nothing to press before the bot gives up.
  static constexpr double kScreenLimit = 60;
  /// Game seconds within which a fight should be decided; the log says how many were.
  static constexpr double kQuickFight = 60;

  Bot(Engine& engine, int fights, uint64_t seed, std::filesystem::path recordDir);

  /// Appends this frame's input to the player. false once every fight is played.
  bool step(int64_t frame, ScriptPlayer& player);
  /// The summary line, with the real seconds the run took.
  std::string summary(double realSeconds) const;
  /// Why the bot stopped before its last fight (a screen it could not leave); empty otherwise.
  const std::string& stuck() const { return stuck_; }
  /// What the summary line leaves out: how many fights ended within kQuickFight, the longest
  /// one, and how many times a body's position was not a finite number. Logged after the last
  /// fight.
  std::string details() const;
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

  void emit(ScriptEvent e, ScriptPlayer& player);
  void pointer(ScriptEvent::Kind kind, Vec2 at, int64_t frame, ScriptPlayer& player);
  bool click(const char* control, int64_t frame, ScriptPlayer& player);
  void planStroke(GameController& gc, int64_t frame, ScriptPlayer& player);
  void planSwipe(int64_t frame, ScriptPlayer& player);
  void endFight(bool finished, bool won, int64_t frame);
  void checkPositions(int64_t frame);
  void record(int64_t lastFrame);
  int64_t quitFrame(int64_t lastFrame) const;

  Engine& engine_;
  int fights_;
  Random random_;
  std::filesystem::path recordDir_;
  LogCapture log_;
  std::vector<ScriptEvent> script_;  // everything sent so far, for the records
  std::vector<Fight> played_;

  Ref<GameController> scene_;  // the controller of the scene life being played
  int64_t busyUntil_ = 0;      // no new plan before this frame
  int strokes_ = 0;
  bool inFight_ = false;
  int64_t quitAt_ = -1;
  double fightStart_ = 0;
  int64_t nextSwipeAt_ = 0;
  double gameSeconds_ = 0;
  double screenSince_ = -1;  // when the current win or lose screen came, in real seconds
  std::string stuck_;
  int64_t nonFinite_ = 0;
};

}  // namespace ink::app
