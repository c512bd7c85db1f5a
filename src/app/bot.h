#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace ink {
class Engine;
class GameController;
}  // namespace ink

namespace ink::app {

/// What the bot draws: one shape in every fight, or (Mixed) one of the others at random per
/// fight, as casual players vary.
enum class BotDraw { Plank, Frame, Wedge, Tower, Spear, Scribble, Mixed };
/// How the bot drives: one press dragged towards the opponent and held for the whole fight,
/// repeated swipes, or (Mixed) one of the two at random per fight.
enum class BotDrive { Hold, Swipe, Mixed };

/// The drawn shapes, in the order the summary lists them.
inline constexpr BotDraw kBotShapes[] = {BotDraw::Plank, BotDraw::Frame, BotDraw::Wedge,
                                         BotDraw::Tower, BotDraw::Spear, BotDraw::Scribble};
/// The option's names: "plank" ... "scribble", "mixed"; "hold", "swipe", "mixed".
const char* nameOf(BotDraw draw);
const char* nameOf(BotDrive drive);

struct BotStyle {
  BotDraw draw = BotDraw::Mixed;
  BotDrive drive = BotDrive::Mixed;
};

/// Where the parts a player draws around stand on the board, in world units.
struct BotBlueprint {
  Vec2 seat;
  Vec2 backAxle;   ///< the wheel farthest from the opponent
  Vec2 frontAxle;  ///< the wheel nearest the opponent
  /// The part of the board on screen: a finger draws nowhere else.
  Vec2 boardMin{-1e6f, -1e6f};
  Vec2 boardMax{1e6f, 1e6f};
};

/// The strokes of one drawing, each a polyline in world units, in the order drawn; their
/// length in all stays within ink (world units of line), every point on the board. Plank, frame,
/// wedge, tower and spear vary a little from one call to the next, as a hand does; scribble is most
/// of the ink at random over the blueprint.
std::vector<std::vector<Vec2>> drawingOf(BotDraw shape, const BotBlueprint& b, float ink,
                                         Random& random);
/// The length of a polyline, in its own units.
float lengthOf(const std::vector<Vec2>& line);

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

  /// The share of lose screens on which the bot takes the rewarded restart when it is offered,
  /// and of win screens on which it watches the triple-coins video.
  static constexpr float kRewardedRestartShare = 0.3f;
  static constexpr float kTripleCoinsShare = 0.5f;

  Bot(Engine& engine, int fights, uint64_t seed, std::filesystem::path recordDir,
      BotStyle style = {});

  /// Appends this frame's input to the player. false once every fight is played.
  bool step(int64_t frame, ScriptPlayer& player);
  /// The summary: the line of results, with the real seconds the run took, then the line of
  /// styles, bosses and the 95th percentile of fight lengths.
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
    BotDraw draw = BotDraw::Plank;
    bool boss = false;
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
  /// Where the blueprint's seat and axles stand; none without a cart or a camera.
  std::optional<BotBlueprint> blueprint(const GameController& gc) const;
  /// Draws a polyline as a finger would: pressed at its start, one step a frame, released.
  void planStroke(const std::vector<Vec2>& line, int64_t frame, ScriptPlayer& player);
  /// The drawing screen: an upgrade when one is affordable, the fight's drawing, the fight.
  void onDrawing(GameController& gc, int64_t frame, ScriptPlayer& player);
  /// Presses an upgrade button the coins pay for, chosen at random; false when none is.
  bool buyUpgrade(const GameController& gc, int64_t frame, ScriptPlayer& player);
  int64_t drag(Vec2 from, float dx, int64_t frame, ScriptPlayer& player);
  void planSwipe(int64_t frame, ScriptPlayer& player);
  void planHold(int64_t frame, ScriptPlayer& player);
  /// Lifts a finger held down; false when none is.
  bool release(int64_t frame, ScriptPlayer& player);
  /// The win or lose screen: now and then its video, otherwise the way on.
  void onEndScreen(const GameController& gc, const Screen& on, int64_t frame, ScriptPlayer& player);
  std::string stylesLine() const;
  void endFight(bool finished, bool won, int64_t frame);
  void checkPositions(int64_t frame);
  void record(int64_t lastFrame);
  /// Writes fight_K.jsonl: the previous record's events, those since, and the quit line.
  bool writeRecord(const std::filesystem::path& file, int64_t quit);
  int64_t quitFrame(int64_t lastFrame) const;

  Engine& engine_;
  int fights_;
  BotStyle style_;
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
  // This scene life's choices: the drawing and its strokes still to draw, the driving, the
  // purchases made, and whether an end screen's video is taken (decided once it is offered).
  BotDraw draw_ = BotDraw::Plank;
  BotDrive drive_ = BotDrive::Swipe;
  std::vector<std::vector<Vec2>> toDraw_;
  bool drawn_ = false;
  int bought_ = 0;
  std::optional<bool> takeVideo_;
  bool holding_ = false;  // a finger is down on the fight screen
  bool boss_ = false;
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
