/*
 * Checks that log lines reach a file or stderr, and that captures record them alongside. The tests
 * point a log at a path in a temporary folder, or at a device that refuses writes, then compare
 * the text that came out. Info lines carry no prefix, while warnings and errors do. A capture
 * holds the level and bare text of what is logged during its lifetime.
 */
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace ink {
namespace {

using test::TempDir;

TEST(Log, FileSinkWritesOneFlushedLinePerCallWithLevelPrefix) {
  TempDir dir;
  // The old content must be gone from the final text: opening a log file replaces it rather than
  // appending.
  const auto file = dir.write("logs/game.log", "left over from the last run\n");
  Log log;
  log.toFile(file);
  log.info("started");
  log.warning("low on ink");
  log.error("two\nlines");
  // Read while the log is still open: every line must already be on disk.
  EXPECT_EQ(dir.read(file), "started\nwarning: low on ink\nerror: two\nlines\n");
}

TEST(Log, ToFileCreatesTheFolder) {
  TempDir dir;
  Log log;
  log.toFile(dir.path() / "a" / "b" / "game.log");
  log.info("hello");
  EXPECT_EQ(dir.read("a/b/game.log"), "hello\n");
}

TEST(Log, ToFileFailureStaysOnStderrAndWarnsNamingThePath) {
  TempDir dir;
  // A regular file stands where a folder is needed, so the log file can't be created below it.
  const auto notAFolder = dir.write("plain-file", "");
  Log log;
  LogCapture capture(log);
  log.toFile(notAFolder / "game.log");
  log.info("still logged");

  ASSERT_EQ(capture.entries().size(), 2u);
  EXPECT_EQ(capture.entries()[0].level, LogLevel::Warning);
  EXPECT_NE(capture.entries()[0].text.find((notAFolder / "game.log").string()), std::string::npos)
      << capture.entries()[0].text;
  EXPECT_EQ(capture.entries()[1], (LogEntry{LogLevel::Info, "still logged"}));
}

// A disk that fills up mid-run: the line that could not be written, and every one after it,
// reach stderr behind a single warning naming the file.
TEST(Log, AFileThatStopsTakingWritesHandsOverToStderr) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  Log log;
  log.toFile("/dev/full");
  // /dev/full opens without trouble and fails on writing, so the warning comes with the first
  // line, and "first" itself must still follow it.
  testing::internal::CaptureStderr();
  log.info("first");
  log.warning("second");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "warning: cannot write log file \"/dev/full\": No space left on device; logging to "
            "stderr\nfirst\nwarning: second\n");
}

TEST(LogCapture, RecordsWhileAliveAlongsideTheSink) {
  TempDir dir;
  Log log;
  log.toFile(dir.path() / "game.log");
  log.info("before");
  auto outer = log.capture();
  log.write(LogLevel::Warning, "ink");
  {
    LogCapture inner(log);
    log.error("ink");
    EXPECT_EQ(inner.lines(), std::vector<std::string>{"ink"});
  }
  log.info("after");

  EXPECT_EQ(outer.entries(),
            (std::vector<LogEntry>{
                {LogLevel::Warning, "ink"}, {LogLevel::Error, "ink"}, {LogLevel::Info, "after"}}));
  EXPECT_EQ(outer.count("ink"), 2);
  EXPECT_TRUE(outer.contains("after"));
  EXPECT_FALSE(outer.contains("before"));
  EXPECT_FALSE(outer.contains("warning: ink"));  // texts, not sink lines
  // Clearing empties the capture alone; the file keeps all four lines.
  outer.clear();
  EXPECT_TRUE(outer.entries().empty());
  EXPECT_EQ(dir.read("game.log"), "before\nwarning: ink\nerror: ink\nafter\n");
}

}  // namespace
}  // namespace ink
