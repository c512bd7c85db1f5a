#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/component_kinds.h"
#include "engine/ui/rect_placement.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace ink {

class Engine;
class FontLibrary;
class GameObject;

/// What a walk over a canvas knows about one object.
struct UiNode {
  GameObject* object = nullptr;
  /// The object's rectangle, or its nearest laid-out ancestor's when it has no RectTransform.
  RectPlacement placement;
  /// Canvas groups from the root down to this object, this one included.
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  /// The placement's revision (see PlacedRect); 0 in a walk that keeps nothing.
  uint64_t revision = 0;
  /// The UI's fonts; nullptr without a UiSystem.
  FontLibrary* fonts = nullptr;
  /// Applied, in screen pixels, to what this object and its children draw (a pressed control
  /// drawn a little smaller about its centre); hits and layout ignore it.
  Affine2D look;
  bool hasLook = false;
};

/// How much layout work a UI has done since it started, for tests and benchmarks.
struct UiStats {
  uint64_t placements = 0;  ///< Canvases and rectangles placed anew.
  uint64_t refits = 0;      ///< Text fits applied.
};

/// The walks over one UI's canvases and what they keep between frames: each rectangle's
/// placement (worked out again only when its values, its scale or rotation, or its parent's
/// placement changed), the kinds of the component types met (so a walk casts nothing) and
/// counts of the work. Walks allocate nothing once every type has been met.
class UiWalker {
 public:
  /// keep false: every placement is worked out afresh (for a walk without a UiSystem).
  explicit UiWalker(FontLibrary* fonts = nullptr, bool keep = true) : fonts_(fonts), keep_(keep) {}

  /// Visits the active objects of a canvas tree depth first, in drawing order (a parent
  /// before its children, siblings in order). visit(node, parent) gets the parent's node
  /// (nullptr for the canvas's own object); it may change the node's own rectangle, which
  /// its children then sit in.
  template <class Visit>
  void walk(Canvas& canvas, Visit&& visit) {
    GameObject& root = canvas.gameObject();
    if (!root.activeInHierarchy()) return;
    UiNode node;
    node.fonts = fonts_;
    if (keep_) {
      const PlacedRect& p = canvas.placed(clock_);
      node.placement = p.placement;
      node.revision = p.revision;
    } else {
      node.placement = canvas.placement();
    }
    visitTree(root, node, nullptr, nullptr, visit);
  }

  UiKinds& kinds() { return kinds_; }
  UiStats stats() const { return {clock_, refits_}; }
  void countRefit() { ++refits_; }

 private:
  void place(UiNode& node, const RectTransform& rect, const UiNode& parent) {
    if (!keep_) {
      Vec2 scale;
      float angle;
      RectTransform::transformOf(*node.object, scale, angle);
      node.placement = RectTransform::place(rect.layout(), parent.placement, scale, angle);
      return;
    }
    const PlacedRect& p = rect.placedIn({parent.placement, parent.revision}, clock_);
    if (p.revision == node.revision) return;
    node.placement = p.placement;
    node.revision = p.revision;
  }

  void lookOf(const GameObject& go, UiNode& node) {
    kinds_.forEach<Selectable>(go, kUiSelectable, [&](const Selectable& s) {
      const float k = s.lookScale();
      if (k == 1) return;
      const Vec2 c = node.placement.toScreen.apply(node.placement.rect.center());
      node.look = node.look * Affine2D{{k, 0}, {0, k}, c * (1 - k)};
      node.hasLook = true;
    });
  }

  template <class Visit>
  void visitTree(GameObject& go, UiNode node, const RectTransform* rect, const UiNode* parent,
                 Visit& visit) {
    node.object = &go;
    if (rect) place(node, *rect, *parent);
    forEachExact<CanvasGroup>(go, [&](const CanvasGroup& g) {
      if (!g.enabled()) return;
      node.alpha *= g.alpha();
      node.interactable = node.interactable && g.interactable();
      node.blocksRaycasts = node.blocksRaycasts && g.blocksRaycasts();
    });
    if (rect) lookOf(go, node);
    visit(static_cast<const UiNode&>(node), parent);
    // A fit may have resized the object's own rectangle.
    if (rect) place(node, *rect, *parent);
    Transform& t = go.transform();
    for (int i = 0; i < t.childCount(); ++i) {
      GameObject& child = t.child(i).gameObject();
      if (!child.activeSelf()) continue;
      visitTree(child, node, firstExact<RectTransform>(child), &node, visit);
    }
  }

  FontLibrary* fonts_;
  bool keep_;
  uint64_t clock_ = 0;  // the last placement revision handed out
  uint64_t refits_ = 0;
  UiKinds kinds_;
};

/// Visits the active objects of a canvas tree depth first, in drawing order (a parent before
/// its children, siblings in order), through its engine's UiSystem when there is one.
void walkCanvas(Canvas& canvas, const std::function<void(const UiNode&)>& visit);

/// Works out the order canvases draw in (see canvasesInDrawOrder) into buffers it keeps, so
/// that doing it every frame allocates nothing once they have grown.
class CanvasOrder {
 public:
  const std::vector<Canvas*>& of(Engine& engine, const std::vector<Ref<Canvas>>& enabled);

 private:
  struct Entry {
    Canvas* canvas;
    size_t first, count;  // of its place in places_
  };
  std::vector<Entry> entries_;
  std::vector<size_t> places_;
  std::vector<Canvas*> out_;
};

/// Of the enabled canvases given, the root ones of the active scene, then of the persistent one,
/// each scene's in hierarchy order, stably sorted by sort order: the order they draw in.
std::vector<Canvas*> canvasesInDrawOrder(Engine& engine, const std::vector<Ref<Canvas>>& enabled);

}  // namespace ink
