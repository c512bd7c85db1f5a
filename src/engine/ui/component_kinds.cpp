/*
 * Works out a component type's kind bits by dynamic casts and stores even a 0, so types without a
 * UI kind aren't cast again either.
 */
#include "engine/ui/component_kinds.h"

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace ink {

uint8_t UiKinds::learn(const Component& c) {
  uint8_t kind = 0;
  if (dynamic_cast<const Graphic*>(&c)) kind |= kUiGraphic;
  if (dynamic_cast<const Text*>(&c)) kind |= kUiText;
  if (dynamic_cast<const Selectable*>(&c)) kind |= kUiSelectable;
  known_.emplace_back(&c.typeInfo(), kind);
  return kind;
}

}  // namespace ink
