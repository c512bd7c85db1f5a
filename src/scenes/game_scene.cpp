/*
 * Assembles the fight scene in two passes. The first creates the managers, the controller and the
 * camera objects mostly bare; then buildGameScreens makes the screens and addFightContent finds
 * those objects by type and fills in their cameras, carts, arenas and effects. The order matters,
 * because the second pass dereferences what it finds without a null check. The sound table is
 * attached last.
 */
#include "scenes/game_scene.h"

#include "scenes/game_scene_content.h"

#include "camera/camera_point.h"
#include "camera/multiple_target_camera.h"
#include "controller/game_controller.h"
#include "economy/offline_earnings_view.h"
#include "economy/upgrade_manager.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/ab_test_manager.h"
#include "levels/level_manager.h"
#include "scenes/game_screens.h"
#include "scenes/game_ui_kit.h"
#include "screens/float_tip_manager.h"
#include "screens/ui_manager.h"
#include "sound/audio_manager.h"
#include "vehicle/draw.h"

namespace ink {
namespace {

// The game's sounds. The music plays as written (no spread); effects vary a little per play,
// and those that come in quick runs (coins, hits, breaks) get voices to overlap.
std::vector<Sound> gameSounds(AudioSystem& audio) {
  std::vector<Sound> out;
  // One name serves both as the sound's name and as its clip's path, so "hit" loads "Audio/hit".
  // The single variance argument sets the spread of volume and pitch alike, and a sound gets one
  // voice unless told otherwise.
  auto add = [&](const char* name, float volume, bool loop, float variance, int voices = 1) {
    Sound s;
    s.name = name;
    s.clip = audio.requireClip(std::string("Audio/") + name);
    s.volume = volume;
    s.volumeVariance = variance;
    s.pitchVariance = variance;
    s.loop = loop;
    s.voices = voices;
    out.push_back(std::move(s));
  };
  add("bgm", 0.5f, true, 0);
  for (const char* effect : {"draw", "place", "noink", "fight", "down", "win", "lose", "upgrade"})
    add(effect, 0.75f, false, 0.1f);
  add("click", 0.75f, false, 0.1f, 2);
  add("link", 0.75f, false, 0.1f, 2);
  add("hit", 0.75f, false, 0.1f, 3);
  add("break", 0.75f, false, 0.1f, 3);
  add("coin", 0.6f, false, 0.1f, 4);
  return out;
}

}  // namespace

void buildGameScene(Scene& scene) {
  scene.createObject("ABTestManager").addComponent<ABTestManager>();

  GameObject& tips = addCanvas(scene, "FloatTipManager", 50);
  tips.addComponent<FloatTipManager>().prefabTip = &addFloatTipTemplate(scene, tips);

  GameObject& controller = scene.createObject("GameController");
  GameController& gc = controller.addComponent<GameController>();
  // Only an inactive holder for now: addFightContent gives it the EmojiBubble component and the
  // face sprite.
  GameObject& bubble = scene.createObject("emojiBubble");
  bubble.setActive(false);
  gc.emojiBubble = &bubble;
  // Must be set before addFightContent, which dereferences this pointer to add the camera, its tag
  // and the components that blend it towards perspective.
  gc.drawingCamera = &scene.createObject("DrawingCamera");
  // One colour per band of 40 wins; the rank icons under content/UI use the same eight.
  gc.rankColors = {{0.62f, 0.64f, 0.68f, 1}, {0.38f, 0.78f, 0.32f, 1}, {0.22f, 0.58f, 0.98f, 1},
                   {0.62f, 0.34f, 0.92f, 1}, {1.00f, 0.58f, 0.12f, 1}, {0.96f, 0.28f, 0.30f, 1},
                   {1.00f, 0.82f, 0.18f, 1}, {0.20f, 0.88f, 0.88f, 1}};

  // Starts with empty lists; addFightContent later fills in the arenas, blueprints, bosses and
  // scripted pairs.
  scene.createObject("LevelManager").addComponent<LevelManager>();
  scene.createObject("UpgradeManager").addComponent<UpgradeManager>();
  scene.createObject("Draw").addComponent<Draw>();
  scene.createObject("OfflineEarningsView").addComponent<OfflineEarningsView>();
  GameObject& cameras = scene.createObject("Cameras");
  scene.createObject("MultipleTargetCamera", &cameras.transform())
      .addComponent<MultipleTargetCamera>();
  scene.createObject("CameraPoint", &cameras.transform()).addComponent<CameraPoint>();
  // Comes before addFightContent because the ink gauge is built on the DrawLayer of the manager
  // returned here.
  UIManager& uiManager = buildGameScreens(scene, gc);
  addFightContent(scene, gc, uiManager);

  GameObject& audio = scene.createObject("AudioManager");
  audio.addComponent<AudioManager>().sounds = gameSounds(scene.engine().system<AudioSystem>());
}

}  // namespace ink
