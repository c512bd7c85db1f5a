#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "support/temp_dir.h"

namespace ink {
namespace {

struct Outcome {
  int exitCode = -1;
  std::string err;
};

constexpr int kCannotDropPrivileges = 125;

// Runs a shell command as the unprivileged user when the tests run as root, who may write
// anywhere; the wait status.
int systemAsNobody(const std::string& cmd) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(kCannotDropPrivileges);
    }
    ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = -1;
  if (child > 0) ::waitpid(child, &status, 0);
  return status;
}

// Runs the real executable with a shell command line tail, capturing standard error.
Outcome inkcart(const test::TempDir& dir, const std::string& args, bool asNobody = false) {
  const auto errFile = dir.path() / "stderr.txt";
  const std::string cmd =
      std::string(INKCART_EXE) + " " + args + " 2> " + errFile.string() + " > /dev/null";
  if (asNobody) {
    std::ofstream{errFile};
    std::filesystem::permissions(errFile, std::filesystem::perms::all);
  }
  const int status = asNobody ? systemAsNobody(cmd) : std::system(cmd.c_str());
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

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Cli, AStoreThatCannotBeReadStopsWithFourAndIsLeftAlone) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  };
  const Case cases[] = {
      {"a folder", [](const auto& f) { std::filesystem::create_directories(f / "inside"); }},
      {"a FIFO", [](const auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    test::TempDir d;
    const auto store = d.path() / "data" / "store.json";
    std::filesystem::create_directories(store.parent_path());
    c.make(store);
    const auto type = std::filesystem::symlink_status(store).type();

    const Outcome r = inkcart(d, "--headless --frames 10 " + dataArg(d));
    EXPECT_EQ(r.exitCode, 4) << c.what << ": " << r.err;
    EXPECT_TRUE(contains(r.err, "\"" + store.string() + "\" is " + c.what)) << r.err;
    EXPECT_EQ(std::filesystem::symlink_status(store).type(), type) << c.what;
    EXPECT_TRUE(contains(d.read("data/engine.log"), "will not save over it")) << c.what;
  }
}

TEST(Cli, ADataFolderThatCannotBeWrittenStopsWithFour) {
  test::TempDir d;
  const auto data = d.path() / "data";
  std::filesystem::create_directories(data);
  std::filesystem::permissions(d.path(), std::filesystem::perms::owner_all |
                                             std::filesystem::perms::group_exec |
                                             std::filesystem::perms::others_exec);
  std::filesystem::permissions(
      data, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                std::filesystem::perms::group_exec | std::filesystem::perms::others_exec);
  const std::string args = "--headless --frames 10 --log - " + dataArg(d);
  const Outcome r = inkcart(d, args, /*asNobody=*/true);
  if (r.exitCode == kCannotDropPrivileges) GTEST_SKIP() << "cannot run as an unprivileged user";
  EXPECT_EQ(r.exitCode, 4) << r.err;
  EXPECT_TRUE(contains(r.err, "data folder " + data.string() + " cannot be written")) << r.err;
  EXPECT_TRUE(std::filesystem::is_empty(data));
}

TEST(Cli, ABadValueInTheStoreIsLoggedAndTheSavedGameStillLoads) {
  test::TempDir d;
  d.write("data/store.json",
          R"({"values": {"MARLINEX_sound": {"int": 0.5}, )"
          R"("MySettings": {"string": "{\"Coins\":77,\"gamesWin\":3,\"gamesPlayed\":5}"}}, )"
          R"("version": 1})");
  const Outcome r = inkcart(d, "--headless --frames 60 " + dataArg(d));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string log = d.read("data/engine.log");
  EXPECT_TRUE(contains(log, "dropped malformed values \"MARLINEX_sound\"")) << log;
  EXPECT_TRUE(contains(log, "loaded; gamesPlayed: 5, gamesWin: 3")) << log;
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
