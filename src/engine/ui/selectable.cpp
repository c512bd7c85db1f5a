#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

namespace ink {

bool Selectable::isInteractable() const {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  for (const Transform* t = &transform(); t; t = t->parent())
    for (const CanvasGroup* g : t->gameObject().getComponents<CanvasGroup>())
      if (g->enabled() && !g->interactable()) return false;
  return true;
}

void Selectable::onDisable() {
  pressed_.value = false;
}

}  // namespace ink
