#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace ink {
namespace {

// Runs the real executable, the standard output and the exit code.
std::pair<int, std::string> inkcart(const std::string& args) {
  std::string out;
  FILE* p = ::popen((std::string(INKCART_EXE) + " " + args + " 2>/dev/null").c_str(), "r");
  if (!p) return {-1, out};
  char buf[512];
  while (std::fgets(buf, sizeof buf, p))
    out += buf;
  const int status = ::pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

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
  const auto [code, out] = inkcart("--headless --bot 3 --seed 7 --data-dir " + dir +
                                   "/bot --bot-record " + dir + "/rec");
  ASSERT_EQ(code, 0) << out;
  std::smatch m;
  const std::regex line(
      "fights 3, won (\\d+), lost (\\d+), unfinished (\\d+), median [0-9.]+ s, ground (\\d+), "
      "strike (\\d+), fall (\\d+), speed \\d+\xC3\x97 real time\n");
  ASSERT_TRUE(std::regex_match(out, m, line)) << out;
  auto n = [&](int i) { return std::stoi(m[i].str()); };
  EXPECT_EQ(n(1) + n(2) + n(3), 3);
  EXPECT_EQ(n(4) + n(5) + n(6), n(1) + n(2)) << "every finished fight has one ending";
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
  const auto [replayCode, replayOut] = inkcart("--headless --seed 7 --script " + dir +
                                               "/rec/fight_3.jsonl --data-dir " + dir + "/replay");
  ASSERT_EQ(replayCode, 0) << replayOut;
  EXPECT_EQ(savedGame(d, "replay"), savedGame(d, "bot"));
}

// Two hours after a run the offline earnings wait in a popup over the drawing screen: the bot
// takes them and plays on (a frame cap ends the run should it not).
TEST(Bot, TakesTheOfflineEarningsAndPlaysOn) {
  test::TempDir d;
  const std::string data = " --data-dir " + d.path().string() + "/bot";
  const auto [firstCode, firstOut] =
      inkcart("--headless --bot 1 --seed 7 --now 2026-12-22T08:00:00" + data);
  ASSERT_EQ(firstCode, 0) << firstOut;
  const auto [code, out] =
      inkcart("--headless --bot 2 --seed 7 --frames 20000 --now 2026-12-22T10:05:00" + data);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out.rfind("fights 2, ", 0), 0u) << out;
  const std::string log = d.read("bot/engine.log");
  EXPECT_NE(log.find("offline earnings: offer 20\n"), std::string::npos) << "4 half hours away";
}

}  // namespace
}  // namespace ink
