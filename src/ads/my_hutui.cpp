/*
 * Passes visibility on to a PushItem among its children and starts out hidden. Without such a
 * child a call only logs.
 */
#include "ads/my_hutui.h"

#include "ads/push_item.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "game/log_text.h"

namespace ink {

void MyHutui::awake() {
  SetVisible(false);
}

void MyHutui::SetVisible(bool isShow) {
  engine().log().info(std::string("MyHutui  SetVisible ") + boolText(isShow));
  if (PushItem* item = gameObject().getComponentInChildren<PushItem>()) item->SetVisible(isShow);
}

template class ComponentT<MyHutui>;

}  // namespace ink
