/*
 * Switches the drawing screen's controls on and off as the game asks, and offers one shared access
 * point, instance, which awake fills. The toggles go through show, so an object that was not
 * assigned is skipped. Draw tests instance before each use, because it is empty until awake has
 * run.
 */
#pragma once

#include <string>

#include "engine/core/fields.h"

namespace ink {

/// The screen layers and their flow.
class UIManager : public ComponentT<UIManager> {
 public:
  static constexpr const char* kTypeName = "UIManager";
  static void describe(Fields<UIManager>& f) {
    f("GameplayLayer", &UIManager::GameplayLayer)("WinLayer", &UIManager::WinLayer)(
        "upgradePanel", &UIManager::upgradePanel)("DrawLayer", &UIManager::DrawLayer)(
        "draw_fightBtn", &UIManager::draw_fightBtn)("draw_restartBtn", &UIManager::draw_restartBtn);
  }
  static Ref<UIManager> instance;

  Ref<GameObject> GameplayLayer;
  Ref<GameObject> WinLayer;
  Ref<GameObject> upgradePanel;
  /// The drawing screen's controls: shown in the drawing state, hidden by the fight start.
  Ref<GameObject> DrawLayer;
  Ref<GameObject> draw_fightBtn;
  Ref<GameObject> draw_restartBtn;
  bool needPlaqueLevelWin = false;

  void OnWin() { needPlaqueLevelWin = true; }
  void OnLose() {}
  void AllowFight() {
    show(draw_fightBtn, true);
    show(draw_restartBtn, true);
  }
  void DisallowFight() {
    show(draw_fightBtn, false);
    show(draw_restartBtn, false);
  }
  // Shows the restart button and leaves the fight button as it is; Draw calls this when a stroke
  // begins, and AllowFight is what shows both.
  void whileDrawing() { show(draw_restartBtn, true); }
  void OnStartFight() { show(DrawLayer, false); }
  void OnStartGame() {}
  void UpdateCoinsVisual(int) {}
  void UpdateScoreVisual(int) {}
  void UpdatePlayerNickWidget(int) {}
  void SetEnemyWidget(const std::string&, int) {}

 protected:
  void awake() override;

 private:
  static void show(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
  }
};

}  // namespace ink
