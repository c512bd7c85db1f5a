#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_walk.h"

namespace ink::test {

/// One thing drawn on the screen, with the screen pixels it covers (origin top left, y down).
struct Drawn {
  GameObject* object = nullptr;
  /// What it belongs to as a player sees it: the control it is part of, else itself. Parts of
  /// one group may lie on each other.
  GameObject* group = nullptr;
  Rect2D screen;
  bool control = false;
  /// Covers the whole screen: a dimming shade, a full-screen ad. What lies below is out of play.
  bool backdrop = false;
  /// In the scene below every canvas (the opponent's preview while drawing).
  bool world = false;
  const Text* label = nullptr;
  Rect2D labelBox;  // the label's own rectangle, in its local units
};

inline std::string pathOf(const GameObject& o) {
  std::string path = o.name;
  for (const Transform* t = o.transform().parent(); t; t = t->parent())
    path = t->gameObject().name + "/" + path;
  return path;
}

inline bool isAncestor(const GameObject& a, const GameObject& b) {
  for (const Transform* t = b.transform().parent(); t; t = t->parent())
    if (&t->gameObject() == &a) return true;
  return false;
}

inline Rect2D screenBox(const RectPlacement& p) {
  const Rect2D& r = p.rect;
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (Vec2 c : {r.min(), r.max(), Vec2{r.xMin(), r.yMax()}, Vec2{r.xMax(), r.yMin()}}) {
    const Vec2 s = p.toScreen.apply(c);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  return Rect2D::fromMinMax(lo, hi);
}

inline GameObject* controlOf(GameObject& o) {
  for (Transform* t = &o.transform(); t; t = t->parent())
    for (Selectable* s : t->gameObject().getComponents<Selectable>())
      if (s->enabled()) return &t->gameObject();
  return nullptr;
}

/// The renderers of a world object's tree as screen boxes through a camera, grouped by the
/// object's children (a preview's cart apart from its name).
inline void addWorldTree(Engine& e, const Camera& cam, GameObject& root, std::vector<Drawn>& out) {
  const float h = static_cast<float>(e.screenHeight());
  auto toScreen = [&](const Transform& t, Vec3 local) {
    const Vec3 s = cam.worldToScreenPoint(t.transformPoint(local));
    return Vec2{s.x, h - s.y};
  };
  for (int i = 0; i < root.transform().childCount(); ++i) {
    GameObject& part = root.transform().child(i).gameObject();
    if (!part.activeInHierarchy()) continue;
    auto add = [&](GameObject& o, const std::vector<Vec3>& corners) {
      Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
      for (const Vec3& c : corners) {
        const Vec2 s = toScreen(o.transform(), c);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
      }
      Drawn d;
      d.object = &o;
      d.group = &part;
      d.screen = Rect2D::fromMinMax(lo, hi);
      d.world = true;
      out.push_back(d);
    };
    std::vector<GameObject*> objects{&part};
    for (size_t k = 0; k < objects.size(); ++k)
      for (int c = 0; c < objects[k]->transform().childCount(); ++c)
        objects.push_back(&objects[k]->transform().child(c).gameObject());
    for (GameObject* o : objects) {
      if (!o->activeInHierarchy()) continue;
      if (const MeshRenderer* m = o->getComponent<MeshRenderer>(); m && m->enabled())
        add(*o, builtinMesh(m->mesh()).positions);
      if (const SpriteRenderer* s = o->getComponent<SpriteRenderer>(); s && s->enabled()) {
        const Vec2 half = s->size() * 0.5f;
        add(*o, {{-half.x, -half.y, 0},
                 {half.x, half.y, 0},
                 {-half.x, half.y, 0},
                 {half.x, -half.y, 0}});
      }
    }
  }
}

/// Everything the canvases draw, bottom first, after the world objects given.
inline std::vector<Drawn> drawnElements(Engine& e, GameObject* worldTree = nullptr) {
  std::vector<Drawn> out;
  if (worldTree && worldTree->activeInHierarchy())
    if (const Camera* cam = Camera::main(e.activeScene())) addWorldTree(e, *cam, *worldTree, out);
  const Rect2D screen{0, 0, static_cast<float>(e.screenWidth()),
                      static_cast<float>(e.screenHeight())};
  for (Canvas* canvas : e.system<UiSystem>().canvases()) {
    walkCanvas(*canvas, [&](const UiNode& node) {
      if (node.alpha <= 0) return;
      for (Graphic* g : node.object->getComponents<Graphic>()) {
        if (!g->enabled() || g->color().a * node.alpha <= 0.01f) continue;
        const Text* label = dynamic_cast<const Text*>(g);
        if (label && label->text().empty()) continue;
        Drawn d;
        d.object = node.object;
        d.screen = screenBox(node.placement);
        if (d.screen.width < 1 || d.screen.height < 1) continue;
        GameObject* control = controlOf(*node.object);
        d.control = control == node.object;
        d.group = control ? control : node.object;
        d.backdrop = d.screen.xMin() <= screen.xMin() + 1 && d.screen.yMin() <= screen.yMin() + 1 &&
                     d.screen.xMax() >= screen.xMax() - 1 && d.screen.yMax() >= screen.yMax() - 1;
        d.label = label;
        d.labelBox = node.placement.rect;
        out.push_back(d);
      }
    });
  }
  return out;
}

/// What breaks the screens' one layout rule on the current frame: every element in play (not
/// under a full-screen shade or ad) lies inside the screen, nothing drawn above it covers it
/// (the parts of one control aside), world objects do not lie on each other, and every label's
/// text fits its box.
inline std::vector<std::string> layoutFaults(Engine& e, GameObject* worldTree = nullptr) {
  const std::vector<Drawn> all = drawnElements(e, worldTree);
  size_t first = 0;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].backdrop) first = i;
  const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
  auto box = [](const Rect2D& r) {
    return "[" + std::to_string(static_cast<int>(r.xMin())) + "," +
           std::to_string(static_cast<int>(r.yMin())) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" +
           std::to_string(static_cast<int>(r.height)) + "]";
  };
  std::vector<std::string> faults;
  for (size_t i = first; i < all.size(); ++i) {
    const Drawn& a = all[i];
    if (a.backdrop) continue;
    const std::string name = pathOf(*a.object) + " " + box(a.screen);
    // A click by name lands on the control itself.
    const auto sameName = [&](const Drawn& d) {
      return d.control && d.object->name == a.object->name;
    };
    const Selectable* own = a.control ? a.object->getComponent<Selectable>() : nullptr;
    if (own && own->isInteractable() && std::count_if(all.begin(), all.end(), sameName) == 1) {
      const auto p = e.input().controlCentre(a.object->name);
      Selectable* hit = p ? e.system<UiSystem>().controlAt(*p) : nullptr;
      if (!hit || &hit->gameObject() != a.object)
        faults.push_back(name + ": a click by name misses it");
    }
    if (a.screen.xMin() < -0.5f || a.screen.yMin() < -0.5f || a.screen.xMax() > w + 0.5f ||
        a.screen.yMax() > h + 0.5f)
      faults.push_back(name + " leaves the screen");
    if (a.label) {
      const Vec2 need = a.label->preferredSize();
      if (need.x > a.labelBox.width + 0.5f || need.y > a.labelBox.height + 0.5f)
        faults.push_back(name + ": \"" + a.label->shownText() + "\" needs " +
                         std::to_string(static_cast<int>(need.x)) + "x" +
                         std::to_string(static_cast<int>(need.y)));
    }
    for (size_t j = i + 1; j < all.size(); ++j) {
      const Drawn& b = all[j];
      if (a.group == b.group || isAncestor(*a.object, *b.object) ||
          isAncestor(*b.object, *a.object) || isAncestor(*a.group, *b.object) ||
          isAncestor(*b.group, *a.object))
        continue;
      const float ox =
          std::min(a.screen.xMax(), b.screen.xMax()) - std::max(a.screen.xMin(), b.screen.xMin());
      const float oy =
          std::min(a.screen.yMax(), b.screen.yMax()) - std::max(a.screen.yMin(), b.screen.yMin());
      if (ox > 1 && oy > 1)
        faults.push_back(name + " is covered by " + pathOf(*b.object) + " " + box(b.screen));
    }
  }
  return faults;
}

}  // namespace ink::test
