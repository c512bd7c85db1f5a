/*
 * Shows one message, fits its panel and later fades and destroys its own object. Show starts two
 * independent activities: a coroutine that refits the panel once layout has changed the label's
 * width, and a delayed call that begins the fade.
 */
#include "screens/float_tip.h"

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/timing/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace ink {

void FloatTip::Show(const std::string& msg, float staySeconds) {
  if (txtMsg) {
    txtMsg->setText(msg);
    rectMsg = txtMsg->gameObject().getComponent<RectTransform>();
  }
  // Records the size before layout runs; coSetPanelSize compares against it to notice the new one.
  if (rectMsg) txtMsgSize = rectMsg->size();
  if (canvasGroup) canvasGroup->setAlpha(1);
  engine().system<Scheduler>().start(*this, &FloatTip::coSetPanelSize);
  engine().system<Tweens>().delayedCall(
      staySeconds, [this] { floatOut(); }, true, this);
}

void FloatTip::setPanelSize() {
  // Leaves a margin around the label: a 200 by 30 label gives a 300 by 70 panel.
  if (rectWin && rectMsg) rectWin->setSize(rectMsg->size() + Vec2{100, 40});
}

// The label takes its text's size in the frame's layout; fit again once it has.
Sequence FloatTip::coSetPanelSize() {
  setPanelSize();
  while (true) {
    co_await waitEndOfFrame();
    // Only a change of width triggers the second fit, which also ends the coroutine.
    if (rectMsg && rectMsg->size().x != txtMsgSize.x) {
      setPanelSize();
      co_return;
    }
  }
}

void FloatTip::floatOut() {
  Tweens& tweens = engine().system<Tweens>();
  // With no group there is nothing to fade, so the tip goes at once.
  if (!canvasGroup) {
    engine().destroy(gameObject());
    return;
  }
  Ref<CanvasGroup> group = canvasGroup;
  Ref<GameObject> self(&gameObject());
  tweens
      .fadeAlpha([group] { return group ? group->alpha() : 0.0f; },
                 [group](float a) {
                   if (group) group->setAlpha(a);
                 },
                 0, 1, &gameObject())
      .onComplete([this, self] {
        // Tests the captured ref before touching this, which belongs to the same object.
        if (self) engine().destroy(*self);
      });
}

void FloatTip::describe(Fields<FloatTip>& f) {
  f("canvasGroup", &FloatTip::canvasGroup)("rectWin", &FloatTip::rectWin)("txtMsg",
                                                                          &FloatTip::txtMsg);
}

template class ComponentT<FloatTip>;

}  // namespace ink
