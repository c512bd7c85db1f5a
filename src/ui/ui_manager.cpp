/*
 * Keeps the first UIManager as the shared instance and destroys the object of any later one.
 */
#include "ui/ui_manager.h"

#include "engine/core/engine.h"

namespace ink {

Ref<UIManager> UIManager::instance;

void UIManager::awake() {
  if (instance && instance.get() != this) {
    engine().destroy(gameObject());
    return;
  }
  instance = this;
}

}  // namespace ink
