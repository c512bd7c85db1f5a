#pragma once

#include "engine/core/component_t.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace ink {

/// Which way a slider's value grows.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value in [min, max] set by dragging along the slider. The value is kept in range whatever
/// is set (NaN reads as the minimum) and, with wholeNumbers, rounded. The fill rectangle's
/// anchors span from the start to the value and the handle's anchors sit at the value, both
/// within their parent (the slide area); without either, the slider's own rectangle is the
/// slide area.
class Slider final : public ComponentT<Slider, Selectable> {
 public:
  static constexpr const char* kTypeName = "Slider";
  static void describe(Fields<Slider>& f);

  float minValue() const { return bounds().first; }
  float maxValue() const { return bounds().second; }
  /// A bound past the other one moves it along; non-finite bounds are ignored. The value is
  /// pulled into the new range (listeners hear of it).
  void setMinValue(float v);
  void setMaxValue(float v);
  void setRange(float min, float max);
  float value() const { return constrained(value_); }
  /// Listeners hear of the change when the kept value differs from the previous one.
  void setValue(float v) { set(v, true); }
  void setValueWithoutNotify(float v) { set(v, false); }
  /// Where the value sits in the range, 0 to 1 (0 for an empty range).
  float normalizedValue() const;
  void setNormalizedValue(float t);
  bool wholeNumbers() const { return wholeNumbers_; }
  void setWholeNumbers(bool on);
  SliderDirection direction() const { return direction_; }
  void setDirection(SliderDirection d);
  RectTransform* fillRect() const { return fillRect_.get(); }
  void setFillRect(RectTransform* r);
  RectTransform* handleRect() const { return handleRect_.get(); }
  void setHandleRect(RectTransform* r);

  /// Listeners belong to the live slider: copies from templates start without any.
  UiEvent<float>& onValueChanged() { return onValueChanged_.value; }

 protected:
  void awake() override;
  void pointerDown(Vec2 p) override { setFromPointer(p); }
  void pointerDrag(Vec2 p) override { setFromPointer(p); }

 private:
  std::pair<float, float> bounds() const;
  float constrained(float v) const;
  void set(float v, bool notify);
  /// Re-keeps the value after a change of range or rounding; tells listeners if it moved.
  void settle(float before, bool notify);
  void setFromPointer(Vec2 screen);
  void updateVisuals();
  int axis() const;
  bool reversed() const;

  float min_ = 0;
  float max_ = 1;
  float value_ = 0;
  bool wholeNumbers_ = false;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  NotCopied<UiEvent<float>> onValueChanged_;
};

}  // namespace ink
