/*
 * Runs the frame loop over two scenes, a persistent one that lives as long as the engine and an
 * active one that scene loads replace. Requests made through loadScene or loadSceneAsync are only
 * recorded; runFrame carries them out after the frame's passes and queued destructions. The busy_
 * count is raised during frames, loads and the engine's teardown, and makes loadSceneNow fall back
 * to a recorded request.
 */
#include "engine/core/engine.h"

#include "engine/core/depth_guard.h"

namespace ink {
namespace {
// Frames an asynchronous load reports progress over before the new scene is activated.
constexpr int kAsyncLoadFrames = 3;
}  // namespace

Engine::Engine(EngineDef def)
    : def_(std::move(def)),
      log_(def_.logFile),  // before the store, so that what it finds on opening is logged there
      random_(def_.seed),
      resources_(def_.contentDir, componentTypes_, layers_),
      store_(std::make_unique<KeyValueStore>(def_.dataDir / "store.json", log_)),
      persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1)) {
  persistent_->goLive();
}

Engine::~Engine() {
  // Keeps a loadSceneNow called from a teardown hook from building a scene here.
  DepthGuard busy(busy_);
  for (auto& s : systems_)
    s->engineShutdown();
  // Components first: they may still reach the systems while they go. Their hooks run while
  // their scene is still in place.
  if (active_) active_->destroyAll();
  active_.reset();
  persistent_->destroyAll();
  persistent_.reset();
  systems_.clear();
}

void Engine::setScreenSize(int w, int h) {
  def_.screenWidth = w > 0 ? w : 1;
  def_.screenHeight = h > 0 ? h : 1;
}

void Engine::addScene(SceneDef def) {
  sceneDefs_.push_back(std::move(def));
}

int Engine::sceneIndex(std::string_view name) const {
  for (size_t i = 0; i < sceneDefs_.size(); ++i)
    if (sceneDefs_[i].name == name) return static_cast<int>(i);
  // -1 fails the range check in loadScene, so an unknown name is refused there with a warning.
  return -1;
}

bool Engine::loadScene(std::string_view name) {
  return loadScene(sceneIndex(name));
}

bool Engine::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneDefs_.size())) {
    log_.warning("scene load refused: no scene with build index " + std::to_string(buildIndex));
    return false;
  }
  pendingLoad_ = buildIndex;
  return true;
}

std::shared_ptr<const AsyncSceneLoad> Engine::loadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncSceneLoad>();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneDefs_.size())) {
    log_.warning("scene load refused: no scene with build index " + std::to_string(buildIndex));
    // This handle is never advanced: its progress stays 0 and isDone stays false.
    return op;
  }
  op->target_ = buildIndex;
  op->framesLeft_ = kAsyncLoadFrames;
  // Replaces an async load still under way, whose handle then stops advancing.
  asyncLoad_ = op;
  return op;
}

void Engine::loadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneDefs_.size()))
    throw ResourceError("no scene with build index " + std::to_string(buildIndex));
  if (busy_ > 0) {
    // The scene being run must outlive the pass that asked: the load waits for the frame's end.
    pendingLoad_ = buildIndex;
    return;
  }
  // Older requests are dropped, or the next frame's end would replace the scene loaded here.
  pendingLoad_.reset();
  asyncLoad_.reset();
  performSceneLoad(buildIndex);
}

void Engine::unloadActiveScene() {
  if (!active_) return;
  // What the scene's teardown schedules must know it belongs to a dying scene.
  unloading_ = active_.get();
  for (auto& s : systems_)
    s->sceneUnloading(*active_);
  // The hooks run while the scene is still the active one.
  active_->destroyAll();
  active_.reset();
  unloading_ = nullptr;
}

void Engine::performSceneLoad(int buildIndex) {
  DepthGuard busy(busy_);
  unloadActiveScene();
  const SceneDef& def = sceneDefs_[static_cast<size_t>(buildIndex)];
  active_ = std::make_unique<Scene>(*this, def.name, buildIndex);
  if (def.build) def.build(*active_);
  // Goes live only after the build code has filled the scene.
  active_->goLive();
}

void Engine::advanceAsyncLoad() {
  if (!asyncLoad_) return;
  AsyncSceneLoad& op = *asyncLoad_;
  // With 3 frames, progress reads 0.3, then 0.6, and the third call performs the load.
  if (--op.framesLeft_ > 0) {
    op.progress_ = std::min(0.9f, op.progress_ + 0.9f / kAsyncLoadFrames);
    return;
  }
  // The engine's reference goes before the load, so that a request made by the new scene is not
  // wiped; this copy keeps op valid until its last write.
  auto keep = asyncLoad_;
  asyncLoad_.reset();
  op.progress_ = 0.9f;
  performSceneLoad(op.target_);
  op.progress_ = 1.0f;
  op.done_ = true;
}

void Engine::dontDestroyOnLoad(GameObject& go) {
  Transform* root = go.transform().root();
  GameObject& r = root->gameObject();
  Scene* from = r.scene();
  if (!from || from == persistent_.get()) return;
  Scene::place(r, persistent_.get(), nullptr);
}

void Engine::destroy(GameObject& go) {
  if (Scene* s = go.scene()) s->queueDestroy(go);
}

void Engine::destroy(Component& c) {
  c.gameObject().removeComponent(c);
}

void Engine::runFrame(float realDelta) {
  DepthGuard busy(busy_);
  time_.beginFrame(realDelta);
  input_.beginFrame();

  auto starts = [&] {
    persistent_->runPendingStarts();
    if (active_) active_->runPendingStarts();
  };
  starts();
  const int steps = time_.takeFixedSteps();
  for (int i = 0; i < steps; ++i) {
    time_.setInFixedStep(true);
    forEachListed(Scene::kFixedUpdateList, [](Component& c) { c.fixedUpdate(); });
    for (auto& s : systems_)
      s->fixedStep();
    time_.setInFixedStep(false);
  }
  // Repeated so that components added during the fixed steps start before their first update.
  starts();
  forEachListed(Scene::kUpdateList, [](Component& c) { c.update(); });
  for (auto& s : systems_)
    s->update();
  forEachListed(Scene::kLateUpdateList, [](Component& c) { c.lateUpdate(); });
  for (auto& s : systems_)
    s->lateUpdate();
  for (auto& s : systems_)
    s->render();
  for (auto& s : systems_)
    s->endOfFrame();

  // Queued destructions finish before a load tears the active scene down.
  persistent_->flushDestroyed();
  if (active_) active_->flushDestroyed();
  if (pendingLoad_) {
    const int target = *pendingLoad_;
    // Cleared before loading, so a request made while the new scene wakes survives until the next
    // frame's end. A pending load also cancels the async one.
    pendingLoad_.reset();
    asyncLoad_.reset();
    performSceneLoad(target);
  } else {
    advanceAsyncLoad();
  }
  time_.endFrame();
}

void Engine::shutdown() {
  if (shutDown_) return;
  // Set before the hooks run, so a nested call returns at once. Saving comes last to include what
  // the hooks stored.
  shutDown_ = true;
  DepthGuard busy(busy_);
  forEachLiveComponent([](Component& c) { c.onApplicationQuit(); });
  store_->save();
}

}  // namespace ink
