/*
 * Keeps a number within a range and maps it to the anchors of the fill and handle, and back from a
 * pointer position. A change of value, range or rounding notes the old value, alters the fields
 * and ends in settle, which constrains, updates the anchors and notifies. Reads go through bounds
 * and constrained, so the raw fields may be out of order or non-finite until awake rewrites them.
 */
#include "engine/ui/slider.h"

#include "engine/core/fields.h"

#include <algorithm>
#include <cmath>

namespace ink {

std::pair<float, float> Slider::bounds() const {
  // Template fields arrive unchecked; read them sanely whatever they hold.
  float lo = std::isfinite(min_) ? min_ : 0.0f;
  // A bad maximum collapses the range onto the minimum: 5 and NaN give {5, 5}.
  float hi = std::isfinite(max_) ? max_ : lo;
  if (hi < lo) std::swap(lo, hi);
  return {lo, hi};
}

float Slider::constrained(float v) const {
  const auto [lo, hi] = bounds();
  // Must precede the clamp, whose comparisons are all false for NaN and would let it through.
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) {
    // Rounding can leave the range: in 0.4 to 2.6, 0.4 rounds to 0 and is raised to 1. In 0.2 to
    // 0.8, 0.3 rounds to 0, finds no whole number and becomes 0.2.
    const float r = std::round(v);
    // Without a whole number in range, the nearest bound is the best there is.
    v = r < lo   ? (std::ceil(lo) <= hi ? std::ceil(lo) : lo)
        : r > hi ? (std::floor(hi) >= lo ? std::floor(hi) : hi)
                 : r;
  }
  return v;
}

void Slider::set(float v, bool notify) {
  const float before = value();
  value_ = constrained(v);
  settle(before, notify);
}

void Slider::settle(float before, bool notify) {
  value_ = constrained(value_);
  updateVisuals();
  if (notify && value_ != before) onValueChanged_.value.invoke(value_);
}

void Slider::setMinValue(float v) {
  if (!std::isfinite(v)) return;
  // Read before the bound moves, since value() clamps to the current range. With 2 in 0 to 10, a
  // new minimum of 5 makes settle compare 2 with 5 and notify.
  const float before = value();
  min_ = v;
  if (max_ < v) max_ = v;
  settle(before, true);
}

void Slider::setMaxValue(float v) {
  if (!std::isfinite(v)) return;
  const float before = value();
  max_ = v;
  if (min_ > v) min_ = v;
  settle(before, true);
}

void Slider::setRange(float a, float b) {
  if (!std::isfinite(a) || !std::isfinite(b)) return;
  const float before = value();
  min_ = std::min(a, b);
  max_ = std::max(a, b);
  settle(before, true);
}

float Slider::normalizedValue() const {
  const auto [lo, hi] = bounds();
  // An empty range would otherwise divide zero by zero.
  return hi > lo ? (value() - lo) / (hi - lo) : 0.0f;
}

void Slider::setNormalizedValue(float t) {
  const auto [lo, hi] = bounds();
  if (std::isnan(t)) t = 0;
  t = std::clamp(t, 0.0f, 1.0f);
  set(lo + (hi - lo) * t, true);
}

void Slider::setWholeNumbers(bool on) {
  const float before = value();
  wholeNumbers_ = on;
  settle(before, true);
}

void Slider::setDirection(SliderDirection d) {
  direction_ = d;
  updateVisuals();
}

void Slider::setFillRect(RectTransform* r) {
  fillRect_ = r;
  updateVisuals();
}

void Slider::setHandleRect(RectTransform* r) {
  handleRect_ = r;
  updateVisuals();
}

// Writes the cleaned bounds and value back to the fields without telling listeners.
void Slider::awake() {
  const auto [lo, hi] = bounds();
  min_ = lo;
  max_ = hi;
  value_ = constrained(value_);
  updateVisuals();
}

int Slider::axis() const {
  return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft
             ? 0
             : 1;
}

bool Slider::reversed() const {
  return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
}

void Slider::updateVisuals() {
  const int a = axis();
  const float t = normalizedValue();
  if (RectTransform* fill = fillRect_.get()) {
    Vec2 lo = fill->anchorMin(), hi = fill->anchorMax();
    // Only the sliding axis changes. At t = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when
    // reversed.
    lo[a] = reversed() ? 1 - t : 0;
    hi[a] = reversed() ? 1 : t;
    fill->setAnchors(lo, hi);
  }
  if (RectTransform* handle = handleRect_.get()) {
    Vec2 lo = handle->anchorMin(), hi = handle->anchorMax();
    lo[a] = hi[a] = reversed() ? 1 - t : t;
    handle->setAnchors(lo, hi);
  }
}

void Slider::setFromPointer(Vec2 screen) {
  RectPlacement area;
  if (const RectTransform* r = fillRect_ ? fillRect_.get() : handleRect_.get()) {
    area = RectTransform::parentPlacementOf(r->gameObject());
  } else if (const RectTransform* own = gameObject().getComponent<RectTransform>()) {
    area = own->placement();
  } else {
    area = RectTransform::parentPlacementOf(gameObject());
  }
  // An area that cannot be inverted or has no length gives no position, so the value stays as it
  // was.
  const auto toLocal = area.toScreen.inverse();
  const int a = axis();
  const float length = area.rect.size()[a];
  if (!toLocal || length == 0) return;
  // A pointer at 30 in an area starting at 10 and 80 long gives 0.25, or 0.75 reversed. Past the
  // ends, setNormalizedValue clamps it.
  float t = (toLocal->apply(screen)[a] - area.rect.min()[a]) / length;
  if (reversed()) t = 1 - t;
  setNormalizedValue(t);
}

void Slider::describe(Fields<Slider>& f) {
  describeSelectable(f);
  f("minValue", &Slider::min_)("maxValue", &Slider::max_)("value", &Slider::value_)(
      "wholeNumbers", &Slider::wholeNumbers_)("direction", &Slider::direction_)(
      "fillRect", &Slider::fillRect_)("handleRect", &Slider::handleRect_);
}

template class ComponentT<Slider, Selectable>;

}  // namespace ink
