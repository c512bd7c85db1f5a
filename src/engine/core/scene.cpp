/*
 * Owns a scene's root objects and takes their components through awake, enable, start, disable and
 * destroy. New trees enter through adopt, takeOver stamps them with their scene, and activateTree
 * wakes them once that scene is live. Enabled components sit in per-hook lists and remember their
 * slot; dropping one only nulls the slot, and compactLive closes gaps when no pass is running.
 * Destruction is queued and later carried out by flushDestroyed, so a hook may ask for it while a
 * list or tree is being walked.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <tuple>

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
  // A parent already in a scene decides where the tree goes, even when adopt was called on another
  // scene.
  Scene* home = parent && parent->owner_->scene_ ? parent->owner_->scene_ : this;
  if (parent) {
    parent->attachChild(std::move(go));
  } else {
    roots_.push_back(std::move(go));
  }
  home->takeOver(ref);
  return ref;
}

GameObject& Scene::instantiate(const GameObject& source, Transform* parent) {
  GameObject& copy = adopt(copyObjectTree(source), parent);
  // Under an inactive parent the copy stays asleep. While its scene is not live activateTree
  // returns at once, so a copy made during building waits for goLive.
  if (copy.activeInHierarchy()) activateTree(copy);
  return copy;
}

GameObject& Scene::instantiate(const GameObject& source, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  GameObject& copy = adopt(copyObjectTree(source), parent);
  // Placed before waking, so awake and onEnable already see the final position and rotation.
  copy.transform().setPositionAndRotation(position, rotation);
  if (copy.activeInHierarchy()) activateTree(copy);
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

// Hands ownership to the caller and leaves go.scene_ as it was. Null when go is not a root of this
// scene.
std::unique_ptr<GameObject> Scene::releaseRoot(GameObject& go) {
  auto it =
      std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &go; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<GameObject> out = std::move(*it);
  roots_.erase(it);
  return out;
}

namespace {
// Moves the entry for p, if any, from one bookkeeping list to another.
template <class T>
void moveEntry(std::vector<Ref<T>>& from, std::vector<Ref<T>>& to, T& p) {
  auto it = std::find_if(from.begin(), from.end(), [&](const Ref<T>& r) { return r.get() == &p; });
  if (it == from.end()) return;
  from.erase(it);
  to.emplace_back(&p);
}
}  // namespace

bool Scene::place(GameObject& go, Scene* to, Transform* parent) {
  Scene* from = go.scene_;
  const auto refuse = [&](Scene& s, const std::string& why) {
    s.engine_->log().warning("object '" + go.name + "' not moved: " + why);
    return false;
  };
  // Compares only whether each side is null: scene to scene and template to template pass. With
  // both null a parent is required, since the roots branch below uses `to`.
  if (!from != !to) return refuse(from ? *from : *to, "scene and template objects do not mix");
  for (Scene* s : {from, to})
    if (s && s->unloading_) return refuse(*s, "scene '" + s->name_ + "' is unloading");
  // Every refusal with a warning comes before this line, because detaching already changes the
  // tree.
  std::unique_ptr<GameObject> self = go.detachFromOwner();
  if (!self) return false;
  if (parent) {
    parent->attachChild(std::move(self));
  } else {
    to->roots_.push_back(std::move(self));
  }
  if (to) to->takeOver(go);
  // Moved by a scene's build code into a live scene: nothing there would wake it, so it wakes
  // when the scene it came from goes live.
  if (from && to && from != to && !from->live_ && to->live_)
    from->movedWhileBuilding_.emplace_back(&go);
  // Doomed with an old ancestor, it has left the tree that would have taken it along: it goes
  // on its own, unless its new parent is doomed too and takes it instead.
  const bool parentDoomed = parent && parent->gameObject().destroying_;
  // takeOver may have brought go's own queue entry along, so the search keeps it from being queued
  // twice.
  if (to && go.destroying_ && !parentDoomed &&
      std::find(to->destroyObjects_.begin(), to->destroyObjects_.end(), &go) ==
          to->destroyObjects_.end())
    to->destroyObjects_.emplace_back(&go);
  return true;
}

void Scene::takeOver(GameObject& go) {
  Scene* from = go.scene_;
  go.scene_ = this;
  if (from && from != this) {
    if (go.destroying_) moveEntry(from->destroyObjects_, destroyObjects_, go);
    for (const auto& owned : go.components_) {
      Component& c = *owned;
      if (c.enableCalled_) {
        // The slots index the old scene's lists, so they are given up before new ones are taken;
        // addTo ignores a component whose slot is still set. Neither onDisable nor onEnable runs
        // for a move.
        from->dropLive(c);
        listLive(c);
      }
      moveEntry(from->pendingStart_, pendingStart_, c);
      moveEntry(from->destroyComponents_, destroyComponents_, c);
    }
  }
  for (const auto& child : go.transform_.children_)
    takeOver(*child);
}

void Scene::goLive() {
  // Set first, because activateTree skips objects whose scene is not live.
  live_ = true;
  // Awake may add roots (those wake as they are made) or take some away (objects kept across
  // loads, reparented ones), so the roots as they were are walked.
  std::vector<Ref<GameObject>> roots;
  roots.reserve(roots_.size());
  for (const auto& r : roots_)
    roots.emplace_back(r.get());
  for (const Ref<GameObject>& r : roots)
    if (GameObject* go = r.get(); go && go->activeInHierarchy()) activateTree(*go);
  std::vector<Ref<GameObject>> moved;
  moved.swap(movedWhileBuilding_);
  for (const Ref<GameObject>& r : moved)
    if (GameObject* go = r.get(); go && go->activeInHierarchy()) activateTree(*go);
}

void Scene::activateTree(GameObject& go) {
  if (!go.activeSelf_ || go.destroying_ || !go.scene_ || !go.scene_->live_) return;
  // Indexed, with the size read again each turn, because awake and onEnable may add components and
  // so invalidate iterators.
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    if (c.dying()) continue;
    wake(c);
    // Awake may switch the object off or destroy it.
    if (go.destroying_ || !go.activeInHierarchy()) return;
    // Each component is enabled right after its own awake, before the next one wakes. enabled_ is
    // read here because awake may have changed it.
    if (c.enabled_ && !c.enableCalled_ && !c.dying()) enable(c);
  }
  for (size_t i = 0; i < go.transform_.children_.size(); ++i)
    activateTree(*go.transform_.children_[i]);
}

// skipSelfCheck lets the walk start at an object already switched off. Children are checked
// regardless, so one that is itself inactive is passed over with its subtree.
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
  // Set before the call, so activating the object again from inside awake does not wake it twice.
  c.awoken_ = true;
  c.awake();
}

void Scene::enable(Component& c) {
  Scene& s = *c.owner_->scene_;
  c.enableCalled_ = true;
  s.listLive(c);
  // A component disabled and enabled again before its start can be queued twice; runPendingStarts
  // skips the second entry because started_ is set by then.
  if (!c.started_) s.pendingStart_.emplace_back(&c);
  c.onEnable();
}

void Scene::disable(Component& c) {
  c.enableCalled_ = false;
  c.owner_->scene_->dropLive(c);
  c.onDisable();
}

void Scene::addTo(List list, Component& c) {
  static_assert(std::tuple_size_v<decltype(c.listSlots_)> == kListCount);
  int32_t& slot = c.listSlots_[list];
  if (slot >= 0) return;
  // The slot is the index about to be filled: with three entries, nulls included, the new one gets
  // 3. A slot of -1 means not listed.
  slot = static_cast<int32_t>(lists_[list].size());
  lists_[list].push_back(&c);
}

void Scene::dropFrom(List list, Component& c) {
  // Nulled, not erased: a pass over the list may be running; compactLive tidies up after it.
  int32_t& slot = c.listSlots_[list];
  if (slot < 0) return;
  lists_[list][static_cast<size_t>(slot)] = nullptr;
  slot = -1;
  liveDirty_ = true;
}

void Scene::listLive(Component& c) {
  addTo(kLive, c);
  // A dying component that changes scene stays in kLive until its disable runs, but must not get
  // its frame hooks back.
  if (c.dying()) return;
  const uint8_t hooks = c.typeInfo().frameHooks;
  if (hooks & kFixedUpdateHook) addTo(kFixedUpdateList, c);
  if (hooks & kUpdateHook) addTo(kUpdateList, c);
  if (hooks & kLateUpdateHook) addTo(kLateUpdateList, c);
}

void Scene::dropHooks(Component& c) {
  for (List list : {kFixedUpdateList, kUpdateList, kLateUpdateList})
    dropFrom(list, c);
}

void Scene::dropLive(Component& c) {
  dropFrom(kLive, c);
  dropHooks(c);
}

// Stops after 8 rounds, so starts that keep enabling new components cannot hold the frame; what
// remains stays queued for the next call.
void Scene::runPendingStarts() {
  // Starts may enable more components; those start in the same pass.
  for (int round = 0; round < 8 && !pendingStart_.empty(); ++round) {
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStart_);
    for (const Ref<Component>& r : batch) {
      Component* c = r.get();
      // A component disabled meanwhile loses its entry here, and enable queues it again because
      // started_ is still false.
      if (!c || c->started_ || !c->enableCalled_ || c->dying()) continue;
      c->started_ = true;
      c->start();
    }
  }
}

void Scene::compactLive() {
  // forEachLive walks by index, so shifting entries during a pass would make it skip some.
  if (!liveDirty_ || passes_ > 0) return;
  for (size_t l = 0; l < kListCount; ++l) {
    std::vector<Component*>& v = lists_[l];
    // For example [A, null, C] becomes [A, C] and C's slot goes from 2 to 1, so a later dropFrom
    // nulls the right entry.
    size_t kept = 0;
    for (Component* c : v)
      if (c) {
        c->listSlots_[l] = static_cast<int32_t>(kept);
        v[kept++] = c;
      }
    v.resize(kept);
  }
  liveDirty_ = false;
}

void Scene::queueDestroy(GameObject& go) {
  // The flag is set on the whole tree, so a child of a doomed object is not queued separately.
  if (go.destroying_) return;
  // Nothing of the tree runs a frame hook again; the disable and destroy hooks come at the end
  // of the frame.
  go.visit(true, [this](const GameObject& o) {
    const_cast<GameObject&>(o).destroying_ = true;
    for (const auto& c : o.components_)
      dropHooks(*c);
    return true;
  });
  destroyObjects_.emplace_back(&go);
}

void Scene::queueDestroy(Component& c) {
  if (c.destroying_) return;
  c.destroying_ = true;
  dropHooks(c);
  destroyComponents_.emplace_back(&c);
}

// Disables the object's own components, finishes the children, then runs its own onDestroy hooks,
// so children are destroyed before their parent. Components that never woke get no onDestroy.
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
    // Swapped out because hooks may queue more; those wait for the next round, up to 16 in one
    // call.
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
      // Looked up after the hooks, which may have changed the component list.
      auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
      if (it != list.end()) list.erase(it);
    }
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroyObjects_);
    for (const Ref<GameObject>& r : objs) {
      GameObject* go = r.get();
      // An object freed with its parent earlier in the batch comes back null.
      if (!go) continue;
      callDestroyHooks(*go);
      std::unique_ptr<GameObject> owned = go->detachFromOwner();
      owned.reset();
    }
  }
  compactLive();
}

void Scene::destroyAll() {
  live_ = false;
  // From here place refuses moves, and with live_ false activateTree wakes nothing the hooks
  // create.
  unloading_ = true;
  for (size_t i = 0; i < roots_.size(); ++i)
    callDestroyHooks(*roots_[i]);
  for (std::vector<Component*>& v : lists_) {
    for (Component* c : v)
      if (c) c->listSlots_.fill(-1);
    v.clear();
  }
  pendingStart_.clear();
  destroyObjects_.clear();
  destroyComponents_.clear();
  movedWhileBuilding_.clear();
  // Freed last, once no list holds a raw pointer to a component.
  roots_.clear();
}

}  // namespace ink
