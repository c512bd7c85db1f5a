/*
 * Checks the file helpers against real files in a temporary folder: where data is kept by default,
 * whole-file reads, atomic writes, probes of a path and the removal of leftovers from killed
 * writers. Failures are checked twice over, by the return value and by an error text that names
 * the path. Tests that write also count what is left in the folder, since a stray temporary file
 * would be a fault even when the call succeeds. DataFolder is tested on names alone, for what it
 * resolves and what it refuses.
 */
#include "engine/base/files.h"

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/dead_process.h"
#include "support/temp_dir.h"

namespace ink {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

bool mentions(const std::string& text, const fs::path& path) {
  return text.find(path.string()) != std::string::npos;
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  // A null value removes the variable. Only the name's pointer is kept, so the name must outlive
  // the object; the tests pass string literals.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied before the change below, because setenv and unsetenv may invalidate the pointer
    // getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // Empty means the variable was not set, which is different from set to an empty string; the
  // destructor needs to know which to restore.
  std::optional<std::string> old_;
};

TEST(Files, DefaultDataDirFollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // An empty or relative XDG_DATA_HOME counts as unset and HOME is used. With neither variable the
  // folder is relative to the current directory.
  const Case cases[] = {
      {"/xdg", "/home/ann", "/xdg/inkcart"},
      {nullptr, "/home/ann", "/home/ann/.local/share/inkcart"},
      {"", "/home/ann", "/home/ann/.local/share/inkcart"},
      {"relative/dir", "/home/ann", "/home/ann/.local/share/inkcart"},  // XDG rules ignore it
      {nullptr, nullptr, "./inkcart-data"},
  };
  for (const Case& c : cases) {
    // Both variables are restored at the end of each round, so one case can't leak into the next.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(defaultDataDir("inkcart"), fs::path(c.expected))
        << (c.xdg ? c.xdg : "(unset)") << ", " << (c.home ? c.home : "(unset)");
  }
}

TEST(Files, ReadTextFileReturnsEveryByte) {
  TempDir dir;
  // The length is given because the text holds a zero byte, at which a plain C string would end.
  // The six bytes also include a CR LF pair and 0xff, which is not valid UTF-8.
  const std::string bytes("a\0b\r\n\xff", 6);
  std::string error = "untouched";
  EXPECT_EQ(readTextFile(dir.write("f.bin", bytes), &error), bytes);
  // A successful read leaves the caller's error text as it was.
  EXPECT_EQ(error, "untouched");
}

TEST(Files, ReadTextFileErrorsNameThePathAndReason) {
  TempDir dir;
  std::string error;
  EXPECT_EQ(readTextFile(dir.path() / "nope.txt", &error), std::nullopt);
  EXPECT_TRUE(mentions(error, dir.path() / "nope.txt")) << error;
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;

  // Linux lets a folder be opened for reading and fails only at the read, so this covers a
  // different step from the missing file.
  EXPECT_EQ(readTextFile(dir.path(), &error), std::nullopt);
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
}

TEST(Files, WriteFileAtomicallyCreatesAndReplacesLeavingNoTemporaryFile) {
  TempDir dir;
  // The "saves" folder does not exist yet; the first write has to create it.
  const fs::path file = dir.path() / "saves" / "slot1.json";
  std::string error;
  ASSERT_TRUE(writeFileAtomically(file, "first", &error)) << error;
  ASSERT_TRUE(writeFileAtomically(file, "second, longer", &error)) << error;
  EXPECT_EQ(dir.read(file), "second, longer");

  // Only slot1.json may be there: the replaced content and the temporary files must be gone.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file.parent_path()))
    ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(Files, WriteFileAtomicallyFailuresReportAndCleanUp) {
  TempDir dir;
  std::string error;
  const fs::path notAFolder = dir.write("plain", "keep me");
  // A plain file stands where the parent folder should be, so no folder can be made. That file
  // must keep its content.
  EXPECT_FALSE(writeFileAtomically(notAFolder / "x.json", "data", &error));
  EXPECT_TRUE(mentions(error, notAFolder)) << error;
  EXPECT_EQ(dir.read("plain"), "keep me");

  // The target is a folder: the rename fails after the temporary file was written.
  fs::create_directory(dir.path() / "taken");
  EXPECT_FALSE(writeFileAtomically(dir.path() / "taken", "data", &error));
  EXPECT_TRUE(mentions(error, dir.path() / "taken")) << error;
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
    ++entries;
  EXPECT_EQ(entries, 2);  // "plain" and "taken" only
}

TEST(Files, CanCreateFilesInLeavesNothingBehind) {
  TempDir dir;
  std::string error;
  EXPECT_TRUE(canCreateFilesIn(dir.path(), &error)) << error;
  EXPECT_TRUE(fs::is_empty(dir.path()));

  const fs::path notAFolder = dir.write("plain", "");
  EXPECT_FALSE(canCreateFilesIn(notAFolder, &error));
  EXPECT_TRUE(mentions(error, notAFolder)) << error;
  // A missing folder is a failure here, unlike in writeFileAtomically, which creates it.
  EXPECT_FALSE(canCreateFilesIn(dir.path() / "missing", &error));
}

TEST(Files, IsRegularFileNamesWhatIsThereInsteadWithoutOpeningIt) {
  TempDir dir;
  const fs::path plain = dir.write("plain.mp4", "x");
  // Links are followed: a link to a regular file counts as one.
  fs::create_symlink(plain, dir.path() / "link.mp4");
  // Opening a FIFO for reading would block until a writer came, so a check that opened it would
  // hang the test.
  ASSERT_EQ(::mkfifo((dir.path() / "fifo.mp4").c_str(), 0600), 0);
  fs::create_directory(dir.path() / "folder.mp4");
  const struct {
    const char* name;
    bool regular;
    const char* errorPart;
  } cases[] = {
      {"plain.mp4", true, ""},
      {"link.mp4", true, ""},
      {"fifo.mp4", false, "is a FIFO, not a regular file"},
      {"folder.mp4", false, "is a folder, not a regular file"},
      {"missing.mp4", false, "No such file or directory"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(isRegularFile(dir.path() / c.name, &error), c.regular) << c.name;
    // The empty part of the regular rows is found in any text, so this tells something only for
    // the refused ones.
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    EXPECT_TRUE(c.regular || mentions(error, dir.path() / c.name)) << error;
  }
}

// A cache folder holds many files; a kill during any write leaves ".<name>.tmp-<pid>-..." behind.
TEST(Files, RemoveStaleTemporariesInClearsThoseOfDeadWritersForEveryFile) {
  TempDir dir;
  const std::string dead = std::to_string(test::deadProcess());
  const std::string live = std::to_string(::getpid());
  // Both end in the process id and two more numbers. The first also has a file name that itself
  // starts with a dash, which must not confuse the split.
  const std::vector<std::string> stale = {".-416077408.mp4.tmp-" + dead + "-8123456789-0",
                                          ".12.png.tmp-" + dead + "-1-3"};
  // Each name misses the pattern or the dead process id in one respect, and the finished file is
  // among them. Deleting too much would lose data.
  const std::vector<std::string> kept = {"-416077408.mp4",
                                         ".12.png.tmp-" + live + "-1-0",  // a write still running
                                         ".12.png.tmp-1-1-0",             // init never dies
                                         "12.png.tmp-" + dead + "-1-0",   // not a hidden temporary
                                         ".tmp-" + dead + "-1-0",         // no file name before it
                                         ".12.png.tmp-" + dead + "-1",
                                         ".12.png.tmp-" + dead + "-1-0.bak"};
  for (const auto* names : {&stale, &kept})
    for (const std::string& name : *names)
      dir.write(name, "partial");
  std::string error;
  EXPECT_TRUE(removeStaleTemporariesIn(dir.path(), &error)) << error;
  for (const std::string& name : stale)
    EXPECT_FALSE(fs::exists(dir.path() / name)) << name;
  for (const std::string& name : kept)
    EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
  // A folder that doesn't exist has nothing to clear, so this is a success.
  EXPECT_TRUE(removeStaleTemporariesIn(dir.path() / "missing", &error));
}

TEST(DataFolder, ResolvesNamesInsideTheRootOnly) {
  const DataFolder folder("/data/inkcart");
  EXPECT_EQ(folder.root(), fs::path("/data/inkcart"));
  struct Case {
    std::string name;
    std::optional<fs::path> expected;
  };
  // "." parts are dropped, any ".." part is refused, and so is a name with nothing left. The name
  // with a zero byte is refused whole; cut at that byte it would have passed as "a".
  const Case cases[] = {
      {"prefs.json", "/data/inkcart/prefs.json"},
      {"slots/1.json", "/data/inkcart/slots/1.json"},
      {"./slots/./1.json", "/data/inkcart/slots/1.json"},
      {"...", "/data/inkcart/..."},  // an odd but plain name
      {"", std::nullopt},
      {".", std::nullopt},
      {"./", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"..", std::nullopt},
      {"../other/prefs.json", std::nullopt},
      {"slots/../../x", std::nullopt},
      {"slots/../x", std::nullopt},  // harmless, but ".." is refused outright
      {"slots/..", std::nullopt},
      {std::string("a\0/../../x", 10), std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(folder.resolve(c.name), c.expected) << '"' << c.name << '"';
}

}  // namespace
}  // namespace ink
