#pragma once

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "controller/game_controller.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/game_app.h"
#include "game/test_switches.h"
#include "scenes/scenes.h"
#include "screens/float_tip.h"
#include "screens/float_tip_manager.h"
#include "services/services_config.h"
#include "support/temp_dir.h"

namespace ink::test {

/// A whole game on a fresh engine: systems, simulated services, scenes. Several worlds can
/// share one data folder, as consecutive runs of the application do.
class GameWorld {
 public:
  explicit GameWorld(ServicesConfig services = {}, const TempDir* shared = nullptr)
      : dir_(shared ? nullptr : std::make_unique<TempDir>()) {
    const TempDir& d = shared ? *shared : *dir_;
    EngineDef def;
    def.dataDir = d.path() / "data";
    def.contentDir = std::filesystem::path(INK_SOURCE_DIR) / "content";
    def.seed = 7;
    engine_ = std::make_unique<Engine>(def);
    // Each world's log goes to its own file; tests read lines through captures.
    engine_->log().toFile(d.path() / ("engine-" + std::to_string(++runs_) + ".log"));
    services.dataFolder = def.dataDir;
    // Tests run side by side: unless one asks for a port, each promo server takes a free one.
    if (services.promoPort == ServicesConfig{}.promoPort) services.promoPort = 0;
    installGame(*engine_, services);
    binding_.emplace(*engine_);
    // The switches as an application starts with them, before the loader reads the channel.
    GameTest::isEnabled = false;
    GameTest::isTestAd = false;
  }
  ~GameWorld() {
    binding_.reset();
    engine_.reset();
  }

  Engine& engine() { return *engine_; }
  Engine* operator->() { return engine_.get(); }
  const std::filesystem::path& dataDir() const { return engine_->def().dataDir; }

  /// Loads the game scene and runs its first frame (start-up happens there).
  GameController& startGame() {
    engine_->loadSceneNow(engine_->sceneIndex("Game"));
    frames(1);
    return controller();
  }
  GameController& controller() { return *GameController::inst; }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      engine_->runFrame(1.0f / 60.0f);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

  /// Presses and releases the pointer on the named visible control, over two frames.
  bool click(std::string_view control) {
    const auto centre = engine_->input().controlCentre(control);
    if (!centre) return false;
    engine_->input().pushPointerDown(*centre);
    frames(1);
    engine_->input().pushPointerUp();
    frames(1);
    return true;
  }

  /// Presses at `from` (screen pixels) and drags dx pixels sideways over ten frames, as a
  /// player drives; the pointer stays down.
  void pressAndDrag(Vec2 from, float dx) {
    Input& in = engine_->input();
    in.pushPointerDown(from);
    frames(1);
    for (int i = 1; i <= 10; ++i) {
      in.pushPointerMove({from.x + dx * static_cast<float>(i) / 10, from.y});
      frames(1);
    }
  }

  /// Draws a straight stroke at height y from x0 to x1 with pointer events through the main
  /// camera, in steps of 0.3, and waits for its pieces to appear.
  void drawStroke(float x0, float x1, float y) {
    const Camera& cam = *Camera::main(engine_->activeScene());
    Input& in = engine_->input();
    auto pointerAt = [&](float x) {
      const Vec3 s = cam.worldToScreenPoint({x, y, 0});
      return screenFromPointer({s.x, s.y}, static_cast<float>(engine_->screenHeight()));
    };
    in.pushPointerDown(pointerAt(x0));
    frames(1);
    for (float x = x0 + 0.3f; x <= x1 + 1e-3f; x += 0.3f) {
      in.pushPointerMove(pointerAt(x));
      frames(1);
    }
    in.pushPointerUp();
    frames(1);
    seconds(0.4);
  }

  /// Messages of the floating tips on screen, oldest first.
  std::vector<std::string> tips() const {
    std::vector<std::string> out;
    if (FloatTipManager* m = FloatTipManager::inst.get())
      for (FloatTip* t : m->gameObject().getComponentsInChildren<FloatTip>())
        if (t->txtMsg && !t->isBeingDestroyed() && !t->gameObject().isBeingDestroyed())
          out.push_back(t->txtMsg->text());
    return out;
  }

  /// Lines of a record file in the data folder (publisher.jsonl, analytics.jsonl).
  std::vector<std::string> records(const std::string& file) const {
    std::ifstream in(dataDir() / file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
      out.push_back(line);
    return out;
  }

 private:
  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<Engine> engine_;
  std::optional<GameApp::Binding> binding_;
  inline static int runs_ = 0;
};

}  // namespace ink::test
