#pragma once

#include <array>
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

  /// The lists of live components: every one whose onEnable ran, and for each per-frame hook
  /// those of them whose type overrides it and that are not on their way out.
  enum List : size_t { kLive, kFixedUpdateList, kUpdateList, kLateUpdateList, kListCount };
  /// Runs fn for the started components of a list (for kLive, those not being destroyed). A
  /// component is run once per pass number, so one moved between scenes during a pass is not
  /// run again in the other scene.
  template <class Fn>
  void forEachLive(List list, Fn&& fn, uint64_t pass);
  /// Puts an enabled component in the live list and in the lists of its hooks.
  void listLive(Component& c);
  /// Takes it out of every list (disabled, or moving to another scene).
  void dropLive(Component& c);
  /// Takes it out of the hook lists only: its removal has been asked for.
  void dropHooks(Component& c);
  void addTo(List list, Component& c);
  void dropFrom(List list, Component& c);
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
  // Null entries (components dropped during a pass) are compacted away after it.
  std::array<std::vector<Component*>, kListCount> lists_;
  bool liveDirty_ = false;
  int passes_ = 0;  // forEachLive calls running; the list is compacted only outside them
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<Ref<GameObject>> movedWhileBuilding_;  // into a live scene, to wake with this one
};

template <class Fn>
void Scene::forEachLive(List list, Fn&& fn, uint64_t pass) {
  // Components enabled during the pass wait for the next one.
  {
    DepthGuard running(passes_);
    std::vector<Component*>& v = lists_[list];
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = v[i];
      // The hook lists lose a component as soon as its removal is asked for.
      if (!c || !c->started_ || c->lastPass_ == pass || (list == kLive && c->dying())) continue;
      c->lastPass_ = pass;
      fn(*c);
    }
  }
  compactLive();
}

}  // namespace ink
