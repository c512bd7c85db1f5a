/*
 * Copies an object tree in two passes. TemplateCopier::copy clones objects and components
 * recursively and records each source and its copy in a RefRemap; copyObjectTree then uses that
 * map to redirect the reference fields of the new components. The result has no scene yet.
 */
#include "engine/core/template_copy.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"

namespace ink {

class TemplateCopier {
 public:
  static std::unique_ptr<GameObject> copy(const GameObject& src, RefRemap& map,
                                          std::vector<Component*>& made) {
    auto dst = std::make_unique<GameObject>(src.name);
    map.add(src, *dst);
    dst->tag_ = src.tag_;
    dst->layer_ = src.layer_;
    dst->activeSelf_ = src.activeSelf_;
    Transform& t = dst->transform_;
    t.localPosition_ = src.transform_.localPosition_;
    t.localRotation_ = src.transform_.localRotation_;
    t.localScale_ = src.transform_.localScale_;
    for (const auto& c : src.components_) {
      // Parts awaiting destruction are left out and get no entry in the map.
      if (c->destroying_) continue;
      std::unique_ptr<Component> cc = c->clone();
      cc->enabled_ = c->enabled_;
      cc->owner_ = dst.get();
      map.add(*c, *cc);
      made.push_back(cc.get());
      dst->components_.push_back(std::move(cc));
    }
    for (const auto& child : src.transform_.children_) {
      if (child->destroying_) continue;
      dst->transform_.attachChild(copy(*child, map, made));
    }
    return dst;
  }
};

std::unique_ptr<GameObject> copyObjectTree(const GameObject& source) {
  RefRemap map;
  std::vector<Component*> made;
  auto root = TemplateCopier::copy(source, map, made);
  // Runs after the whole tree is mapped, since a component may refer to an object copied later
  // than itself.
  for (Component* c : made) {
    const TypeInfo& type = c->typeInfo();
    for (const Field& f : *type.fields)
      if (f.remap) f.remap(type.described(*c), map);
  }
  return root;
}

}  // namespace ink
