/*
 * Holds the current engine in a static pointer; each binding restores the one before it, so nested
 * bindings must end in reverse order.
 */
#include "game/game_app.h"

#include <stdexcept>

namespace ink {

Engine* GameApp::engine_ = nullptr;

Engine& GameApp::engine() {
  if (!engine_) throw std::logic_error("the game's engine is not bound");
  return *engine_;
}

GameApp::Binding::Binding(Engine& engine) : previous_(engine_) {
  engine_ = &engine;
}

GameApp::Binding::~Binding() {
  engine_ = previous_;
}

}  // namespace ink
