#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <fstream>

#include "support/temp_dir.h"

namespace ink {
namespace {

struct Outcome {
  int exitCode = -1;
  std::string err;
};

// Runs the real executable with a shell command line tail, capturing standard error.
Outcome inkcart(const test::TempDir& dir, const std::string& args) {
  const auto errFile = dir.path() / "stderr.txt";
  const std::string cmd =
      std::string(INKCART_EXE) + " " + args + " 2> " + errFile.string() + " > /dev/null";
  const int status = std::system(cmd.c_str());
  Outcome r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errFile);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

std::string dataArg(const test::TempDir& d) {
  return "--data-dir " + (d.path() / "data").string();
}

TEST(Cli, BadCommandLinesExitWithTwo) {
  test::TempDir d;
  for (const char* args :
       {"--bogus", "--headless --screen 12", "--headless --now yesterday", "--headless --fps 0",
        "--headless --ads sometimes", "--headless --scene nowhere --frames 1"}) {
    const Outcome r = inkcart(d, std::string(args) + " " + dataArg(d));
    EXPECT_EQ(r.exitCode, 2) << args << ": " << r.err;
    EXPECT_FALSE(r.err.empty()) << args;
  }
}

TEST(Cli, SandboxRunsHeadlessAndEnds) {
  test::TempDir d;
  const Outcome r = inkcart(d, "--headless --scene sandbox --frames 600 " + dataArg(d));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(d.path() / "data" / "engine.log"));
}

TEST(Cli, BadScriptsStopWithThreeAndLeaveTheStoreAlone) {
  test::TempDir d;
  const std::string store =
      R"({"values": {"MySettings": {"string": "{\"Coins\":12}"}}, "version": 1})";
  const auto storeFile = d.write("data/store.json", store);
  d.write("malformed.jsonl", "{\"frame\":1,\"quit\":true}\n{\"frame\":2,\"pointer\":\"down\"}\n");
  d.write("missing.jsonl", "{\"frame\":30,\"click\":\"no_such_button\"}\n");
  for (const char* script : {"malformed.jsonl", "missing.jsonl"}) {
    const Outcome r = inkcart(
        d, "--headless --frames 100 --script " + (d.path() / script).string() + " " + dataArg(d));
    EXPECT_EQ(r.exitCode, 3) << script << ": " << r.err;
    EXPECT_NE(r.err.find(script == std::string("malformed.jsonl") ? "line 2" : "line 1"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(d.read(storeFile), store) << script;
  }
}

TEST(Cli, GameStartsThroughTheLoaderAndReadsTheSaveOfAnEarlierProcess) {
  test::TempDir d;
  const Outcome first = inkcart(d, "--headless --frames 120 --channel store " + dataArg(d));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string log1 = d.read("data/engine.log");
  EXPECT_NE(log1.find("GetChannel = store"), std::string::npos);
  EXPECT_NE(log1.find("isTestEnabled = False"), std::string::npos);
  EXPECT_NE(log1.find("isTestAd = False"), std::string::npos);
  EXPECT_NE(log1.find("first launch, gamesPlayed: 0, gamesWin: 0"), std::string::npos);
  EXPECT_NE(d.read("data/analytics.jsonl").find("\"gameStarted\""), std::string::npos);

  // A save another run left behind is what the next process loads.
  const auto stored =
      R"({"values": {"MySettings": {"string": "{\"Coins\":77,\"gamesWin\":3,\"gamesPlayed\":5}"}}, "version": 1})";
  d.write("data/store.json", stored);
  const Outcome second = inkcart(d, "--headless --frames 120 " + dataArg(d));
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(d.read("data/engine.log").find("loaded; gamesPlayed: 5, gamesWin: 3"),
            std::string::npos);
}

}  // namespace
}  // namespace ink
