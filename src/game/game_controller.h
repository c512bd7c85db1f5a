#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "game/save_game.h"

namespace ink {

class Draw;
class LevelManager;
class MultipleTargetCamera;
class PerspectiveSwitcher;
class UIManager;
class UpgradeManager;

/// The hub of one fight: loads the saved game, has the level set up, keeps the coins and the
/// state, starts the fight, books the result and leaves by reloading the scene.
class GameController : public ComponentT<GameController> {
 public:
  static constexpr const char* kTypeName = "GameController";
  static void describe(Fields<GameController>& f);

  static constexpr int INIT_COINS = 0;
  /// The store key of the saved game.
  static constexpr const char* kSaveKey = "MySettings";
  static Ref<GameController> inst;

  enum class States { start = 0, play = 1, gameover = 2, win = 3, draw = 4, settings = 5 };

  /// Subscribers to the data-loaded notification, called in order of subscription.
  class OnDataLoaded {
   public:
    using Handler = std::function<void()>;
    int add(Handler h);
    void remove(int id);
    bool empty() const { return handlers_.empty(); }
    void invoke() const;

   private:
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
  };

  std::vector<Color> rankColors;
  Ref<GameObject> tutorialObject;
  States State = States::draw;
  SaveGame loadedData;
  Ref<Draw> drawSystem;
  Ref<LevelManager> levelManager;
  Ref<UpgradeManager> upgradeManager;
  Ref<PerspectiveSwitcher> perspectiveSwitcher;
  Ref<MultipleTargetCamera> multiCamera;
  bool UIClicked = false;
  PairPlayerEnemy currEnemy;
  bool dataLoaded = false;
  Ref<GameObject> emojiBubble;
  /// The object of the drawing screen's camera.
  Ref<GameObject> drawingCamera;
  Ref<UIManager> uiManager;
  OnDataLoaded onDataLoaded;
  int score = 0;
  int coins = 0;

  int Coins() const { return coins; }
  /// Shows, stores, logs and saves a new coin count.
  void Coins(int value);
  /// Coins = Coins + amount, held at the largest count rather than wrapping.
  void AddCoins(int amount);
  int Score() const { return score; }
  void Score(int value);

  void Win();
  void Lose();
  void SetExtraCoins(int multiplier);
  void AllowFight();
  void HideDrawTutor();
  void StartFight();
  void StartGame();
  void NextLevel();
  void Restart();
  void RestartFight();
  void RestartSameOpponent();
  void RestartSkipOpponent();
  void RestartWhilePlay();
  void RestartAfterWin();
  void RestartAfterLose();
  void RewardedRestart();
  void ShowCohorts();
  bool isUIClicked();
  void BeforePutPrefab();
  void AfterPutPrefab();
  void PostprocessPrefab();

  void Load();
  /// Saves the game; with an opponent (always currEnemy itself) it is kept for the next fight.
  void Save(const PairPlayerEnemy* enemyData);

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
