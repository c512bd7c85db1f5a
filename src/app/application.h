#pragma once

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

/// Runs the game as the options say and returns the exit code.
int run(const Options& options);

}  // namespace ink::app
