#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "game_output.h"
#include "support/temp_dir.h"

namespace ink {
namespace {

// The saved game's record in a data folder's store.
std::string savedGame(const test::TempDir& d, const char* folder) {
  const std::string store = d.read(std::string(folder) + "/store.json");
  const size_t at = store.find("\"MySettings\"");
  return at == std::string::npos ? "" : store.substr(at, store.find('}', at) - at);
}

std::vector<std::string> lines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);)
    out.push_back(l);
  return out;
}

TEST(Bot, PlaysFightsThroughInputAndSumsThemUp) {
  test::TempDir d;
  const std::string dir = d.path().string();
  const auto [code, out] = test::gameOutput("--headless --bot 3 --seed 7 --data-dir " + dir +
                                            "/bot --bot-record " + dir + "/rec");
  ASSERT_EQ(code, 0) << out;
  std::smatch m;
  const std::regex line(
      "fights 3, won (\\d+), lost (\\d+), unfinished (\\d+), median [0-9.]+ s, ground (\\d+), "
      "strike (\\d+), fall (\\d+), speed \\d+\xC3\x97 real time\n"
      "styles plank (\\d)/(\\d), frame (\\d)/(\\d), wedge (\\d)/(\\d), tower (\\d)/(\\d), "
      "spear (\\d)/(\\d), scribble (\\d)/(\\d); bosses (\\d)/(\\d); p95 [0-9]+\\.[0-9] s\n");
  ASSERT_TRUE(std::regex_match(out, m, line)) << out;
  auto n = [&](int i) { return std::stoi(m[i].str()); };
  EXPECT_EQ(n(1) + n(2) + n(3), 3);
  EXPECT_EQ(n(4) + n(5) + n(6), n(1) + n(2)) << "every finished fight has one ending";
  int won = 0, drawn = 0;
  for (int style = 0; style < 6; ++style) {
    EXPECT_LE(n(7 + 2 * style), n(8 + 2 * style)) << out;
    won += n(7 + 2 * style);
    drawn += n(8 + 2 * style);
  }
  EXPECT_EQ(drawn, 3) << "each fight is drawn in one style: " << out;
  EXPECT_EQ(won, n(1)) << out;
  EXPECT_LE(n(19), n(20)) << out;
  EXPECT_NE(savedGame(d, "bot").find("\\\"gamesPlayed\\\":"), std::string::npos);

  // Each record is the one before it, its quit line left out, and what came since.
  for (int k = 1; k < 3; ++k) {
    std::vector<std::string> earlier = lines(dir + "/rec/fight_" + std::to_string(k) + ".jsonl");
    const std::vector<std::string> later =
        lines(dir + "/rec/fight_" + std::to_string(k + 1) + ".jsonl");
    ASSERT_FALSE(earlier.empty());
    EXPECT_NE(earlier.back().find("\"quit\":true"), std::string::npos);
    earlier.pop_back();
    ASSERT_GT(later.size(), earlier.size() + 1);
    EXPECT_TRUE(std::equal(earlier.begin(), earlier.end(), later.begin())) << "fight " << k;
  }

  // The last fight's record, played with the same seed on a fresh folder, ends the same way.
  const auto [replayCode, replayOut] = test::gameOutput(
      "--headless --seed 7 --script " + dir + "/rec/fight_3.jsonl --data-dir " + dir + "/replay");
  ASSERT_EQ(replayCode, 0) << replayOut;
  EXPECT_EQ(savedGame(d, "replay"), savedGame(d, "bot"));
}

// The lines of a data folder's log that fights' ends and saves write, in order.
std::vector<std::string> endings(const test::TempDir& d, const std::string& folder) {
  std::vector<std::string> out;
  for (const std::string& l : lines((d.path() / folder / "engine.log").string()))
    if (l.find("WIN!") != std::string::npos || l.find("LOSE!") != std::string::npos ||
        l.find("gamesPlayed: ") != std::string::npos)
      out.push_back(l.substr(l.find(' ') + 1));  // after the time stamp
  return out;
}

struct StyleCase {
  const char* draw;
  const char* drive;
};

class BotStyle : public ::testing::TestWithParam<StyleCase> {};

// Each style's fights, recorded and played again from a fresh folder with the same seed, end
// the same way: the bot's choices come from the seed and the game alone.
TEST_P(BotStyle, RecordedFightsPlayAgainIdentically) {
  const StyleCase& c = GetParam();
  test::TempDir d;
  const std::string dir = d.path().string();
  const auto [code, out] = test::gameOutput(
      "--headless --bot 2 --seed 11 --bot-draw " + std::string(c.draw) + " --bot-drive " + c.drive +
      " --data-dir " + dir + "/bot --bot-record " + dir + "/rec");
  ASSERT_EQ(code, 0) << out;
  // Both fights were drawn in that style.
  if (std::string(c.draw) != "mixed") {
    EXPECT_TRUE(std::regex_search(out, std::regex(std::string(c.draw) + " [0-2]/2[,;]"))) << out;
  }
  const auto [replayCode, replayOut] = test::gameOutput(
      "--headless --seed 11 --script " + dir + "/rec/fight_2.jsonl --data-dir " + dir + "/replay");
  ASSERT_EQ(replayCode, 0) << replayOut;
  EXPECT_EQ(savedGame(d, "replay"), savedGame(d, "bot"));
  const std::vector<std::string> played = endings(d, "bot");
  EXPECT_GE(played.size(), 1u);
  EXPECT_EQ(endings(d, "replay"), played);
}

INSTANTIATE_TEST_SUITE_P(EachShape, BotStyle,
                         ::testing::Values(StyleCase{"plank", "hold"}, StyleCase{"frame", "swipe"},
                                           StyleCase{"wedge", "hold"}, StyleCase{"tower", "swipe"},
                                           StyleCase{"spear", "hold"},
                                           StyleCase{"scribble", "swipe"},
                                           StyleCase{"mixed", "mixed"}),
                         [](const auto& info) { return std::string(info.param.draw); });

// Counts of each control clicked in a record.
std::map<std::string, int> clicks(const std::string& file) {
  std::map<std::string, int> out;
  const std::regex click("\"click\":\"([A-Za-z_]+)\"");
  for (const std::string& l : lines(file))
    if (std::smatch m; std::regex_search(l, m, click)) ++out[m[1].str()];
  return out;
}

// Between fights the bot does what casual players do: buys upgrades with the coins it has,
// watches the triple-coins video about half the time and now and then the rewarded restart.
TEST(Bot, PlaysOnAsACasualPlayer) {
  test::TempDir d;
  const std::string dir = d.path().string();
  const auto [code, out] = test::gameOutput("--headless --bot 30 --seed 7 --data-dir " + dir +
                                            "/bot --bot-record " + dir + "/rec");
  ASSERT_EQ(code, 0) << out;
  std::map<std::string, int> n = clicks(dir + "/rec/fight_30.jsonl");
  EXPECT_GE(n["btnInk"] + n["btnSpeed"] + n["btnHealth"] + n["btnOffline"], 3) << out;
  // Upgrades are paid in coins: the only videos are those of the win and lose screens.
  for (const std::string& l : lines(dir + "/bot/publisher.jsonl"))
    if (l.find("\"video\":true") != std::string::npos) {
      EXPECT_TRUE(l.find("level_win_mfzs") != std::string::npos ||
                  l.find("level_fail_mfzs") != std::string::npos)
          << l;
    }
  // The offer is taken or declined (no thanks) on each win screen that makes it.
  const int offers = n["win_tripleCoinBtn"] + n["win_noThanksBtn"];
  EXPECT_GE(offers, 8);
  EXPECT_GE(n["win_tripleCoinBtn"] * 4, offers);
  EXPECT_LE(n["win_tripleCoinBtn"] * 4, offers * 3);
  EXPECT_GE(n["over_rewardedRestartBtn"] + n["over_centeredRewardedRestartBtn"], 1);
  EXPECT_GE(n["over_restartBtn"] + n["over_centeredRestartBtn"], 1);
}

// Two hours after a run the offline earnings wait in a popup over the drawing screen: the bot
// takes them and plays on (a frame cap ends the run should it not).
TEST(Bot, TakesTheOfflineEarningsAndPlaysOn) {
  test::TempDir d;
  const std::string data = " --data-dir " + d.path().string() + "/bot";
  const auto [firstCode, firstOut] =
      test::gameOutput("--headless --bot 1 --seed 7 --now 2026-12-22T08:00:00" + data);
  ASSERT_EQ(firstCode, 0) << firstOut;
  const auto [code, out] = test::gameOutput(
      "--headless --bot 2 --seed 7 --frames 20000 --now 2026-12-22T10:05:00" + data);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out.rfind("fights 2, ", 0), 0u) << out;
  const std::string log = d.read("bot/engine.log");
  EXPECT_NE(log.find("offline earnings: offer 20\n"), std::string::npos) << "4 half hours away";
}

}  // namespace
}  // namespace ink
