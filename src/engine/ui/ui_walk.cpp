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

std::vector<Canvas*> canvasesInDrawOrder(Engine& engine) {
  std::vector<Canvas*> out;
  auto collect = [&](Scene& s) {
    for (Canvas* c : s.findObjectsOfType<Canvas>())
      if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  };
  if (engine.hasActiveScene()) collect(engine.activeScene());
  collect(engine.persistentScene());
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortOrder() < b->sortOrder();
  });
  return out;
}

}  // namespace ink
