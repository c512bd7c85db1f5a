#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/depth_guard.h"
#include "engine/core/game_object.h"

namespace ink {

class Engine;

/// The objects of one loaded scene and the bookkeeping of their components' lifecycle.
class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }

  /// A new empty root object (or a child of parent).
  GameObject& createObject(std::string name, Transform* parent = nullptr);
  /// Copies a template (or any object tree) into the scene; references inside the copied tree
  /// point into the copy. With a parent the copy keeps the template's local placement under it.
  GameObject& instantiate(const GameObject& source, Transform* parent = nullptr);
  GameObject& instantiate(const GameObject& source, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  int rootIndex(const GameObject& go) const;

  /// First object named so, searched depth first over active objects.
  GameObject* findObject(std::string_view name, bool includeInactive = false) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (const auto& r : roots_)
      if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& r : roots_)
      for (T* t : r->getComponentsInChildren<T>(includeInactive))
        out.push_back(t);
    return out;
  }

  /// Live: components wake as they are added. A scene being built is not live until the
  /// engine finishes loading it.
  bool isLive() const { return live_; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Transform;
  friend class Component;

  /// Takes a new tree into the scene (or into the parent's scene), as a root or under parent;
  /// does not wake it.
  GameObject& adopt(std::unique_ptr<GameObject> go, Transform* parent);
  std::unique_ptr<GameObject> releaseRoot(GameObject& go);
  /// Moves go and its subtree under parent, or to the roots of `to` when parent is null. Refused
  /// (false, nothing changes, a warning) when a scene tree and a template tree would mix or when
  /// either scene is unloading.
  static bool place(GameObject& go, Scene* to, Transform* parent);
  /// Makes every object of the tree belong to this scene and brings its components' bookkeeping
  /// (live list, pending starts, pending destruction) over from the scene they were in. The one
  /// place objects change scenes.
  void takeOver(GameObject& go);

  // Lifecycle, driven by the engine. These work on the scene an object is in at the time of the
  // call, which awake may change (an object kept across loads).
  /// Wakes the scene's objects, and those its build code moved into a live scene (kept across
  /// loads), which would otherwise never wake.
  void goLive();
  static void activateTree(GameObject& go);
  static void deactivateTree(GameObject& go, bool skipSelfCheck = false);
  static void wake(Component& c);
  static void enable(Component& c);
  static void disable(Component& c);
  void runPendingStarts();
  /// Runs fn for the live, started components. A component is run once per pass number, so
  /// one moved between scenes during a pass is not run again in the other scene.
  template <class Fn>
  void forEachLive(Fn&& fn, uint64_t pass);
  void dropLive(Component& c);
  void compactLive();
  void queueDestroy(GameObject& go);
  void queueDestroy(Component& c);
  void flushDestroyed();
  /// Runs every disable and destroy hook and frees the objects. Nothing wakes, and nothing moves
  /// in or out of the scene, from then on.
  void destroyAll();
  void callDestroyHooks(GameObject& go);

  Engine* engine_;
  std::string name_;
  int buildIndex_;
  bool live_ = false;
  bool unloading_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> liveComponents_;  // onEnable ran; null entries are compacted away
  bool liveDirty_ = false;
  int passes_ = 0;  // forEachLive calls running; the list is compacted only outside them
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<Ref<GameObject>> movedWhileBuilding_;  // into a live scene, to wake with this one
};

template <class Fn>
void Scene::forEachLive(Fn&& fn, uint64_t pass) {
  // Components enabled during the pass wait for the next one.
  {
    DepthGuard running(passes_);
    const size_t n = liveComponents_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = liveComponents_[i];
      if (!c || !c->started_ || c->dying() || c->lastPass_ == pass) continue;
      c->lastPass_ = pass;
      fn(*c);
    }
  }
  compactLive();
}

}  // namespace ink
