/*
 * Opens and closes an ad placement as its slot is switched on and off, giving the publisher
 * whole-number geometry worked out from the UI layout. mapSlotRect grows the slot's rectangle over
 * its descendants, brings the root canvas's corners into the slot's space and measures one against
 * the other. ShowAd sends the result and sets isOpened; CloseAd checks and clears that flag, so
 * closing an unopened slot does nothing.
 */
#include "ads/ad_slot.h"

#include <charconv>
#include <cmath>

#include "ads/my_ad.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/timing/scheduler.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "game/game_services.h"
#include "services/publisher_service.h"

namespace ink {
namespace {

Rect2D unite(const Rect2D& a, const Rect2D& b) {
  return Rect2D::fromMinMax(glm::min(a.min(), b.min()), glm::max(a.max(), b.max()));
}

// Grows bounds in place, depth first. A child without a RectTransform adds no area itself, but its
// own children are still visited.
void addChildBounds(const Transform& t, const RectTransform& slot, Rect2D& bounds) {
  for (int i = 0; i < t.childCount(); ++i) {
    const Transform& child = t.child(i);
    if (const auto* r = child.gameObject().getComponent<RectTransform>())
      bounds = unite(bounds, r->boundsIn(slot));
    addChildBounds(child, slot, bounds);
  }
}

std::string decimal(float v) {
  v += 0.0f;  // no "-0"
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Towards zero, except that a value a rounding error away from a whole number is that number:
// on a scaled screen the window comes back as 1079.9999 units, not 1080.
int truncated(float v) {
  // 12.7 lies 0.3 from its nearest whole number and is cut to 12, while -3.995 lies within the
  // margin and becomes -4, not -3.
  constexpr float kRoundingError = 0.01f;
  const float whole = std::round(v);
  return static_cast<int>(std::abs(v - whole) < kRoundingError ? whole : std::trunc(v));
}

}  // namespace

SlotRect mapSlotRect(const RectTransform& slot) {
  Rect2D s = slot.rect();
  addChildBounds(slot.transform(), slot, s);
  // The window is the root canvas's area, seen from the slot.
  Rect2D w = s;
  if (Canvas* canvas = rootCanvasOf(slot.gameObject())) {
    const RectPlacement root = canvas->placement();
    // Without a canvas or an inverse, w stays equal to s, so the corner comes out as 0, 0 and the
    // window as large as the slot.
    if (auto toSlot = slot.placement().toScreen.inverse()) {
      const Rect2D& r = root.rect;
      Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
      // All four corners are mapped because a rotation between the two spaces can make any of them
      // the extreme one.
      for (Vec2 c : {r.min(), r.max(), Vec2{r.xMin(), r.yMax()}, Vec2{r.xMax(), r.yMin()}}) {
        const Vec2 p = toSlot->apply(root.toScreen.apply(c));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      w = Rect2D::fromMinMax(lo, hi);
    }
  }
  // y is measured down from the window's top edge: a slot top at 800 in a window reaching up to
  // 960 gives y = 160.
  return {s.width, s.height, s.xMin() - w.xMin(), w.yMax() - s.yMax(), w.width, w.height};
}

void AdSlot::awake() {
  if (auto* r = gameObject().getComponent<RectTransform>()) rect = r->rect();
  // The slot's picture only marks the place in the layout; the SDK draws the ad.
  if (auto* image = gameObject().getComponent<UiImage>()) image->setEnabled(false);
}

void AdSlot::onEnable() {
  ShowAd();
}

void AdSlot::start() {
  if (autoOpen) engine().system<Scheduler>().start(*this, &AdSlot::coDelayOpen);
}

void AdSlot::onDisable() {
  CloseAd();
}

Sequence AdSlot::coDelayOpen() {
  if (delayOpen > 0) co_await waitSeconds(delayOpen);
  // Tested after the wait, since the slot may have been opened meanwhile.
  if (!isOpened) ShowAd();
}

void AdSlot::ShowAd() {
  // Set before the publisher is looked up, so the slot counts as opened even when there is none.
  isOpened = true;
  engine().log().info("调用原生广告");
  const auto* r = gameObject().getComponent<RectTransform>();
  const SlotRect m = r ? mapSlotRect(*r) : SlotRect{};
  engine().log().info("================> width:" + decimal(m.width) + ", height:" +
                      decimal(m.height) + ", x:" + decimal(m.x) + ", y:" + decimal(m.y) +
                      ", winWidth:" + decimal(m.winWidth) + ", winHeight:" + decimal(m.winHeight));
  if (PublisherService* p = publisherOf(engine()))
    p->openPositionedAd(placement(), truncated(m.width), truncated(m.height), truncated(m.x),
                        truncated(m.y), truncated(m.winWidth), truncated(m.winHeight));
}

void AdSlot::CloseAd() {
  if (!isOpened) return;
  engine().log().info("关闭原生广告");
  if (PublisherService* p = publisherOf(engine())) p->closeAd(placement());
  isOpened = false;
}

const char* MyLoadMsgAd::placement() const {
  return MyAD::Names::LoadMsg;
}

const char* MyYuanShengAD::placement() const {
  return MyAD::Names::Yuansheng;
}

void MyLoadMsgAd::describe(Fields<MyLoadMsgAd>& f) {
  describeSlot(f);
}

void MyYuanShengAD::describe(Fields<MyYuanShengAD>& f) {
  describeSlot(f);
}

template class ComponentT<MyLoadMsgAd, AdSlot>;
template class ComponentT<MyYuanShengAD, AdSlot>;

}  // namespace ink
