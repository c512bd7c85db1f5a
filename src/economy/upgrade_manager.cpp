#include "economy/upgrade_manager.h"

#include "game/game_controller.h"

namespace ink {

void UpgradeManager::Init() {
  GameController* gc = GameController::inst.get();
  if (!gc) return;
  lvlInk = gc->loadedData.lvlInk;
  lvlSpeed = gc->loadedData.lvlSpeed;
  lvlHealth = gc->loadedData.lvlHealth;
  lvlOffline = gc->loadedData.lvlOffline;
}

}  // namespace ink
