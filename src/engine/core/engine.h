#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/base/key_value_store.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine_system.h"
#include "engine/core/input.h"
#include "engine/core/layers.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace ink {

/// How to build one scene: its objects, components and their field values.
struct SceneDef {
  std::string name;
  std::function<void(Scene&)> build;
};

/// Progress of an asynchronous scene load, as engines report it: 0 to 0.9 while loading, 1 when
/// the new scene is active.
class AsyncSceneLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }

 private:
  friend class Engine;
  float progress_ = 0;
  bool done_ = false;
  int framesLeft_ = 0;
  int target_ = -1;
};

struct EngineDef {
  std::filesystem::path dataDir;     ///< Store, log and caches; empty: no store file.
  std::filesystem::path contentDir;  ///< Resources by path.
  std::filesystem::path logFile;     ///< Opened before anything logs; empty: stderr.
  uint64_t seed = 1;
  int screenWidth = 1080;
  int screenHeight = 1920;
};

/// The engine: owns time, input, the log, the store, random numbers, resources, the systems and
/// the scenes, and runs frames. One instance per application or test; nothing is global.
class Engine {
 public:
  explicit Engine(EngineDef def);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  Input& input() { return input_; }
  Log& log() { return log_; }
  KeyValueStore& store() { return *store_; }
  Random& random() { return random_; }
  LayerTable& layers() { return layers_; }
  ComponentRegistry& componentTypes() { return componentTypes_; }
  Resources& resources() { return resources_; }
  const EngineDef& def() const { return def_; }
  int screenWidth() const { return def_.screenWidth; }
  int screenHeight() const { return def_.screenHeight; }
  void setScreenSize(int w, int h);

  // Systems.
  template <class S, class... Args>
  S& addSystem(Args&&... args) {
    auto s = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *s;
    systemsByType_[std::type_index(typeid(S))] = s.get();
    systems_.push_back(std::move(s));
    return ref;
  }
  template <class S>
  S* findSystem() const {
    auto it = systemsByType_.find(std::type_index(typeid(S)));
    return it == systemsByType_.end() ? nullptr : static_cast<S*>(it->second);
  }
  template <class S>
  S& system() const {
    S* s = findSystem<S>();
    if (!s) throw std::logic_error(std::string("engine system missing: ") + typeid(S).name());
    return *s;
  }

  // Scenes.
  /// Registers a scene; its build index is its position in registration order.
  void addScene(SceneDef def);
  int sceneIndex(std::string_view name) const;
  const std::vector<SceneDef>& sceneDefs() const { return sceneDefs_; }
  /// Loads a scene now (used at start-up). Asked from inside a frame, a load or a teardown it
  /// waits for the end of the frame like loadScene, so no scene is freed under a running pass.
  /// Throws ResourceError for an unknown index.
  void loadSceneNow(int buildIndex);
  /// Asks for a scene load; it takes effect at the end of the current frame (of the next one when
  /// no frame is running). The latest request wins. false when the scene is unknown.
  bool loadScene(std::string_view name);
  bool loadScene(int buildIndex);
  std::shared_ptr<const AsyncSceneLoad> loadSceneAsync(int buildIndex);
  Scene& activeScene() { return *active_; }
  bool hasActiveScene() const { return active_ != nullptr; }
  /// The scene a load is tearing down, from its systems' sceneUnloading until its objects are
  /// gone; else null. What its teardown schedules must not outlive it.
  const Scene* unloadingScene() const { return unloading_; }
  Scene& persistentScene() { return *persistent_; }
  /// Moves the root of go's tree to the persistent scene, which outlives scene loads. Safe from
  /// awake: the object goes on waking, enabling and starting there. From a scene's build code
  /// the object wakes with that scene, when it goes live.
  void dontDestroyOnLoad(GameObject& go);

  /// Deferred destruction at the end of the frame.
  void destroy(GameObject& go);
  void destroy(Component& c);

  /// One frame of the loop with the given real time step.
  void runFrame(float realDelta);
  /// Calls the application-quit hooks and saves the store. Safe to call more than once.
  void shutdown();

  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  /// Runs fn once for every live, started component of both scenes, even for one that moves
  /// from one scene to the other meanwhile.
  template <class Fn>
  void forEachLiveComponent(Fn&& fn) {
    forEachListed(Scene::kLive, fn);
  }

 private:
  /// The same over one of the scenes' lists (a hook's: only the components that override it).
  template <class Fn>
  void forEachListed(Scene::List list, Fn&& fn) {
    const uint64_t pass = ++passSerial_;
    persistent_->forEachLive(list, fn, pass);
    if (active_) active_->forEachLive(list, fn, pass);
  }

  void performSceneLoad(int buildIndex);
  void unloadActiveScene();
  void advanceAsyncLoad();

  EngineDef def_;
  Log log_;
  Time time_;
  Input input_;
  Random random_;
  LayerTable layers_;
  ComponentRegistry componentTypes_;
  Resources resources_;
  std::unique_ptr<KeyValueStore> store_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unordered_map<std::type_index, EngineSystem*> systemsByType_;
  std::vector<SceneDef> sceneDefs_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  Scene* unloading_ = nullptr;
  std::optional<int> pendingLoad_;
  std::shared_ptr<AsyncSceneLoad> asyncLoad_;
  int busy_ = 0;             // frames, loads and teardowns running; loads wait while above 0
  uint64_t passSerial_ = 0;  // passes over live components so far
  bool quitRequested_ = false;
  bool shutDown_ = false;
};

}  // namespace ink
