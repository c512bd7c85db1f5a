/*
 * Checks chooseOpponent() by itself, without a scene: each row of a table gives the wins, the kept
 * opponent and the lists, together with the choice that must follow. A row also names the bounds
 * of the draws it expects, and the loop repeats those draws with a second generator of the same
 * seed to fill in the expected numbers and names. One more draw from both generators then shows
 * whether the choice made exactly these draws. Rows that expect a fault are compared only in their
 * draws, messages and kind.
 */
#include "levels/opponent_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/base/random.h"

namespace ink {
namespace {

using Kind = OpponentChoice::Kind;

// Every list has its own length, so a draw made from the wrong list or out of order shows.
constexpr int A = 2;                           // ordinary arenas
constexpr int P = 3;                           // blueprints
constexpr int B = 4;                           // bosses
constexpr int T = OpponentChoice::kTemplates;  // opponent templates
constexpr int N = 12;                          // ordinary names
constexpr int F = OpponentChoice::kFlags;      // flags
// Twelve flags, so that a row can have scripted pairs left at 9 wins, where a boss fight falls
// due. A row takes its first `pairs` entries, so that number must not exceed 12.
const std::vector<int> kPairFlags = {3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4};
// Bosses 0 to 2 fight in boss arenas 2 to 0; boss 3 has no Boss component.
const std::vector<std::optional<int>> kBossArenaIDs = {2, 1, 0, std::nullopt};

/// An expected number: a constant, or the value of the draw numbered `draw`.
struct Num {
  constexpr Num(int v) : value(v) {}  // implicit: rows read better with plain numbers
  int value = 0;
  int draw = -1;
  // at() throws when a row refers to a draw that it does not list, so a mistake in the table
  // cannot read a stray value.
  int of(const std::vector<int>& drawn) const {
    return draw < 0 ? value : drawn.at(static_cast<size_t>(draw));
  }
};
// Refers to a position in Row::draws, counted from 0: with the draws {A, P, T}, D(2) is the value
// drawn below T.
Num D(int i) {
  Num n(0);
  n.draw = i;
  return n;
}
/// A name in which "{i}" stands for the value of draw i.
std::string nameOf(const std::string& pattern, const std::vector<int>& drawn) {
  // With the drawn values {1, 2, 40, 7, 0}, "n{3}" becomes "n7". The index is read as a single
  // digit and three characters are skipped for "{3}", so a pattern can hold one placeholder with
  // an index from 0 to 9.
  const size_t open = pattern.find('{');
  if (open == std::string::npos) return pattern;
  const int i = pattern[open + 1] - '0';
  return pattern.substr(0, open) + std::to_string(drawn.at(static_cast<size_t>(i))) +
         pattern.substr(open + 3);
}

// The default flag 2 is within the accepted range of -1 to 4, so an opponent built without a flag
// can be dropped only because of its indexes.
PairPlayerEnemy kept(int playerIndex, int enemyIndex, int flag = 2) {
  PairPlayerEnemy k;
  k.playerIndex = playerIndex;
  k.enemyIndex = enemyIndex;
  k.enemyName = "Kept";
  k.flag = flag;
  return k;
}

// Rows use designated initialisers, which must follow the order of the fields here. A field left
// out keeps its default, so a row spells out just what matters to it.
struct Row {
  const char* what;
  int wins;
  std::optional<PairPlayerEnemy> kept = std::nullopt;
  /// The bounds of the draws the choice must make, in order.
  std::vector<int> draws = {};
  Kind kind = Kind::drawn;
  Num arena = 0;
  bool bossArena = false;
  Num player = 0, enemy = 0;
  std::string name = "";
  Num flag = 0;
  std::string keptDropped = "";
  // A text here ends the comparison early: arena, indexes, name and flag are not looked at when a
  // fault is expected.
  std::string fault = "";
  int pairs = 2;
  // Left unset, the row uses kBossArenaIDs. An empty list is something else: it stands for a scene
  // without bosses.
  std::optional<std::vector<std::optional<int>>> bossArenaIDs = std::nullopt;
};

// A drawn fight with nothing kept: everything comes from the stream.
Row drawnFight(const char* what, int wins, std::optional<PairPlayerEnemy> k = std::nullopt,
               std::string dropped = "", int pairs = 2) {
  // The draws come in the order arena, blueprint, template, name, flag, so D(0) to D(4) and "{3}"
  // refer to these places. An opponent passed as `k` must be one that gets dropped, since the row
  // expects a fight as if none had been kept.
  return {.what = what,
          .wins = wins,
          .kept = std::move(k),
          .draws = {A, P, T, N, F},
          .arena = D(0),
          .player = D(1),
          .enemy = D(2),
          .name = "n{3}",
          .flag = D(4),
          .keptDropped = std::move(dropped),
          .pairs = pairs};
}

// Every tenth fight is a boss fight, and (wins + 1) / 10 counts the bosses from 1: 9 wins give
// boss 0, 19 boss 1 and 39 boss 3. At 49 wins the fifth boss is past the list of four, so the boss
// is drawn.
TEST(OpponentChoice, FollowsTheFightsAndDrawsInOrder) {
  // What a kept index may be depends on the fight. In an ordinary fight enemyIndex is a template
  // up to 233, and a negative index means that it is drawn. In a boss fight enemyIndex is a boss
  // from 0 to 3 and -1 drops the opponent, while a playerIndex of -1 still leaves just the
  // blueprint open. A scripted fight looks at neither.
  const Row rows[] = {
      {.what = "first scripted fight",
       .wins = 0,
       .draws = {A},
       .kind = Kind::scripted,
       .arena = D(0),
       .name = "n0",
       .flag = 3},
      {.what = "a scripted fight leaves even an unusable kept opponent alone",
       .wins = 1,
       .kept = kept(7, 999, 9),
       .draws = {A},
       .kind = Kind::scripted,
       .arena = D(0),
       .player = 1,
       .enemy = 1,
       .name = "n1",
       .flag = 4},
      {.what = "the last of twelve scripted fights",
       .wins = 11,
       .draws = {A},
       .kind = Kind::scripted,
       .arena = D(0),
       .player = 11,
       .enemy = 11,
       .name = "n11",
       .flag = 4,
       .pairs = 12},
      drawnFight("the first fight after the scripted ones", 2),
      drawnFight("no scripted fights: drawn from the first", 0, std::nullopt, "", 0),
      drawnFight("10 wins is an ordinary fight again", 10),
      drawnFight("a negative win count is no scripted fight", -1),
      {.what = "boss 0 at 9 wins, in its own arena",
       .wins = 9,
       .draws = {A, P},
       .kind = Kind::boss,
       .arena = 2,
       .bossArena = true,
       .player = D(1),
       .name = "b0",
       .flag = -1},
      {.what = "boss 1 at 19 wins",
       .wins = 19,
       .draws = {A, P},
       .kind = Kind::boss,
       .arena = 1,
       .bossArena = true,
       .player = D(1),
       .enemy = 1,
       .name = "b1",
       .flag = -1},
      {.what = "a boss fight comes before a scripted one",
       .wins = 9,
       .draws = {A, P},
       .kind = Kind::boss,
       .arena = 2,
       .bossArena = true,
       .player = D(1),
       .name = "b0",
       .flag = -1,
       .pairs = 12},
      {.what = "a boss without a Boss component fights in the drawn arena",
       .wins = 39,
       .draws = {A, P},
       .kind = Kind::boss,
       .arena = D(0),
       .player = D(1),
       .enemy = 3,
       .name = "b3",
       .flag = -1},
      {.what = "past the last boss the boss is drawn",
       .wins = 49,
       .draws = {A, P, B},
       .kind = Kind::boss,
       .arena = 1,
       .bossArena = true,
       .player = D(1),
       .enemy = D(2),
       .name = "b{2}",
       .flag = -1,
       .bossArenaIDs = std::vector<std::optional<int>>{1, 1, 1, 1}},
      {.what = "a boss fight takes the kept blueprint and boss, drawing them all the same",
       .wins = 49,
       .kept = kept(2, 1),
       .draws = {A, P, B},
       .kind = Kind::boss,
       .arena = 1,
       .bossArena = true,
       .player = 2,
       .enemy = 1,
       .name = "b1",
       .flag = -1},
      {.what = "a boss fight draws the blueprint a kept -1 leaves open",
       .wins = 9,
       .kept = kept(-1, 2),
       .draws = {A, P},
       .kind = Kind::boss,
       .arena = 0,
       .bossArena = true,
       .player = D(1),
       .enemy = 2,
       .name = "b2",
       .flag = -1},
      {.what = "a boss fight drops a kept boss of -1",
       .wins = 9,
       .kept = kept(0, -1),
       .draws = {A, P},
       .kind = Kind::boss,
       .arena = 2,
       .bossArena = true,
       .player = D(1),
       .name = "b0",
       .flag = -1,
       .keptDropped = "enemyIndex -1 is out of range (0 to 3)"},
      {.what = "a boss fight drops a kept blueprint past the last",
       .wins = 9,
       .kept = kept(3, 0),
       .draws = {A, P},
       .kind = Kind::boss,
       .arena = 2,
       .bossArena = true,
       .player = D(1),
       .name = "b0",
       .flag = -1,
       .keptDropped = "playerIndex 3 is out of range (-1 to 2)"},
      {.what = "a kept opponent is fought again",
       .wins = 5,
       .kept = kept(1, 17, 2),
       .draws = {A},
       .arena = D(0),
       .player = 1,
       .enemy = 17,
       .name = "Kept",
       .flag = 2},
      {.what = "negative kept indexes are drawn, the name and flag kept",
       .wins = 5,
       .kept = kept(-2, -1, -1),
       .draws = {A, P, T},
       .arena = D(0),
       .player = D(1),
       .enemy = D(2),
       .name = "Kept",
       .flag = -1},
      drawnFight("a kept template past the last", 5, kept(0, 234),
                 "enemyIndex 234 is out of range (0 to 233)"),
      drawnFight("a kept blueprint past the last", 5, kept(3, 0),
                 "playerIndex 3 is out of range (0 to 2)"),
      drawnFight("a kept flag past the last", 5, kept(0, 0, 5), "flag 5 is out of range (-1 to 4)"),
      drawnFight("a kept flag below none", 5, kept(0, 0, -2), "flag -2 is out of range (-1 to 4)"),
      {.what = "a boss fight with no bosses",
       .wins = 9,
       .kept = kept(0, 0),
       .draws = {A, P},
       .kind = Kind::boss,
       .keptDropped = "enemyIndex 0 is out of range (0 to -1)",
       .fault = "a boss fight at 9 wins, but the scene gives no bosses",
       .bossArenaIDs = std::vector<std::optional<int>>{}},
      {.what = "a boss arena past the last",
       .wins = 9,
       .draws = {A, P},
       .kind = Kind::boss,
       .fault = "boss 0's arenaID 3 is out of range (0 to 2)",
       .bossArenaIDs = std::vector<std::optional<int>>{3, 1, 0, 0}},
      {.what = "a negative boss arena",
       .wins = 19,
       .draws = {A, P},
       .kind = Kind::boss,
       .fault = "boss 1's arenaID -1 is out of range (0 to 2)",
       .bossArenaIDs = std::vector<std::optional<int>>{0, -1, 0, 0}},
  };
  for (const Row& row : rows) {
    OpponentChoiceInput in;
    in.gamesWin = row.wins;
    in.kept = row.kept;
    in.arenas = A;
    in.blueprints = P;
    in.bossArenas = 3;
    // The number of flags is also the number of scripted fights: with two of them, 2 wins is the
    // first fight that is drawn.
    in.pairFlags.assign(kPairFlags.begin(), kPairFlags.begin() + row.pairs);
    in.bossArenaIDs = row.bossArenaIDs.value_or(kBossArenaIDs);
    for (int i = 0; i < N; ++i)
      in.names.push_back("n" + std::to_string(i));
    // One name for each boss in the row's own list, so the number after "b" is the boss's index.
    for (size_t i = 0; i < in.bossArenaIDs.size(); ++i)
      in.bossNames.push_back("b" + std::to_string(i));
    for (uint64_t seed : {3u, 11u, 29u}) {
      SCOPED_TRACE(std::string(row.what) + ", seed " + std::to_string(seed));
      Random random(seed);
      // The same input serves all three seeds, so the generator is the only thing that may make
      // the results differ.
      const OpponentChoice c = chooseOpponent(in, random);

      // Starts from the same seed and makes the row's draws in their order, which gives the values
      // the choice must have seen.
      Random replay(seed);
      std::vector<int> drawn;
      for (int bound : row.draws)
        drawn.push_back(replay.range(0, bound));
      // The wide bound makes it very unlikely that two generators at different places in the
      // sequence give the same number by chance.
      EXPECT_EQ(random.range(0, 1 << 30), replay.range(0, 1 << 30)) << "other draws made";
      // These three hold even when there is a fault: with no bosses the kept opponent is dropped
      // with its note and the fault is reported as well.
      EXPECT_EQ(c.keptDropped, row.keptDropped);
      EXPECT_EQ(c.fault, row.fault);
      EXPECT_EQ(c.kind, row.kind);
      if (!row.fault.empty()) continue;
      EXPECT_EQ(c.arena, row.arena.of(drawn));
      EXPECT_EQ(c.bossArena, row.bossArena);
      EXPECT_EQ(c.playerIndex, row.player.of(drawn));
      EXPECT_EQ(c.enemyIndex, row.enemy.of(drawn));
      EXPECT_EQ(c.enemyName, nameOf(row.name, drawn));
      EXPECT_EQ(c.flag, row.flag.of(drawn));
    }
  }
}

}  // namespace
}  // namespace ink
