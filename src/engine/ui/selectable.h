#pragma once

#include "engine/core/component_t.h"
#include "engine/core/math.h"

namespace ink {

/// Base of the controls (button, slider, input field). The UI system hands it the pointer: a
/// press on the control (or on any graphic below it without a control of its own) goes to it,
/// and it keeps the pointer until release. A control that is not interactable still takes
/// the press, so it never falls through to a control behind it, but does nothing with it.
class Selectable : public Component {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  /// Interactable, enabled, and under no canvas group that turns interaction off.
  bool isInteractable() const;
  /// The pointer went down on this control, is held, and is over it now.
  bool isPressed() const { return pressed_.value; }
  /// How much smaller the control and everything under it are drawn now (1: as laid out).
  /// Drawing only: hits keep the laid-out rectangle, so a press near the edge stays a press.
  float lookScale() const { return 1 - lookShrink_.value; }

 protected:
  template <class T>
  static void describeSelectable(Fields<T>& f) {
    f("interactable", &Selectable::interactable_);
  }

  // Pointer hooks, called only while interactable; positions in screen pixels.
  virtual void pointerDown(Vec2) {}
  virtual void pointerDrag(Vec2) {}
  /// Released over the control it went down on.
  virtual void pointerClick() {}
  /// Became or stopped being the selected control (the last one pressed).
  virtual void selected() {}
  virtual void deselected() {}

  void onDisable() override;
  void setLookScale(float scale) { lookShrink_.value = 1 - scale; }

 private:
  friend class UiSystem;
  bool interactable_ = true;
  NotCopied<bool> pressed_;
  NotCopied<float> lookShrink_;  // 1 - lookScale, so that a fresh copy draws at full size
};

}  // namespace ink
