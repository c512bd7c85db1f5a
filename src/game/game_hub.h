#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/save_game.h"

namespace ink {

class Cart;
class Draw;
class GameObject;
class LevelManager;
class MultipleTargetCamera;
class ParticleSystem;
class PerspectiveSwitcher;
class UIManager;
class UpgradeManager;

/// The upgrade levels bought and the health factors the upgrades give, as a fight reads them.
struct UpgradeState {
  int lvlInk = 1;
  int lvlSpeed = 1;
  int lvlHealth = 1;
  int lvlOffline = 1;
  int hpMultiplicator = 0;
  int playerHpMultiplicator = 0;
  int hpReductionMultiplicator = 0;
  int playerHpReductionMultiplicator = 0;
};

/// What the subsystems of a fight ask of the component that runs it: the fight's state, the saved
/// game, the coins, and the few actions a leaf may trigger (a rider ending the fight, a coin
/// picked up). The game controller is the one implementation; leaves see only this, so they
/// depend on the shared layer and not on the controller or on each other.
class GameHub : public Component {
 public:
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

  /// The running hub; empty outside a fight scene.
  static Ref<GameHub> current;

  /// Below this world height, in world units, a rider has fallen out of the arena.
  static constexpr float kFallHeight = -5;

  std::vector<Color> rankColors;
  States State = States::draw;
  SaveGame loadedData;
  PairPlayerEnemy currEnemy;
  bool dataLoaded = false;
  OnDataLoaded onDataLoaded;
  int coins = 0;
  // The scene's parts, found by the hub before the first frame. Named here so leaves can hold
  // them; a leaf reaches into one only through its own layer's headers.
  Ref<Draw> drawSystem;
  Ref<LevelManager> levelManager;
  Ref<UpgradeManager> upgradeManager;
  Ref<PerspectiveSwitcher> perspectiveSwitcher;
  Ref<MultipleTargetCamera> multiCamera;
  Ref<UIManager> uiManager;
  // The fight's scene-level effects, each emitted where a leaf asks: sparks where a lance
  // strikes, debris where a part breaks, a glint where a coin is taken. Visual only, on their
  // own random streams.
  Ref<ParticleSystem> hitEffect;
  Ref<ParticleSystem> breakEffect;
  Ref<ParticleSystem> coinEffect;

  int Coins() const { return coins; }
  /// Shows, stores, logs and saves a new coin count.
  virtual void Coins(int value) = 0;
  /// Coins = Coins + amount, held at the largest count rather than wrapping.
  virtual void AddCoins(int amount) = 0;
  virtual void Win() = 0;
  virtual void Lose() = 0;
  virtual void SetExtraCoins(int multiplier) = 0;
  virtual void AllowFight() = 0;
  virtual void HideDrawTutor() = 0;
  virtual void Restart() = 0;
  /// True once when this frame's press began on a control.
  virtual bool isUIClicked() = 0;
  /// Saves the game; with an opponent (always currEnemy itself) it is kept for the next fight.
  virtual void Save(const PairPlayerEnemy* enemyData) = 0;

  /// The upgrade levels and factors, or none without an upgrade manager in the scene.
  virtual std::optional<UpgradeState> upgrades() const = 0;
  /// One upgrade level of the running hub (`&UpgradeState::lvlSpeed`, say); 1, the first level,
  /// without a hub or an upgrade manager.
  static int upgradeLevel(int UpgradeState::*level);
  /// This fight's carts, or null before they are placed.
  virtual Cart* playerCart() const = 0;
  virtual Cart* enemyCart() const = 0;
  /// The coin a broken piece drops, or null when the scene has none.
  virtual const GameObject* coinTemplate() const = 0;
};

}  // namespace ink
