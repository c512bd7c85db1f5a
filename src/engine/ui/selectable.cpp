/*
 * Decides whether a control may respond by looking up through its ancestors, and clears its press
 * state on disable.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/component_kinds.h"

namespace ink {

bool Selectable::isInteractable() const {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  bool on = true;
  // Starts at the control's own object; one blocking group ends the walk.
  for (const Transform* t = &transform(); t && on; t = t->parent())
    forEachExact<CanvasGroup>(t->gameObject(), [&](const CanvasGroup& g) {
      if (g.enabled() && !g.interactable()) on = false;
    });
  return on;
}

void Selectable::onDisable() {
  pressed_.value = false;
  lookShrink_.value = 0;
}

}  // namespace ink
