/*
 * Names the group's three fields for describe, alpha as stored, since only its getter clamps.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/fields.h"

namespace ink {

void CanvasGroup::describe(Fields<CanvasGroup>& f) {
  f("alpha", &CanvasGroup::alpha_)("interactable", &CanvasGroup::interactable_)(
      "blocksRaycasts", &CanvasGroup::blocksRaycasts_);
}

template class ComponentT<CanvasGroup>;

}  // namespace ink
