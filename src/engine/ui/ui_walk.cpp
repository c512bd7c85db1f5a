#include "engine/ui/ui_walk.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace ink {
namespace {

void walk(GameObject& go, UiNode node, const std::function<void(const UiNode&)>& visit) {
  node.object = &go;
  for (const CanvasGroup* g : go.getComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    node.alpha *= g->alpha();
    node.interactable = node.interactable && g->interactable();
    node.blocksRaycasts = node.blocksRaycasts && g->blocksRaycasts();
  }
  visit(node);
  Transform& t = go.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& child = t.child(i).gameObject();
    if (!child.activeSelf()) continue;
    UiNode childNode = node;
    if (const RectTransform* r = child.getComponent<RectTransform>()) {
      Vec2 scale;
      float angle;
      RectTransform::transformOf(child, scale, angle);
      childNode.placement = RectTransform::place(r->layout(), node.placement, scale, angle);
    }
    walk(child, childNode, visit);
  }
}

}  // namespace

void walkCanvas(Canvas& canvas, const std::function<void(const UiNode&)>& visit) {
  GameObject& root = canvas.gameObject();
  if (!root.activeInHierarchy()) return;
  UiNode node;
  node.placement = canvas.placement();
  walk(root, node, visit);
}

std::vector<Canvas*> canvasesInDrawOrder(Engine& engine, const std::vector<Ref<Canvas>>& enabled) {
  struct Entry {
    Canvas* canvas;
    std::vector<size_t> place;  // scene rank, root index, then sibling indices down to it
  };
  const Scene* active = engine.hasActiveScene() ? &engine.activeScene() : nullptr;
  const Scene* persistent = &engine.persistentScene();
  std::vector<Entry> entries;
  for (const Ref<Canvas>& ref : enabled) {
    Canvas* c = ref.get();
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    const Scene* scene = c->gameObject().scene();
    if (!scene || (scene != active && scene != persistent)) continue;
    std::vector<size_t> place;
    const Transform* t = &c->transform();
    for (; t->parent(); t = t->parent())
      place.push_back(static_cast<size_t>(t->siblingIndex()));
    const auto& roots = scene->roots();
    const auto root = std::find_if(roots.begin(), roots.end(),
                                   [&](const auto& r) { return &r->transform() == t; });
    place.push_back(static_cast<size_t>(root - roots.begin()));
    place.push_back(scene == active ? 0 : 1);
    std::reverse(place.begin(), place.end());
    entries.push_back({c, std::move(place)});
  }
  // Sort order first; at equal order, the active scene before the persistent one, each in
  // hierarchy order.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    const int oa = a.canvas->sortOrder(), ob = b.canvas->sortOrder();
    return oa != ob ? oa < ob : a.place < b.place;
  });
  std::vector<Canvas*> out;
  for (const Entry& e : entries)
    out.push_back(e.canvas);
  return out;
}

}  // namespace ink
