/*
 * Fits a canvas's reference area to the screen and gives the resulting rectangle with its map to
 * pixels. The screen size comes from the object's scene, scaleFactorFor turns it into pixels per
 * unit, and placement builds the rectangle that placed keeps until an input changes. Enabling and
 * disabling a canvas add it to and remove it from the UiSystem, if the engine has one.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/ui/component_kinds.h"
#include "engine/ui/ui_system.h"

namespace ink {

RectPlacement screenPlacement(Vec2 screen) {
  // The y axis is negated about the screen centre: on 1080x1920 the point (0, 960) maps to (540,
  // 0).
  return {Rect2D{-screen.x / 2, -screen.y / 2, screen.x, screen.y},
          Affine2D{{1, 0}, {0, -1}, {screen.x / 2, screen.y / 2}}};
}

void Canvas::setReferenceResolution(Vec2 r) {
  referenceResolution_ = {std::max(r.x, 1.0f), std::max(r.y, 1.0f)};
}

float Canvas::scaleFactorFor(Vec2 reference, Vec2 screen) {
  const Vec2 ref{std::max(reference.x, 1.0f), std::max(reference.y, 1.0f)};
  // The smaller ratio lets both sides fit: 1080x1920 on a 1080x2400 screen gives min(1, 1.25) = 1,
  // so the canvas grows to 1080x2400 units.
  return std::min(screen.x / ref.x, screen.y / ref.y);
}

float Canvas::scaleFactor() const {
  return scaleFactorFor(referenceResolution_, screenSizeOf(gameObject()));
}

RectPlacement Canvas::placement() const {
  const Vec2 screen = screenSizeOf(gameObject());
  const float k = scaleFactorFor(referenceResolution_, screen);
  const Vec2 size = screen / k;
  return {Rect2D{-size.x / 2, -size.y / 2, size.x, size.y},
          Affine2D{{k, 0}, {0, -k}, {screen.x / 2, screen.y / 2}}};
}

const PlacedRect& Canvas::placed(uint64_t& clock) const {
  Kept& k = kept_.value;
  const Vec2 screen = screenSizeOf(gameObject());
  // Revision 0 means not placed yet, which forces the first computation whatever the kept sizes
  // are.
  if (k.placed.revision != 0 && k.screen == screen && k.reference == referenceResolution_)
    return k.placed;
  k.screen = screen;
  k.reference = referenceResolution_;
  k.placed = {placement(), ++clock};
  return k.placed;
}

void Canvas::onEnable() {
  if (auto* ui = engine().findSystem<UiSystem>()) ui->addCanvas(*this);
}

void Canvas::onDisable() {
  if (auto* ui = engine().findSystem<UiSystem>()) ui->removeCanvas(*this);
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (firstExact<Canvas>(t->gameObject())) return false;
  return true;
}

Vec2 screenSizeOf(const GameObject& object) {
  if (Scene* s = object.scene()) {
    Engine& e = s->engine();
    return {static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight())};
  }
  return {1080, 1920};
}

Canvas* rootCanvasOf(const GameObject& object) {
  Canvas* found = nullptr;
  // Goes on to the top instead of stopping at the first hit, so the outermost canvas wins.
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (Canvas* c = firstExact<Canvas>(t->gameObject())) found = c;
  return found;
}

void Canvas::describe(Fields<Canvas>& f) {
  f("referenceResolution", &Canvas::referenceResolution_)("sortOrder", &Canvas::sortOrder_);
}

template class ComponentT<Canvas>;

}  // namespace ink
