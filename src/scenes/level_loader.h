#pragma once

#include <memory>

#include "engine/core/component_t.h"
#include "engine/core/engine.h"

namespace ink {

/// The loader scene's component: reads the channel, sets the test switches and loads the game
/// scene asynchronously, logging its progress.
class LevelLoader : public ComponentT<LevelLoader> {
 public:
  static constexpr const char* kTypeName = "LevelLoader";
  static void describe(Fields<LevelLoader>& f);

  static constexpr int kGameSceneIndex = 1;

  /// The loader's progress bar; nothing drives it.
  Ref<GameObject> slider;

  void LoadLevel(int sceneIndex);

 protected:
  void start() override;
  void update() override;

 private:
  void logProgress();
  std::shared_ptr<const AsyncSceneLoad> loading_;
};

}  // namespace ink
