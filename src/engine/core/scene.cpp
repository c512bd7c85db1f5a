#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/template_copy.h"

namespace ink {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  destroyAll();
}

GameObject& Scene::createObject(std::string name, Transform* parent) {
  return adopt(std::make_unique<GameObject>(std::move(name)), parent);
}

GameObject& Scene::adopt(std::unique_ptr<GameObject> go, Transform* parent) {
  GameObject& ref = *go;
  go->setSceneRecursive(this);
  if (parent) {
    parent->attachChild(std::move(go));
  } else {
    roots_.push_back(std::move(go));
  }
  return ref;
}

GameObject& Scene::instantiate(const GameObject& source, Transform* parent) {
  GameObject& copy = adopt(copyObjectTree(source), parent);
  if (live_ && copy.activeInHierarchy()) activateTree(copy);
  return copy;
}

GameObject& Scene::instantiate(const GameObject& source, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  GameObject& copy = adopt(copyObjectTree(source), parent);
  copy.transform().setPositionAndRotation(position, rotation);
  if (live_ && copy.activeInHierarchy()) activateTree(copy);
  return copy;
}

int Scene::rootIndex(const GameObject& go) const {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i].get() == &go) return static_cast<int>(i);
  return -1;
}

GameObject* Scene::findObject(std::string_view name, bool includeInactive) const {
  GameObject* found = nullptr;
  for (const auto& r : roots_) {
    r->visit(includeInactive, [&](const GameObject& o) {
      if (o.name == name) found = const_cast<GameObject*>(&o);
      return !found;
    });
    if (found) break;
  }
  return found;
}

void Scene::adoptRoot(std::unique_ptr<GameObject> go) {
  go->transform_.parent_ = nullptr;
  roots_.push_back(std::move(go));
}

std::unique_ptr<GameObject> Scene::releaseRoot(GameObject& go) {
  auto it =
      std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &go; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<GameObject> out = std::move(*it);
  roots_.erase(it);
  return out;
}

void Scene::goLive() {
  live_ = true;
  // Index loop: awake may add roots.
  for (size_t i = 0; i < roots_.size(); ++i) {
    GameObject& r = *roots_[i];
    if (r.activeSelf_) activateTree(r);
  }
}

void Scene::activateTree(GameObject& go) {
  if (!go.activeSelf_ || go.destroying_) return;
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    if (c.destroying_) continue;
    if (!c.awoken_) wake(c);
    if (!go.activeSelf_) return;  // awake switched the object off
    if (c.enabled_ && !c.enableCalled_ && !c.destroying_) enable(c);
  }
  for (size_t i = 0; i < go.transform_.children_.size(); ++i)
    activateTree(*go.transform_.children_[i]);
}

void Scene::deactivateTree(GameObject& go, bool skipSelfCheck) {
  if (!skipSelfCheck && !go.activeSelf_) return;
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    if (c.enableCalled_) disable(c);
  }
  for (size_t i = 0; i < go.transform_.children_.size(); ++i)
    deactivateTree(*go.transform_.children_[i], false);
}

void Scene::wake(Component& c) {
  if (c.awoken_) return;
  c.awoken_ = true;
  c.awake();
}

void Scene::enable(Component& c) {
  c.enableCalled_ = true;
  liveComponents_.push_back(&c);
  if (!c.started_) pendingStart_.emplace_back(&c);
  c.onEnable();
}

void Scene::disable(Component& c) {
  c.enableCalled_ = false;
  dropLive(c);
  c.onDisable();
}

void Scene::dropLive(Component& c) {
  // Nulled, not erased: a pass over the list may be running; compactLive tidies up after it.
  auto it = std::find(liveComponents_.begin(), liveComponents_.end(), &c);
  if (it != liveComponents_.end()) {
    *it = nullptr;
    liveDirty_ = true;
  }
}

void Scene::runPendingStarts() {
  // Starts may enable more components; those start in the same pass.
  for (int round = 0; round < 8 && !pendingStart_.empty(); ++round) {
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStart_);
    for (const Ref<Component>& r : batch) {
      Component* c = r.get();
      if (!c || c->started_ || !c->enableCalled_ || c->destroying_) continue;
      c->started_ = true;
      c->start();
    }
  }
}

void Scene::compactLive() {
  if (!liveDirty_) return;
  liveComponents_.erase(std::remove(liveComponents_.begin(), liveComponents_.end(), nullptr),
                        liveComponents_.end());
  liveDirty_ = false;
}

void Scene::queueDestroy(GameObject& go) {
  if (go.destroying_) return;
  go.visit(true, [](const GameObject& o) {
    const_cast<GameObject&>(o).destroying_ = true;
    return true;
  });
  destroyObjects_.emplace_back(&go);
}

void Scene::queueDestroy(Component& c) {
  if (c.destroying_) return;
  c.destroying_ = true;
  destroyComponents_.emplace_back(&c);
}

void Scene::callDestroyHooks(GameObject& go) {
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    if (c.enableCalled_) disable(c);
  }
  for (size_t i = 0; i < go.transform_.children_.size(); ++i)
    callDestroyHooks(*go.transform_.children_[i]);
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    if (c.awoken_) {
      c.awoken_ = false;
      c.onDestroy();
    }
  }
}

void Scene::flushDestroyed() {
  for (int round = 0; round < 16 && (!destroyObjects_.empty() || !destroyComponents_.empty());
       ++round) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponents_);
    for (const Ref<Component>& r : comps) {
      Component* c = r.get();
      if (!c) continue;
      if (c->enableCalled_) disable(*c);
      if (c->awoken_) {
        c->awoken_ = false;
        c->onDestroy();
      }
      GameObject& owner = c->gameObject();
      auto& list = owner.components_;
      auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
      if (it != list.end()) list.erase(it);
    }
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroyObjects_);
    for (const Ref<GameObject>& r : objs) {
      GameObject* go = r.get();
      if (!go) continue;
      callDestroyHooks(*go);
      std::unique_ptr<GameObject> owned = go->detachFromOwner();
      owned.reset();
    }
  }
  compactLive();
}

void Scene::destroyAll() {
  for (size_t i = 0; i < roots_.size(); ++i)
    callDestroyHooks(*roots_[i]);
  liveComponents_.clear();
  pendingStart_.clear();
  destroyObjects_.clear();
  destroyComponents_.clear();
  roots_.clear();
  live_ = false;
}

}  // namespace ink
