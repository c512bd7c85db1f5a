#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/save_game.h"

namespace ink {

class Random;

/// What the choice of the next opponent reads: the saved game's values and the sizes and
/// numbers of the scene's lists. The scene gives at least one arena and one blueprint.
struct OpponentChoiceInput {
  /// Fights won so far.
  int gamesWin = 0;
  /// The opponent the save keeps for a restart; only its indexes, name and flag are read.
  std::optional<PairPlayerEnemy> kept;
  /// How many ordinary arenas, blueprints and boss arenas the scene gives.
  int arenas = 1;
  int blueprints = 1;
  int bossArenas = 0;
  /// Per scripted fight, in order: the flag its pair shows.
  std::vector<int> pairFlags;
  /// Per boss, in boss order: the arenaID of its Boss component, none when it has none.
  std::vector<std::optional<int>> bossArenaIDs;
  /// Ordinary opponents' names: at least one, and one per scripted fight.
  std::vector<std::string> names;
  /// One name per boss, in boss order.
  std::vector<std::string> bossNames;
};

/// Who the next fight is against, where, and what the save's kept opponent came to.
struct OpponentChoice {
  /// Opponent templates are numbered 0 to kTemplates - 1.
  static constexpr int kTemplates = 234;
  /// Flag pictures of ordinary opponents, 0 to kFlags - 1; a boss shows none (-1).
  static constexpr int kFlags = 5;

  enum class Kind {
    scripted,  ///< one of the scripted opening pairs
    boss,      ///< every tenth fight
    drawn,     ///< an opponent template, drawn or kept from the save
  };
  Kind kind = Kind::drawn;
  /// Index into the ordinary arenas, or into the boss arenas when `bossArena`.
  int arena = 0;
  bool bossArena = false;
  /// Blueprint index; for a scripted fight the pair's index.
  int playerIndex = 0;
  /// The pair's index, the boss's index or the opponent template's number.
  int enemyIndex = 0;
  std::string enemyName;
  /// Flag picture, -1 for none.
  int flag = 0;
  /// Why the kept opponent was unusable and left out, naming the value; empty otherwise.
  std::string keptDropped;
  /// What in the scene stops this fight being set up; empty when nothing does.
  std::string fault;
};

/// Chooses the next opponent. Every tenth fight is a boss fight, the fights before it the
/// scripted ones while they last, the rest drawn. Draws from `random` in this order: the
/// ordinary arena; in a boss fight the blueprint and, past the last boss, the boss, even where
/// the kept opponent gives them; in a drawn fight the blueprint, template, name and flag, those
/// a kept opponent gives excepted. A scripted fight never reads the kept opponent.
OpponentChoice chooseOpponent(const OpponentChoiceInput& in, Random& random);

}  // namespace ink
