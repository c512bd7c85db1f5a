#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <string>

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

  // The last fight's record, played with the same seed on a fresh folder, ends the same way.
  const auto [replayCode, replayOut] = inkcart("--headless --seed 7 --script " + dir +
                                               "/rec/fight_3.jsonl --data-dir " + dir + "/replay");
  ASSERT_EQ(replayCode, 0) << replayOut;
  EXPECT_EQ(savedGame(d, "replay"), savedGame(d, "bot"));
}

}  // namespace
}  // namespace ink
