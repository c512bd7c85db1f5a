/*
 * Turns the win count, the scene's sizes and the save's kept opponent into one fight.
 * chooseOpponent settles the kind of fight, discards a kept opponent that does not fit, draws the
 * arena, then lets the chooser for that kind fill in the rest. Bad indexes come back as text in
 * keptDropped or fault, while a name list that is too short throws from at().
 */
#include "levels/opponent_choice.h"

#include "engine/base/random.h"

namespace ink {
namespace {

int count(const auto& list) {
  return static_cast<int>(list.size());
}

std::string outOfRange(const char* field, int value, int lowest, int highest) {
  return std::string(field) + " " + std::to_string(value) + " is out of range (" +
         std::to_string(lowest) + " to " + std::to_string(highest) + ")";
}

// What makes the kept opponent unusable for this fight, naming the value; empty when it fits.
// In an ordinary fight a negative index means "draw one"; a boss fight takes the boss index as
// it stands, and a blueprint of -1 as "draw one".
std::string keptOutOfRange(const OpponentChoiceInput& in, const PairPlayerEnemy& kept,
                           bool bossFight) {
  // Ordinary fights let any negative through, since chooseDrawn draws in its place. In a boss
  // fight negatives meet the range too, so -1 passes for playerIndex but not for enemyIndex.
  const auto outside = [bossFight](const char* field, int value, int lowest, int highest) {
    if ((value < 0 && !bossFight) || (value >= lowest && value <= highest)) return std::string();
    return outOfRange(field, value, lowest, highest);
  };
  if (bossFight) {
    std::string why = outside("playerIndex", kept.playerIndex, -1, in.blueprints - 1);
    if (why.empty()) why = outside("enemyIndex", kept.enemyIndex, 0, count(in.bossArenaIDs) - 1);
    return why;
  }
  std::string why = outside("playerIndex", kept.playerIndex, 0, in.blueprints - 1);
  if (why.empty()) why = outside("enemyIndex", kept.enemyIndex, 0, OpponentChoice::kTemplates - 1);
  // Tested directly because the helper would let -2 through in an ordinary fight, where -1 is the
  // lowest valid flag.
  if (why.empty() && (kept.flag < -1 || kept.flag >= OpponentChoice::kFlags))
    why = outOfRange("flag", kept.flag, -1, OpponentChoice::kFlags - 1);
  return why;
}

void chooseBoss(const OpponentChoiceInput& in, const PairPlayerEnemy* kept, Random& random,
                OpponentChoice& c) {
  const int w = in.gamesWin;
  const int bosses = count(in.bossArenaIDs);
  c.kind = OpponentChoice::Kind::boss;
  // Drawn even when the kept blueprint replaces it, so the stream advances equally either way.
  c.playerIndex = random.range(0, in.blueprints);
  if (kept && kept->playerIndex != -1) c.playerIndex = kept->playerIndex;
  // Has to precede the boss draw and the name lookup, which need at least one boss.
  if (bosses == 0) {
    c.fault = "a boss fight at " + std::to_string(w) + " wins, but the scene gives no bosses";
    return;
  }
  const int k = (w + 1) / 10;
  // Bosses come in order, then at random: with three bosses, 9 wins give k = 1 and boss 0, 29 wins
  // give boss 2, and 39 wins give k = 4, so one of 0 to 2 is drawn.
  c.enemyIndex = k <= bosses ? k - 1 : random.range(0, bosses);
  if (kept && kept->enemyIndex != -1) c.enemyIndex = kept->enemyIndex;
  c.enemyName = in.bossNames.at(static_cast<size_t>(c.enemyIndex));
  c.flag = -1;
  // A boss without an arenaID stays in the ordinary arena that chooseOpponent drew.
  if (const std::optional<int> id = in.bossArenaIDs[static_cast<size_t>(c.enemyIndex)]) {
    // A boss template's arena past the list names itself rather than ending in a range check.
    if (*id < 0 || *id >= in.bossArenas) {
      c.fault = "boss " + std::to_string(c.enemyIndex) + "'s " +
                outOfRange("arenaID", *id, 0, in.bossArenas - 1);
      return;
    }
    c.arena = *id;
    c.bossArena = true;
  }
}

void chooseScripted(const OpponentChoiceInput& in, OpponentChoice& c) {
  const int w = in.gamesWin;
  c.kind = OpponentChoice::Kind::scripted;
  c.playerIndex = w;
  c.enemyIndex = w;
  c.enemyName = in.names.at(static_cast<size_t>(w));
  // This index is unchecked: chooseOpponent comes here only while w is at least 0 and below the
  // number of pairs.
  c.flag = in.pairFlags[static_cast<size_t>(w)];
}

void chooseDrawn(const OpponentChoiceInput& in, const PairPlayerEnemy* kept, Random& random,
                 OpponentChoice& c) {
  c.kind = OpponentChoice::Kind::drawn;
  if (kept) {
    // A kept pair of -1 and 57 draws a blueprint but keeps template 57.
    c.playerIndex = kept->playerIndex < 0 ? random.range(0, in.blueprints) : kept->playerIndex;
    c.enemyIndex =
        kept->enemyIndex < 0 ? random.range(0, OpponentChoice::kTemplates) : kept->enemyIndex;
    c.enemyName = kept->enemyName;
    c.flag = kept->flag;
    return;
  }
  c.playerIndex = random.range(0, in.blueprints);
  c.enemyIndex = random.range(0, OpponentChoice::kTemplates);
  c.enemyName = in.names.at(static_cast<size_t>(random.range(0, count(in.names))));
  c.flag = random.range(0, OpponentChoice::kFlags);
}

}  // namespace

OpponentChoice chooseOpponent(const OpponentChoiceInput& in, Random& random) {
  const int w = in.gamesWin;
  const bool bossFight = SaveGame::isBossFight(w);
  const bool scripted = !bossFight && w >= 0 && w < count(in.pairFlags);
  OpponentChoice c;
  // Points into the input rather than at a copy, and is null in a scripted fight, which therefore
  // never reports a dropped opponent.
  const PairPlayerEnemy* kept = in.kept && !scripted ? &*in.kept : nullptr;
  // A hand-edited or stale save must not stop every later start: fight someone new instead.
  if (kept) {
    c.keptDropped = keptOutOfRange(in, *kept, bossFight);
    if (!c.keptDropped.empty()) kept = nullptr;
  }
  c.arena = random.range(0, in.arenas);
  if (bossFight)
    chooseBoss(in, kept, random, c);
  else if (scripted)
    chooseScripted(in, c);
  else
    chooseDrawn(in, kept, random, c);
  return c;
}

}  // namespace ink
