/*
 * Works out where a UI rectangle lands on the screen from its layout values and its Transform's
 * scale and rotation. Two paths lead to the arithmetic in place(): placement() climbs the
 * ancestors afresh on each call, while placedIn() takes the parent's kept result and reuses its
 * own when its inputs are unchanged. The size, corner and point queries build on placement().
 * Setters write plain fields and have no cache to invalidate, because placedIn() compares values.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/fields.h"
#include "engine/ui/canvas.h"
#include "engine/ui/component_kinds.h"

namespace ink {
namespace {

std::array<Vec2, 4> cornersOf(const RectPlacement& p) {
  const Rect2D& r = p.rect;
  return {p.toScreen.apply({r.xMin(), r.yMax()}), p.toScreen.apply({r.xMax(), r.yMax()}),
          p.toScreen.apply({r.xMax(), r.yMin()}), p.toScreen.apply({r.xMin(), r.yMin()})};
}

Rect2D boundsOf(const std::array<Vec2, 4>& points) {
  // Seeded from a real point. Minimum and maximum are taken afresh because the map to the screen
  // flips y and may rotate, so no corner can be assumed to be the lowest.
  Vec2 lo = points[0], hi = points[0];
  for (const Vec2& p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect2D::fromMinMax(lo, hi);
}

}  // namespace

void RectTransform::setLayout(const RectLayout& l) {
  anchorMin_ = l.anchorMin;
  anchorMax_ = l.anchorMax;
  pivot_ = l.pivot;
  anchoredPosition_ = l.anchoredPosition;
  sizeDelta_ = l.sizeDelta;
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
  setSizeWithCurrentAnchors(axis, size, parentPlacementOf(gameObject()).rect);
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size, const Rect2D& parent) {
  const int i = axis == Axis::Horizontal ? 0 : 1;
  const Vec2 parentSize = parent.size();
  // The inverse of sizeIn(): in a parent 800 wide with anchors at 0.25 and 0.75, the anchors span
  // 400, so a size of 500 needs a sizeDelta of 100.
  sizeDelta_[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
}

void RectTransform::setSize(Vec2 size) {
  setSizeWithCurrentAnchors(Axis::Horizontal, size.x);
  setSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

Vec2 RectTransform::sizeIn(const RectLayout& l, const Rect2D& p) {
  const Vec2 anchorLo = p.min() + p.size() * l.anchorMin;
  const Vec2 anchorHi = p.min() + p.size() * l.anchorMax;
  return anchorHi - anchorLo + l.sizeDelta;
}

RectPlacement RectTransform::place(const RectLayout& l, const RectPlacement& parent, Vec2 scale,
                                   float angle) {
  const Rect2D& p = parent.rect;
  const Vec2 anchorLo = p.min() + p.size() * l.anchorMin;
  const Vec2 anchorHi = p.min() + p.size() * l.anchorMax;
  const Vec2 size = sizeIn(l, p);
  // The pivot's fraction also picks the point between the anchors. With anchors at x -200 and 200,
  // pivot 0.5 and position 10, the pivot lands at 0 + 10 = 10.
  const Vec2 pivotInParent = anchorLo + (anchorHi - anchorLo) * l.pivot + l.anchoredPosition;
  Affine2D local = Affine2D::translation(pivotInParent);
  if (angle != 0) local = local * Affine2D::rotation(angle);
  // Applied to a point, the product scales first, then rotates, then translates. As the local
  // origin is the pivot, scaling and turning leave the pivot where it is.
  local = local * Affine2D::scaling(scale);
  // The rectangle stays unscaled, as the scale lives in the map: pivot 0.5 and width 100 give x
  // from -50 to 50.
  return {Rect2D{-l.pivot.x * size.x, -l.pivot.y * size.y, size.x, size.y},
          parent.toScreen * local};
}

void RectTransform::transformOf(const GameObject& object, Vec2& scale, float& angle) {
  const Transform& t = object.transform();
  scale = Vec2(t.localScale());
  angle = angleZ(t.localRotation()) * kDegToRad;
  // angleZ reports [0, 360); whole turns are no rotation and keep rectangles axis-aligned.
  if (std::fabs(std::remainder(angle, 6.28318531f)) < 1e-6f) angle = 0;
}

const PlacedRect& RectTransform::placedIn(const PlacedRect& parent, uint64_t& clock) const {
  Kept& k = kept_.value;
  const Transform& t = transform();
  const RectLayout l = layout();
  // Values compared, not flags: nothing that writes them can be missed.
  if (k.placed.revision != 0 && k.parentRevision == parent.revision && k.layout == l &&
      k.scale == t.localScale() && k.rotation == t.localRotation())
    return k.placed;
  Vec2 scale;
  float angle;
  transformOf(gameObject(), scale, angle);
  k.layout = l;
  // The Transform's raw values are kept, not the derived scale and angle, so the check above can
  // skip transformOf().
  k.scale = t.localScale();
  k.rotation = t.localRotation();
  k.parentRevision = parent.revision;
  // A new revision no longer matches the parentRevision that children kept, so they are worked out
  // again when placed in this result. The clock stands still when the kept placement is returned.
  k.placed = {place(l, parent.placement, scale, angle), ++clock};
  return k.placed;
}

RectPlacement RectTransform::parentPlacementOf(const GameObject& object) {
  // Starts above the object, so its own rectangle is never its parent. Ancestors with neither a
  // root canvas nor a RectTransform are passed over, and their scale and rotation have no effect.
  for (const Transform* t = object.transform().parent(); t; t = t->parent()) {
    const GameObject& p = t->gameObject();
    if (const Canvas* c = firstExact<Canvas>(p); c && c->isRootCanvas()) return c->placement();
    if (const RectTransform* r = firstExact<RectTransform>(p)) return r->placement();
  }
  return screenPlacement(screenSizeOf(object));
}

RectPlacement RectTransform::placement() const {
  const GameObject& go = gameObject();
  if (const Canvas* c = firstExact<Canvas>(go); c && c->isRootCanvas()) return c->placement();
  Vec2 scale;
  float angle;
  transformOf(go, scale, angle);
  // Recurses through parentPlacementOf() up to a root canvas or the screen, so the cost grows with
  // the depth of nested rectangles.
  return place(layout(), parentPlacementOf(go), scale, angle);
}

std::array<Vec2, 4> RectTransform::screenCorners() const {
  return cornersOf(placement());
}

Rect2D RectTransform::screenRect() const {
  return boundsOf(screenCorners());
}

Rect2D RectTransform::boundsIn(const RectTransform& other) const {
  const auto toOther = other.placement().toScreen.inverse();
  if (!toOther) return {};
  // The corners go from local space to the screen and back into the other's space, so the two need
  // not share a parent.
  auto corners = screenCorners();
  for (Vec2& c : corners)
    c = toOther->apply(c);
  return boundsOf(corners);
}

std::optional<Vec2> RectTransform::screenToLocal(Vec2 screen) const {
  const auto inv = placement().toScreen.inverse();
  if (!inv) return std::nullopt;
  return inv->apply(screen);
}

void RectTransform::describe(Fields<RectTransform>& f) {
  f("anchorMin", &RectTransform::anchorMin_)("anchorMax", &RectTransform::anchorMax_)(
      "pivot", &RectTransform::pivot_)("anchoredPosition", &RectTransform::anchoredPosition_)(
      "sizeDelta", &RectTransform::sizeDelta_);
}

template class ComponentT<RectTransform>;

}  // namespace ink
