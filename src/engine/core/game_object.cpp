#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/layers.h"
#include "engine/core/scene.h"

namespace ink {

GameObject::GameObject(std::string n)
    : Object(Kind::GameObject), name(std::move(n)), transform_(*this) {}

GameObject::~GameObject() {
  // Children before components, and components last to first, so nothing outlives its owner.
  transform_.children_.clear();
  while (!components_.empty())
    components_.pop_back();
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent_)
    if (!t->owner_->activeSelf_) return false;
  return true;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  if (!scene_ || !scene_->isLive()) return;
  const bool now = activeInHierarchy();
  if (!was && now) scene_->activateTree(*this);
  if (was && !now) scene_->deactivateTree(*this, true);
}

void GameObject::setLayer(int layer) {
  layer = std::clamp(layer, 0, LayerTable::kCount - 1);
  if (layer == layer_) return;
  layer_ = layer;
  for (size_t i = 0; i < components_.size(); ++i)
    components_[i]->onLayerChanged();
}

Component& GameObject::attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  if (scene_ && scene_->isLive() && activeInHierarchy() && !destroying_) {
    Scene::wake(ref);
    if (ref.enabled_ && !ref.enableCalled_ && !ref.dying()) Scene::enable(ref);
  }
  return ref;
}

void GameObject::removeComponent(Component& c) {
  // A scene tearing down runs every hook and frees everything itself: freeing here would pull
  // a component out from under its own hook, or a sibling out from under the walk that is
  // about to call its hooks. One still enabled (brought into a scene being built from a live
  // one) is on the scene's lists and owed its disable and destroy hooks: it goes the same way.
  if (scene_ && (scene_->isLive() || scene_->unloading_ || c.enableCalled_)) {
    scene_->queueDestroy(c);
    return;
  }
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&](const auto& p) { return p.get() == &c; });
  if (it != components_.end()) components_.erase(it);
}

GameObject* GameObject::find(std::string_view path) const {
  Transform* t = transform_.find(path);
  return t ? &t->gameObject() : nullptr;
}

std::unique_ptr<GameObject> GameObject::detachFromOwner() {
  if (Transform* p = transform_.parent_) {
    // The detached tree keeps counting from its old tree's clock: its stamps must stay unique.
    transform_.clock_ = std::max(transform_.clock_, p->root()->clock_);
    auto& kids = p->children_;
    auto it =
        std::find_if(kids.begin(), kids.end(), [&](const auto& k) { return k.get() == this; });
    if (it == kids.end()) return nullptr;
    std::unique_ptr<GameObject> self = std::move(*it);
    kids.erase(it);
    transform_.parent_ = nullptr;
    return self;
  }
  return scene_ ? scene_->releaseRoot(*this) : nullptr;
}

void GameObject::onHierarchyChanged() {
  for (size_t i = 0; i < components_.size(); ++i)
    components_[i]->onHierarchyChanged();
  for (auto& c : transform_.children_)
    c->onHierarchyChanged();
}

}  // namespace ink
