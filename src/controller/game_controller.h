#pragma once

#include <optional>
#include <string>

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "game/game_hub.h"
#include "game/save_game.h"

namespace ink {

/// The hub of one fight: loads the saved game, has the level set up, keeps the coins and the
/// state, starts the fight, books the result and leaves by reloading the scene.
class GameController : public ComponentT<GameController, GameHub> {
 public:
  static constexpr const char* kTypeName = "GameController";
  static void describe(Fields<GameController>& f);

  static constexpr int INIT_COINS = 0;
  /// The store key of the saved game.
  static constexpr const char* kSaveKey = "MySettings";
  static Ref<GameController> inst;

  Ref<GameObject> tutorialObject;
  bool UIClicked = false;
  Ref<GameObject> emojiBubble;
  /// The object of the drawing screen's camera.
  Ref<GameObject> drawingCamera;
  int score = 0;

  using GameHub::Coins;
  void Coins(int value) override;
  void AddCoins(int amount) override;
  int Score() const { return score; }
  void Score(int value);

  void Win() override;
  void Lose() override;
  void SetExtraCoins(int multiplier) override;
  void AllowFight() override;
  void HideDrawTutor() override;
  void StartFight();
  void StartGame();
  void NextLevel();
  void Restart() override;
  void RestartFight();
  void RestartSameOpponent();
  void RestartSkipOpponent();
  void RestartWhilePlay();
  void RestartAfterWin();
  void RestartAfterLose();
  void RewardedRestart();
  void ShowCohorts();
  bool isUIClicked() override;
  void BeforePutPrefab();
  void AfterPutPrefab();
  void PostprocessPrefab();

  void Load();
  void Save(const PairPlayerEnemy* enemyData) override;
  std::optional<UpgradeState> upgrades() const override;
  Cart* playerCart() const override;
  Cart* enemyCart() const override;
  const GameObject* coinTemplate() const override;

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void SetCoins(int value);
  void ShowInterstitial();
  void reload();
  std::string playerCartName() const;
  void setPokeAnims(bool enabled, bool onlyAnimated);
  void log(const std::string& line);
};

}  // namespace ink
