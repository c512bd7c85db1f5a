#include "ads/my_hutui.h"

#include "engine/core/game_object.h"

namespace ink {

void MyHutui::SetVisible(bool visible) {
  gameObject().setActive(visible);
}

}  // namespace ink
