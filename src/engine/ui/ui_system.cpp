/*
 * Drives the UI each frame over one shared traversal: forEachCanvas gives the canvases in drawing
 * order and the walker visits their objects with placement and group state worked out. Hit tests,
 * name lookup, text fitting and quad collection are all visitors on that walk, so what is drawn
 * last is also what is hit first. update() turns pointer state into calls on the pressed control,
 * lateUpdate() resizes texts, and collectOverlay() appends quads. The pressed and selected
 * controls are kept between frames.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/depth_guard.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_walk.h"

namespace ink {
namespace {

// Tests in the rectangle's own space, so rotated and scaled rectangles work. A placement that has
// no inverse, as with a zero scale, is never hit.
bool hits(const RectPlacement& p, Vec2 screen) {
  const auto toLocal = p.toScreen.inverse();
  return toLocal && p.rect.contains(toLocal->apply(screen));
}

UiSystem* uiSystemOf(const Component& c) {
  const Scene* s = c.gameObject().scene();
  return s ? s->engine().findSystem<UiSystem>() : nullptr;
}

}  // namespace

FontLibrary* uiFonts(const Component& c) {
  UiSystem* ui = uiSystemOf(c);
  return ui ? &ui->fonts() : nullptr;
}

const Captions* uiCaptions(const Component& c) {
  const UiSystem* ui = uiSystemOf(c);
  return ui ? &ui->captions() : nullptr;
}

UiSystem::UiSystem(Engine& engine, FontDef fonts)
    : engine_(&engine),
      fonts_(std::move(fonts), engine.log()),
      captions_(engine.log()),
      walker_(&fonts_) {
  // Both callbacks capture this, so the destructor has to take them back from the input, which
  // belongs to the engine and can outlive this system.
  engine.input().setPointerOverUiQuery(
      [this](int, Vec2 position) { return raycast(position) != nullptr; });
  engine.input().setControlLocator([this](std::string_view name) { return pressPoint(name); });
}

UiSystem::~UiSystem() {
  engine_->input().setPointerOverUiQuery(nullptr);
  engine_->input().setControlLocator(nullptr);
}

std::vector<Canvas*> UiSystem::canvases() const {
  return canvasesInDrawOrder(*engine_, enabled_);
}

template <class Fn>
void UiSystem::forEachCanvas(Fn&& fn) const {
  // order_.of() rebuilds and returns its own buffer, so using it here would change the vector an
  // outer call is still iterating. The nested call gets a separate vector instead.
  if (ordering_ > 0) {
    for (Canvas* c : canvasesInDrawOrder(*engine_, enabled_))
      fn(*c);
    return;
  }
  DepthGuard running(ordering_);
  for (Canvas* c : order_.of(*engine_, enabled_))
    fn(*c);
}

void UiSystem::addCanvas(Canvas& canvas) {
  // Adding a canvas twice keeps its one entry and its original position.
  if (std::find(enabled_.begin(), enabled_.end(), &canvas) == enabled_.end())
    enabled_.emplace_back(&canvas);
}

void UiSystem::removeCanvas(Canvas& canvas) {
  // Also drops entries whose canvas no longer exists.
  std::erase_if(enabled_, [&](const Ref<Canvas>& c) { return c == &canvas || !c; });
}

Graphic* UiSystem::raycast(Vec2 point) const {
  Graphic* top = nullptr;
  forEachCanvas([&](Canvas& canvas) {
    walker_.walk(canvas, [&](const UiNode& node, const UiNode*) {
      if (!node.blocksRaycasts) return;
      // Each later hit overwrites the earlier one, and the walk runs in drawing order, so the last
      // one left is the topmost.
      walker_.kinds().forEach<Graphic>(*node.object, kUiGraphic, [&](Graphic& g) {
        if (g.enabled() && g.raycastTarget() && hits(node.placement, point)) top = &g;
      });
    });
  });
  return top;
}

Selectable* UiSystem::controlAt(Vec2 point) const {
  Graphic* g = raycast(point);
  if (!g) return nullptr;
  // Climbs from the hit graphic, so pressing a button's label finds the button. Disabled controls
  // are passed over, but an enabled one that is not interactable is still returned and keeps the
  // press from controls above it.
  for (const Transform* t = &g->transform(); t; t = t->parent()) {
    Selectable* found = nullptr;
    walker_.kinds().forEach<Selectable>(t->gameObject(), kUiSelectable, [&](Selectable& s) {
      if (!found && s.enabled()) found = &s;
    });
    if (found) return found;
    // Checked after the object's own controls, so one on the root canvas itself still counts.
    if (const Canvas* c = firstExact<Canvas>(t->gameObject()); c && c->isRootCanvas()) break;
  }
  return nullptr;
}

std::optional<Vec2> UiSystem::pressPoint(std::string_view name) const {
  const GameObject* target = nullptr;
  RectPlacement where;
  forEachCanvas([&](Canvas& canvas) {
    walker_.walk(canvas, [&](const UiNode& node, const UiNode*) {
      if (node.alpha <= 0 || node.object->name != name) return;
      // An object with neither component only borrows its ancestor's rectangle, so it has no place
      // of its own to press. Later matches replace earlier ones, which picks the topmost.
      if (!firstExact<RectTransform>(*node.object) && !firstExact<Canvas>(*node.object)) return;
      target = node.object;
      where = node.placement;
    });
  });
  if (!target) return std::nullopt;
  const Vec2 screen{static_cast<float>(engine_->screenWidth()),
                    static_cast<float>(engine_->screenHeight())};
  // A press reaches the target when the topmost thing under it is the target or part of it.
  auto reaches = [&](Vec2 p) {
    if (p.x < 0 || p.y < 0 || p.x >= screen.x || p.y >= screen.y) return false;
    const Graphic* g = raycast(p);
    for (const Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
      if (&t->gameObject() == target) return true;
    return false;
  };
  const Rect2D& r = where.rect;
  const Vec2 centre = where.toScreen.apply(r.center());
  if (reaches(centre)) return centre;
  // A grid over the rectangle, nearest the centre first.
  constexpr int kSteps = 9;
  std::vector<Vec2> points;
  for (int i = 0; i < kSteps; ++i)
    for (int j = 0; j < kSteps; ++j) {
      // Samples cell centres, at 1/18, 3/18 and so on up to 17/18 of each side, so no point lies
      // on the rectangle's edge, where a hit could go either way.
      const Vec2 f{(static_cast<float>(i) + 0.5f) / kSteps,
                   (static_cast<float>(j) + 0.5f) / kSteps};
      points.push_back(where.toScreen.apply(r.min() + r.size() * f));
    }
  // The stable sort keeps grid order among points equally far from the centre, so the same layout
  // gives the same point.
  std::stable_sort(points.begin(), points.end(), [&](Vec2 a, Vec2 b) {
    return glm::distance(a, centre) < glm::distance(b, centre);
  });
  for (Vec2 p : points)
    if (reaches(p)) return p;
  return centre;
}

void UiSystem::setSelected(Selectable* s) {
  Selectable* before = selected_.get();
  if (before == s) return;
  // Stored before either control is told, so a callback that asks for the selection sees the new
  // one, and selecting the same control again from there returns at once.
  selected_ = s;
  if (before) before->deselected();
  if (s) s->selected();
}

void UiSystem::update() {
  const Input& in = engine_->input();
  const Vec2 p = in.pointerPosition();
  if (in.pointerDown()) {
    Selectable* target = controlAt(p);
    // A press on nothing, or on a control that is not interactable, clears the selection.
    setSelected(target && target->isInteractable() ? target : nullptr);
    pressed_ = target;
    if (target) {
      target->pressed_.value = true;
      if (target->isInteractable()) target->pointerDown(p);
    }
  }
  // Read back through the Ref rather than from target, since pointerDown() runs control code that
  // may have changed things. A press and release reported in the same frame are both handled in
  // this one call.
  Selectable* s = pressed_.get();
  if (!s) return;
  const bool over = controlAt(p) == s;
  // A drag that leaves the control still reaches it, but it shows as pressed only while the
  // pointer is over it.
  if (in.pointerHeld()) {
    s->pressed_.value = over;
    if (s->isInteractable()) s->pointerDrag(p);
  }
  if (in.pointerUp()) {
    s->pressed_.value = false;
    // Cleared before the click, so a click handler runs with no press pending. Releasing away from
    // the control gives no click.
    pressed_.reset();
    if (over && s->isInteractable()) s->pointerClick();
  }
}

void UiSystem::lateUpdate() {
  forEachCanvas([&](Canvas& canvas) {
    walker_.walk(canvas, [&](const UiNode& node, const UiNode* parent) {
      walker_.kinds().forEach<Text>(*node.object, kUiText, [&](Text& t) {
        if (!t.enabled() || t.fit() == TextFit::None) return;
        RectTransform* r = firstExact<RectTransform>(*node.object);
        if (!r) return;
        if (!parent) {
          // The canvas's own object: its rectangle is the canvas area whatever the fit says.
          t.applyFit();
          // Counted on every pass, unlike the branch below, which counts only when refit() reports
          // a change.
          walker_.countRefit();
        } else if (t.refit(*r, parent->placement.rect, node.fonts)) {
          walker_.countRefit();
        }
      });
    });
  });
}

void UiSystem::collectOverlay(DrawList2D& out, int screenWidth, int screenHeight) {
  // The list may already hold other quads; only those from this index on are scaled at the end.
  const size_t first = out.quads.size();
  forEachCanvas([&](Canvas& canvas) {
    walker_.walk(canvas, [&](const UiNode& node, const UiNode*) {
      if (node.alpha <= 0) return;
      const size_t from = out.quads.size();
      walker_.kinds().forEach<Graphic>(*node.object, kUiGraphic, [&](Graphic& g) {
        if (g.enabled()) g.collect(node, out);
      });
      // Moves just the quads this object added. Children carry the look in their own nodes and
      // apply it to theirs.
      if (node.hasLook)
        for (size_t i = from; i < out.quads.size(); ++i)
          for (Vec2& c : out.quads[i].corners)
            c = node.look.apply(c);
    });
  });
  // Layout works on the engine's logical screen; a renderer asking for another size gets the
  // same picture stretched to it.
  const Vec2 scale{static_cast<float>(screenWidth) / static_cast<float>(engine_->screenWidth()),
                   static_cast<float>(screenHeight) / static_cast<float>(engine_->screenHeight())};
  // With a logical screen of 800 x 600 and a request for 1600 x 1200, each corner is doubled.
  if (scale == Vec2(1, 1)) return;
  for (size_t i = first; i < out.quads.size(); ++i)
    for (Vec2& c : out.quads[i].corners)
      c *= scale;
}

}  // namespace ink
