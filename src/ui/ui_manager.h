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
        "upgradePanel", &UIManager::upgradePanel);
  }
  static Ref<UIManager> instance;

  Ref<GameObject> GameplayLayer;
  Ref<GameObject> WinLayer;
  Ref<GameObject> upgradePanel;
  bool needPlaqueLevelWin = false;

  void OnWin() { needPlaqueLevelWin = true; }
  void OnLose() {}
  void AllowFight() {}
  void DisallowFight() {}
  void whileDrawing() {}
  void OnStartFight() {}
  void OnStartGame() {}
  void UpdateCoinsVisual(int) {}
  void UpdateScoreVisual(int) {}
  void UpdatePlayerNickWidget(int) {}
  void SetEnemyWidget(const std::string&, int) {}

 protected:
  void awake() override;
};

}  // namespace ink
