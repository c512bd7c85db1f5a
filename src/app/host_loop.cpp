/*
 * Builds one Run, pacing after each successful step, and returns its exit code.
 */
#include "app/application.h"

namespace ink::app {

int run(const Options& options) {
  Run game(options, false);
  while (game.step())
    game.pace();
  return game.exitCode();
}

}  // namespace ink::app
