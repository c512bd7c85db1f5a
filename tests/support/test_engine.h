#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "support/temp_dir.h"

namespace ink::test {

/// An engine on a fresh data folder, with the content folder of the source tree, running one
/// scene built by a lambda. Frames advance at a fixed 60 Hz unless told otherwise.
class TestEngine {
 public:
  explicit TestEngine(uint64_t seed = 1) {
    EngineDef def;
    def.dataDir = dir_.path() / "data";
    def.contentDir = dir_.path() / "content";
    def.seed = seed;
    engine_ = std::make_unique<Engine>(def);
  }

  Engine& engine() { return *engine_; }
  Engine* operator->() { return engine_.get(); }
  const TempDir& dir() const { return dir_; }

  /// Registers a scene under a name (build index in order of registration).
  void addScene(std::string name, std::function<void(Scene&)> build) {
    engine_->addScene(SceneDef{std::move(name), std::move(build)});
  }
  /// Registers and loads a single scene at once.
  Scene& start(std::function<void(Scene&)> build) {
    addScene("test", std::move(build));
    engine_->loadSceneNow(engine_->sceneIndex("test"));
    return engine_->activeScene();
  }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i)
      engine_->runFrame(dt);
  }
  /// Frames until game time has advanced by at least the given seconds.
  void seconds(double s, float dt = 1.0f / 60.0f) {
    const double end = engine_->time().realtimeSinceStartup() + s - 1e-6;
    while (engine_->time().realtimeSinceStartup() < end)
      engine_->runFrame(dt);
  }

 private:
  TempDir dir_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace ink::test
