#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "app/application.h"

// In the page the game runs on the browser's animation frames: main() returns at once and the
// run lives on the heap until it ends, when the page hears its exit code (Module.onGameExit).
namespace ink::app {
namespace {

void tellPage(int code) {
  EM_ASM({ Module.onGameExit&& Module.onGameExit($0); }, code);
}

void over(Run* game, int code) {
  emscripten_cancel_main_loop();
  delete game;
  tellPage(code);
}

void frame(void* arg) {
  auto* game = static_cast<Run*>(arg);
  try {
    if (game->step()) return;
    over(game, game->exitCode());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "inkcart: internal error: %s\n", e.what());
    over(game, kExitFailure);
  }
}

}  // namespace

int run(const Options& options) {
  auto game = std::make_unique<Run>(options, true);
  if (!game->step()) {
    const int code = game->exitCode();
    game.reset();
    tellPage(code);
    return code;
  }
  // Owned by the loop from here; over() deletes it.
  emscripten_set_main_loop_arg(&frame, game.release(), 0, false);
  return kExitOk;
}

}  // namespace ink::app
