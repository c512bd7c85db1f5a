/*
 * Works out canvas drawing order and offers a walk that needs no UiSystem. Each eligible canvas
 * gets a place, a list of numbers leading from its scene down to it, and sorting compares sort
 * orders first and places second. The places share one flat buffer, with each entry holding its
 * range.
 */
#include "engine/ui/ui_walk.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

namespace ink {

void walkCanvas(Canvas& canvas, const std::function<void(const UiNode&)>& visit) {
  auto each = [&](const UiNode& node, const UiNode*) { visit(node); };
  const Scene* scene = canvas.gameObject().scene();
  if (UiSystem* ui = scene ? scene->engine().findSystem<UiSystem>() : nullptr) {
    ui->walker().walk(canvas, each);
    return;
  }
  // Keeps nothing, since this walker is gone after the call, and its nodes have no fonts.
  UiWalker fresh(nullptr, false);
  fresh.walk(canvas, each);
}

const std::vector<Canvas*>& CanvasOrder::of(Engine& engine,
                                            const std::vector<Ref<Canvas>>& enabled) {
  const Scene* active = engine.hasActiveScene() ? &engine.activeScene() : nullptr;
  const Scene* persistent = &engine.persistentScene();
  entries_.clear();
  places_.clear();
  for (const Ref<Canvas>& ref : enabled) {
    Canvas* c = ref.get();
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    const Scene* scene = c->gameObject().scene();
    if (!scene || (scene != active && scene != persistent)) continue;
    // Its place: scene rank, root index, then sibling indices down to it.
    const size_t first = places_.size();
    // Climbing collects the place leaf first, so it is reversed below: sibling 2 under root 4 of
    // the active scene is pushed as 2, 4, 0 and becomes 0, 4, 2.
    const Transform* t = &c->transform();
    for (; t->parent(); t = t->parent())
      places_.push_back(static_cast<size_t>(t->siblingIndex()));
    const int root = scene->rootIndex(t->gameObject());
    // An object not found among the roots sorts after all of them.
    places_.push_back(root < 0 ? scene->roots().size() : static_cast<size_t>(root));
    places_.push_back(scene == active ? 0 : 1);
    std::reverse(places_.begin() + static_cast<std::ptrdiff_t>(first), places_.end());
    // The start is an index, not an iterator, because places_ may reallocate as later canvases are
    // added.
    entries_.push_back({c, first, places_.size() - first});
  }
  // Sort order first; at equal order, the active scene before the persistent one, each in
  // hierarchy order.
  std::sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
    const int oa = a.canvas->sortOrder(), ob = b.canvas->sortOrder();
    if (oa != ob) return oa < ob;
    const auto pa = places_.begin() + static_cast<std::ptrdiff_t>(a.first);
    const auto pb = places_.begin() + static_cast<std::ptrdiff_t>(b.first);
    return std::lexicographical_compare(pa, pa + static_cast<std::ptrdiff_t>(a.count), pb,
                                        pb + static_cast<std::ptrdiff_t>(b.count));
  });
  out_.clear();
  for (const Entry& e : entries_)
    out_.push_back(e.canvas);
  // The reference is to a kept buffer, which the next call overwrites.
  return out_;
}

std::vector<Canvas*> canvasesInDrawOrder(Engine& engine, const std::vector<Ref<Canvas>>& enabled) {
  CanvasOrder order;
  return order.of(engine, enabled);
}

}  // namespace ink
