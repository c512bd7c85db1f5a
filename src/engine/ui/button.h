#pragma once

#include "engine/core/component_t.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace ink {

/// Colours a control multiplies into its target graphic for each state.
struct ControlColors {
  Color normal{1, 1, 1, 1};
  Color pressed{0.78f, 0.78f, 0.78f, 1};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

/// A control that calls its onClick listeners when the pointer is released over the same
/// button it was pressed on. Its target graphic (by default the first graphic on its object,
/// looked for when it wakes and again when it starts)
/// is tinted to show normal, pressed and disabled states, and while pressed the button and
/// everything on it are drawn at pressedScale about its centre. A button that is not
/// interactable does nothing and never looks pressed.
class Button final : public ComponentT<Button, Selectable> {
 public:
  static constexpr const char* kTypeName = "Button";
  static void describe(Fields<Button>& f);

  /// Listeners belong to the live button: copies from templates start without any.
  UiEvent<>& onClick() { return onClick_.value; }
  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void setTargetGraphic(Graphic* g) { targetGraphic_ = g; }
  ControlColors colors() const { return {normalColor_, pressedColor_, disabledColor_}; }
  void setColors(const ControlColors& c);
  float pressedScale() const { return pressedScale_; }
  void setPressedScale(float s) { pressedScale_ = s; }

 protected:
  void awake() override;
  void start() override;
  void lateUpdate() override;
  void onDisable() override;
  void pointerClick() override;

 private:
  void showState();

  Ref<Graphic> targetGraphic_;
  Color normalColor_ = ControlColors{}.normal;
  Color pressedColor_ = ControlColors{}.pressed;
  Color disabledColor_ = ControlColors{}.disabled;
  float pressedScale_ = 0.94f;
  NotCopied<UiEvent<>> onClick_;
};

}  // namespace ink
