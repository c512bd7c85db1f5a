#include "engine/ui/button.h"

#include "engine/core/fields.h"

namespace ink {

void Button::setColors(const ControlColors& c) {
  normalColor_ = c.normal;
  pressedColor_ = c.pressed;
  disabledColor_ = c.disabled;
  showState();
}

void Button::awake() {
  if (!targetGraphic_) targetGraphic_ = gameObject().getComponent<Graphic>();
  showState();
}

// Code that builds a button may add its image after the Button itself.
void Button::start() {
  awake();
}

// Late, after the UI system has routed this frame's pointer.
void Button::lateUpdate() {
  showState();
}

void Button::onDisable() {
  Selectable::onDisable();
  if (Graphic* g = targetGraphic_.get()) g->setTint(normalColor_);
}

void Button::showState() {
  const bool interactable = isInteractable();
  setLookScale(interactable && isPressed() ? pressedScale_ : 1);
  Graphic* g = targetGraphic_.get();
  if (!g) return;
  g->setTint(!interactable ? disabledColor_ : isPressed() ? pressedColor_ : normalColor_);
}

void Button::pointerClick() {
  onClick_.value.invoke();
}

void Button::describe(Fields<Button>& f) {
  describeSelectable(f);
  f("targetGraphic", &Button::targetGraphic_)("normalColor", &Button::normalColor_)(
      "pressedColor", &Button::pressedColor_)("disabledColor", &Button::disabledColor_)(
      "pressedScale", &Button::pressedScale_);
}

template class ComponentT<Button, Selectable>;

}  // namespace ink
