#pragma once

#include <memory>
#include <string>

#include "app/options.h"

namespace ink {
class Engine;
}

namespace ink::app {

/// Exit codes of the executable.
enum ExitCode {
  kExitOk = 0,
  kExitFailure = 1,
  kExitBadCommandLine = 2,
  kExitBadScript = 3,
  kExitBadResource = 4,
};

/// A run of the game as the options say, played a frame at a time by whoever hosts it: the
/// desktop's loop (run()) or the page's animation frames.
class Run {
 public:
  /// Checks what can be checked and starts the game; when it cannot start, the reason has been
  /// said, step() returns false and exitCode() says how it ended. A host that calls step() once
  /// a display frame and must never be held up (the page) is `hostPaced`: away from the focus
  /// its frames are skipped rather than waited out.
  Run(const Options& options, bool hostPaced);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  /// Plays one frame; false once the run is over, the engine shut down and its summary said.
  bool step();
  /// Waits until the next frame is due where nothing else holds the loop to its frame rate.
  void pace();
  int exitCode() const;

 private:
  struct State;
  void finish(int code, const std::string& message = "");
  std::unique_ptr<State> state_;
};

/// Runs the game as the options say until it ends and returns the exit code; in the page, starts
/// it on the page's animation frames and returns at once.
int run(const Options& options);

}  // namespace ink::app
