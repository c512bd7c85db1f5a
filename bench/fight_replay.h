#pragma once

// A recorded fight replayed on the whole game (drawn pieces, riders, drivers, the fight screen's
// user interface), against bare Box2D doing the same physics: a world copied body by body,
// fixture by fixture and weld by weld from the game's own at the first measured frame, with the
// game's contact filter, stepped as often with the same settings. What the game does to its
// bodies besides stepping them (its drivers' pushes, pieces breaking off) is recorded once per
// step from an untimed run and played into the copy, so both sides keep the same contacts.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

namespace ink::bench {

/// What a timed run did, to show both sides did the same work.
struct FightOutcome {
  double seconds = 0;     ///< wall time
  double cpuSeconds = 0;  ///< the main thread's processor time: what a busy machine disturbs less
  int steps = 0;
  int bodies = 0;                 ///< dynamic bodies at the first measured frame
  int joints = 0;                 ///< welds at the first measured frame
  int awake = 0;                  ///< dynamic bodies awake at the end
  int contacts = 0;               ///< touching contacts after each step, summed over the steps
  int worldBodies = 0;            ///< bodies of any kind in the world, at most
  std::vector<b2Vec2> positions;  ///< of the first measured frame's bodies at the end
};

/// The recorded fight: an input script played from a saved game. Frames before `from` are
/// played untimed; frames from..to are measured.
class FightReplay {
 public:
  FightReplay(std::filesystem::path script, const std::filesystem::path& store, int64_t from,
              int64_t to);
  ~FightReplay();

  /// The untimed run that learns the world and what the game does to it each step.
  void record();
  FightOutcome runEngine() const;
  FightOutcome runBox2d() const;

  /// Mean distance between the two sides' final body positions, in metres.
  static double meanDrift(const FightOutcome& a, const FightOutcome& b);

 private:
  struct Recording;

  std::filesystem::path script_;
  std::string store_;
  int64_t from_, to_;
  std::unique_ptr<Recording> rec_;
};

}  // namespace ink::bench
