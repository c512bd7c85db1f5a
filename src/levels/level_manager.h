#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "game/save_game.h"
#include "levels/opponent_choice.h"
#include "vehicle/cart.h"

namespace ink {

/// Sets up every fight: picks the arena, places the player's blueprint cart and the opponent,
/// names the opponent, records the choice for a restart and builds the opponent's still
/// preview. At the fight start it sets both carts loose.
class LevelManager : public ComponentT<LevelManager> {
 public:
  static constexpr const char* kTypeName = "LevelManager";
  static void describe(Fields<LevelManager>& f);

  /// Opponent templates "Prefabs/Enemies/EnemyCart_0" to "_233".
  static constexpr int kEnemyTemplates = OpponentChoice::kTemplates;
  static constexpr const char* kEnemyTemplatePrefix = "Prefabs/Enemies/EnemyCart_";
  /// Flag pictures of ordinary opponents, 0 to kFlags - 1; a boss shows none (-1).
  static constexpr int kFlags = OpponentChoice::kFlags;
  /// World positions, in world units, where the two carts are placed.
  static constexpr Vec3 kPlayerStart{-2, 0, 0};
  static constexpr Vec3 kEnemyStart{17, 0, 1};
  /// World height, in world units, the drawing decoration slides up to at the fight start.
  static constexpr float kDecorOutY = 55;

  Ref<GameObject> editorDecor;
  /// Holds the preview: children "EnemyCart", "EnemyCartTop", "Loading", "OpponentName".
  Ref<GameObject> enemyThumb;
  std::vector<Ref<GameObject>> arenas;
  std::vector<Ref<GameObject>> bossArenas;
  Ref<GameObject> arena;
  /// Templates of the player's cart.
  std::vector<Ref<Cart>> blueprints;
  /// Boss templates in boss order, each with a Boss component.
  std::vector<Ref<Cart>> bosses;
  /// Scripted opening fights: entry i is fought at i wins (player, enemy and flag used).
  std::vector<PairPlayerEnemy> predefinedPairs;
  std::shared_ptr<Material> enemyMaterial;
  Ref<GameObject> coin;
  Ref<GameObject> RVCannon;
  Ref<Cart> player;
  Ref<Cart> enemy;
  std::vector<std::string> nameList;
  std::vector<std::string> bossNameList;

  /// Splits the "names" text at every line feed: the last bossCount lines name the bosses,
  /// the lines before them the ordinary opponents.
  static void splitNames(std::string_view text, size_t bossCount, std::vector<std::string>& names,
                         std::vector<std::string>& bossNames);

  void Init();
  void OnStartFight();
  /// Offers the rewarded video that mounts the cannon on the player's cart.
  void AddCannonRV();

  /// Height above the seat, in world units, at which the cannon is mounted.
  static constexpr float kCannonLift = 2;

 protected:
  void awake() override;

 private:
  /// Logs an error and answers false when the scene gives no blueprints or no arenas.
  bool fightListsGiven() const;
  /// The opponent for the fight after `saved`; drops an unusable kept opponent from it, saying
  /// why, and throws ResourceError when the scene cannot stage the fight.
  OpponentChoice choose(SaveGame& saved);
  OpponentChoiceInput choiceInput(const SaveGame& saved) const;
  /// Copies the chosen carts' templates to their start positions as `player` and `enemy`.
  void copyCarts(const OpponentChoice& choice);
  /// Shows the chosen arena and the opponent's name, and turns the opponent to face the player.
  void place(const OpponentChoice& choice);
  PairPlayerEnemy chosenPair(const OpponentChoice& choice) const;
  /// Hands the carts to the drawing and the camera, and hides the opponent until the fight.
  void wireFight();
  void buildPreview(const std::string& name);
  void scaleEnemy(GameObject& thumb);
  void AddCannon(bool rvWatched);
};

}  // namespace ink
