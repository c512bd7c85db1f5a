#include "scenes/game_scene.h"

#include "scenes/game_scene_content.h"

#include "audio/audio_manager.h"
#include "camera/camera_point.h"
#include "camera/multiple_target_camera.h"
#include "camera/perspective_switcher.h"
#include "economy/offline_earnings_view.h"
#include "economy/upgrade_manager.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/ab_test_manager.h"
#include "game/game_controller.h"
#include "levels/level_manager.h"
#include "ui/float_tip_manager.h"
#include "ui/ui_manager.h"
#include "vehicle/draw.h"

namespace ink {
namespace {

// The game's sounds. The music plays as written (no spread); effects vary a little per play.
std::vector<Sound> gameSounds(AudioSystem& audio) {
  std::vector<Sound> out;
  auto add = [&](const char* name, float volume, bool loop, float variance) {
    Sound s;
    s.name = name;
    s.clip = audio.requireClip(std::string("Audio/") + name);
    s.volume = volume;
    s.volumeVariance = variance;
    s.pitchVariance = variance;
    s.loop = loop;
    out.push_back(std::move(s));
  };
  add("bgm", 0.5f, true, 0);
  for (const char* effect : {"click", "coin", "draw", "hit", "win", "lose"})
    add(effect, 0.75f, false, 0.1f);
  return out;
}

}  // namespace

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
  addFightContent(scene, gc, uiManager);

  GameObject& audio = scene.createObject("AudioManager");
  audio.addComponent<AudioManager>().sounds = gameSounds(scene.engine().system<AudioSystem>());
}

}  // namespace ink
