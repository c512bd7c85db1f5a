#include "levels/level_manager.h"

#include "game/game_controller.h"

namespace ink {

void LevelManager::OnStartFight() {
  if (GameController* gc = GameController::inst.get()) gc->State = GameController::States::play;
}

}  // namespace ink
