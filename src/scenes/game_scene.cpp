#include "scenes/game_scene.h"

#include "camera/camera_point.h"
#include "camera/multiple_target_camera.h"
#include "camera/perspective_switcher.h"
#include "economy/offline_earnings_view.h"
#include "economy/upgrade_manager.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/ab_test_manager.h"
#include "game/game_controller.h"
#include "levels/level_manager.h"
#include "ui/float_tip_manager.h"
#include "ui/ui_manager.h"
#include "vehicle/draw.h"

namespace ink {

void buildGameScene(Scene& scene) {
  scene.createObject("ABTestManager").addComponent<ABTestManager>();

  GameObject& ui = scene.createObject("UIManager");
  UIManager& uiManager = ui.addComponent<UIManager>();
  GameObject& gameplay = scene.createObject("GameplayLayer", &ui.transform());
  GameObject& win = scene.createObject("WinLayer", &ui.transform());
  win.setActive(false);
  GameObject& coinsPanel = scene.createObject("CoinsPanel", &win.transform());
  scene.createObject("CoinsCaption", &coinsPanel.transform()).addComponent<RichText>();
  GameObject& upgradePanel = scene.createObject("upgradePanel", &ui.transform());
  uiManager.GameplayLayer = &gameplay;
  uiManager.WinLayer = &win;
  uiManager.upgradePanel = &upgradePanel;
  scene.createObject("FloatTipManager", &ui.transform()).addComponent<FloatTipManager>();

  GameObject& controller = scene.createObject("GameController");
  GameController& gc = controller.addComponent<GameController>();
  gc.tutorialObject = &scene.createObject("tutorial");
  GameObject& bubble = scene.createObject("emojiBubble");
  bubble.setActive(false);
  gc.emojiBubble = &bubble;
  gc.drawingCamera = &scene.createObject("DrawingCamera");
  gc.rankColors = {{0.6f, 0.6f, 0.6f, 1}, {0.4f, 0.8f, 0.3f, 1}, {0.2f, 0.6f, 1, 1},
                   {0.6f, 0.3f, 0.9f, 1}, {1, 0.6f, 0.1f, 1},    {1, 0.3f, 0.3f, 1},
                   {1, 0.85f, 0.2f, 1},   {0.2f, 0.9f, 0.9f, 1}};

  scene.createObject("LevelManager").addComponent<LevelManager>();
  scene.createObject("UpgradeManager").addComponent<UpgradeManager>();
  scene.createObject("Draw").addComponent<Draw>();
  scene.createObject("OfflineEarningsView").addComponent<OfflineEarningsView>();
  GameObject& cameras = scene.createObject("Cameras");
  scene.createObject("MultipleTargetCamera", &cameras.transform())
      .addComponent<MultipleTargetCamera>();
  scene.createObject("PerspectiveSwitcher", &cameras.transform())
      .addComponent<PerspectiveSwitcher>();
  scene.createObject("CameraPoint", &cameras.transform()).addComponent<CameraPoint>();
}

}  // namespace ink
