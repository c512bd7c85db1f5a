/*
 * Opens, changes, saves and reopens key-value stores on real files and checks both the values and
 * the log. A store reads its file when it is opened, keeps changes in memory and writes them only
 * on save, so many tests open a second store to see what reached the disk. Damaged content is
 * moved or copied aside under a stamped name, whereas a file that can't be read is left alone and
 * saving is refused. The last test kills a saving process again and again to check that old and
 * new content don't mix.
 */
#include "engine/base/key_value_store.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "support/dead_process.h"
#include "support/temp_dir.h"

namespace ink {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

bool mentions(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Matches by prefix, so copies with a suffix after the time stamp are found too. Folder entries
// come in no fixed order, hence the sort.
std::vector<fs::path> corruptCopies(const fs::path& file) {
  std::vector<fs::path> copies;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    if (entry.path().filename().string().starts_with(file.filename().string() + ".corrupt-")) {
      copies.push_back(entry.path());
    }
  }
  std::sort(copies.begin(), copies.end());
  return copies;
}

// "<file name>.corrupt-" and a UTC stamp like 20250131T235959Z.
bool isStampedCopyOf(const fs::path& copy, const fs::path& file) {
  const std::string name = copy.filename().string();
  const std::string prefix = file.filename().string() + ".corrupt-";
  // "#" stands for a digit, and the other characters for themselves.
  constexpr std::string_view kStamp = "########T######Z";
  // The length has to be checked before the loop, which reads one character of the name for each
  // one of the pattern. It also rules out a suffix such as "-2".
  if (!name.starts_with(prefix) || name.size() != prefix.size() + kStamp.size()) return false;
  for (std::size_t i = 0; i < kStamp.size(); ++i) {
    const char c = name[prefix.size() + i];
    // Which test applies depends on the pattern's character: a digit check at "#", an exact match
    // at "T" and "Z". The cast is needed because isdigit is undefined for negative char values.
    if (kStamp[i] == '#' ? !std::isdigit(static_cast<unsigned char>(c)) : c != kStamp[i]) {
      return false;
    }
  }
  return true;
}

// The order of the members matters: file is built from dir, and capture from log. A test opens its
// stores with this log, so capture sees their warnings.
class KeyValueStoreTest : public testing::Test {
 protected:
  TempDir dir;
  fs::path file = dir.path() / "prefs.json";
  Log log;
  LogCapture capture{log};

  void SetUp() override { log.toFile(dir.path() / "test.log"); }  // keeps the test output quiet
};

TEST_F(KeyValueStoreTest, EveryTypeRoundTripsThroughTheFile) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // The empty name becomes the key "i.", and the two limits show that no value is narrowed on the
  // way.
  const std::vector<std::pair<std::string, int>> ints = {
      {"zero", 0}, {"min", INT32_MIN}, {"max", INT32_MAX}, {"", -1}};
  const std::vector<std::pair<std::string, float>> floats = {
      {"tenth", 0.1f},  {"negZero", -0.0f}, {"whole", 7.0f},   {"max", 3.4028235e38f},
      {"tiny", 1e-45f}, {"inf", kInf},      {"negInf", -kInf}, {"nan", std::nanf("")}};
  // Grows to at least a million bytes, with multi-byte letters and line breaks throughout.
  std::string longText;
  for (int i = 0; longText.size() < 1'000'000; ++i)
    longText += "line " + std::to_string(i) + " ünï\n";
  const std::vector<std::pair<std::string, std::string>> strings = {
      {"empty", ""},
      {"unicode", "Zoë, 日本語, 🎮, \u202Eright-to-left"},
      {"escapes", "tab\t nl\n quote\" backslash\\ bell\x01"},
      {"nul", std::string("a\0b", 3)},
      {"long", longText},
      {"ключ", "key in Cyrillic"}};
  {
    // The block ends this store before the next one opens, so the values below can come only from
    // the file.
    KeyValueStore store(file, log);
    // The prefix keeps the types apart. "max" is both an int and a float here, and setting a key
    // as another type would replace the first value.
    for (const auto& [key, value] : ints)
      store.setInt("i." + key, value);
    for (const auto& [key, value] : floats)
      store.setFloat("f." + key, value);
    for (const auto& [key, value] : strings)
      store.setString("s." + key, value);
    EXPECT_TRUE(store.hasPendingChanges());
    ASSERT_TRUE(store.save());
    EXPECT_FALSE(store.hasPendingChanges());
  }

  KeyValueStore store(file, log);
  // Loading a file is not a change.
  EXPECT_FALSE(store.hasPendingChanges());
  // 42 is not among the stored values, so a key that was lost can't pass by returning its default.
  for (const auto& [key, value] : ints)
    EXPECT_EQ(store.getInt("i." + key, 42), value) << key;
  for (const auto& [key, value] : floats) {
    const float got = store.getFloat("f." + key, 42.0f);
    if (std::isnan(value)) {
      EXPECT_TRUE(std::isnan(got)) << key;
    } else {
      // The comparison by bits also catches a lost sign on negative zero.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(value)) << key;
    }
  }
  for (const auto& [key, value] : strings) {
    EXPECT_EQ(store.getString("s." + key, "default"), value) << key;
  }
  // None of these values, however odd, may cause a warning.
  EXPECT_TRUE(capture.entries().empty());
}

TEST_F(KeyValueStoreTest, FileIsPrettySortedJson) {
  KeyValueStore store(file, log);
  store.setFloat("volume", 0.8f);
  store.setString("name", "Zoë");
  store.setInt("coins", 120);
  ASSERT_TRUE(store.save());
  // The keys were set as volume, name, coins but are written sorted, so the file does not depend
  // on the order of the calls. Each value is stored with its type as the key, which is how 7.0 as
  // a float can be told from the int 7.
  EXPECT_EQ(dir.read(file), R"({
  "values": {
    "coins": {
      "int": 120
    },
    "name": {
      "string": "Zoë"
    },
    "volume": {
      "float": 0.8
    }
  },
  "version": 1
}
)");
}

TEST_F(KeyValueStoreTest, ReadingAsAnotherTypeGivesTheDefault) {
  KeyValueStore store(file, log);
  store.setInt("i", 3);
  store.setFloat("f", 3.0f);
  store.setString("s", "3");
  // There is no conversion, not even from int to float, where it would be exact.
  EXPECT_EQ(store.getFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(store.getString("i", "def"), "def");
  EXPECT_EQ(store.getInt("f", -1), -1);
  EXPECT_EQ(store.getInt("s", -1), -1);
  EXPECT_EQ(store.getInt("absent", -1), -1);

  // A key holds one value of one type, so afterwards the int is gone and its default comes back.
  store.setString("i", "now text");  // another type replaces the value
  EXPECT_EQ(store.getInt("i", -1), -1);
  EXPECT_EQ(store.getString("i", ""), "now text");
}

TEST_F(KeyValueStoreTest, TypeAndStoredFormTellWhatAKeyHolds) {
  KeyValueStore store(file, log);
  store.setInt("i", 5);
  store.setFloat("f", 0.5f);
  store.setString("s", "a\"b");
  EXPECT_EQ(store.typeOf("i"), "int");
  EXPECT_EQ(store.typeOf("f"), "float");
  EXPECT_EQ(store.typeOf("s"), "string");
  // An absent key gives empty text for both queries; there is no error to handle.
  EXPECT_EQ(store.typeOf("absent"), "");
  // The same one-member object as in the file, but on one line.
  EXPECT_EQ(store.storedForm("i"), R"({"int":5})");
  EXPECT_EQ(store.storedForm("f"), R"({"float":0.5})");
  EXPECT_EQ(store.storedForm("s"), R"({"string":"a\"b"})");
  EXPECT_EQ(store.storedForm("absent"), "");
}

TEST_F(KeyValueStoreTest, DeletesArePersistedOnlyBySave) {
  {
    // Goes out of scope without a save, and its two keys must be lost.
    KeyValueStore store(file, log);
    EXPECT_FALSE(store.hasKey("a"));
    store.setInt("a", 1);
    store.setInt("b", 2);
    EXPECT_TRUE(store.hasKey("a"));
  }
  EXPECT_FALSE(fs::exists(file)) << "the destructor must not save";

  KeyValueStore store(file, log);
  store.setInt("a", 1);
  store.setInt("b", 2);
  ASSERT_TRUE(store.save());
  store.deleteKey("a");
  EXPECT_FALSE(store.hasKey("a"));
  // A deletion is a change like any other and has to be saved.
  EXPECT_TRUE(store.hasPendingChanges());
  ASSERT_TRUE(store.save());
  // Each check opens a fresh store, which shows what is in the file and not what the first store
  // remembers.
  EXPECT_FALSE(KeyValueStore(file, log).hasKey("a"));
  EXPECT_TRUE(KeyValueStore(file, log).hasKey("b"));

  store.deleteAll();
  ASSERT_TRUE(store.save());
  EXPECT_FALSE(KeyValueStore(file, log).hasKey("b"));
  EXPECT_TRUE(capture.entries().empty()) << "a missing file is no warning";
}

struct CorruptCase {
  std::string content;
  std::string problem;
};
// Prints the content quoted and escaped, since some cases hold zero bytes and control characters.
void PrintTo(const CorruptCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.content);
}

// Takes the files and log from the fixture and adds the parameter through the interface, as the
// fixture is not itself parameterised.
class KeyValueStoreCorrupt : public KeyValueStoreTest,
                             public testing::WithParamInterface<CorruptCase> {};

TEST_P(KeyValueStoreCorrupt, FileIsMovedAsideUnchangedAndStoreStartsEmpty) {
  const std::string& content = GetParam().content;
  dir.write(file, content);

  KeyValueStore store(file, log);
  EXPECT_FALSE(store.hasKey("coins"));
  EXPECT_EQ(store.getInt("coins", -1), -1);
  // Starting empty does not count as a change, so there is nothing that must be saved.
  EXPECT_FALSE(store.hasPendingChanges());
  // The damaged file is moved, so the path is free for the next save.
  EXPECT_FALSE(fs::exists(file));

  const std::vector<fs::path> copies = corruptCopies(file);
  // Stops the test if there is no copy, because the lines below use the first one.
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(isStampedCopyOf(copies[0], file)) << copies[0];
  EXPECT_EQ(dir.read(copies[0]), content);

  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].level, LogLevel::Warning);
  // The whole message is compared: a user needs both paths and the reason to get the data back.
  EXPECT_EQ(capture.entries()[0].text, "key-value store \"" + file.string() + "\" is unusable (" +
                                           GetParam().problem + "); moved it to \"" +
                                           copies[0].string() + "\"; starting empty");
}

// The cases go from no JSON, through JSON of the wrong shape, to an unknown version. In the last
// one 12 bytes stand before the arrays and the object is level 1, so the bracket at level 513 is
// byte 12 + 512 = 524.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyValueStoreCorrupt,
    testing::Values(
        CorruptCase{"", "empty text"},
        CorruptCase{"{\"values\": {",
                    "invalid JSON at byte 13, line 1, column 13: syntax error "
                    "while parsing object key - unexpected end of input; "
                    "expected string literal"},
        CorruptCase{std::string("\x89PNG\r\n\x1a\n\0\0", 10),
                    "invalid JSON at byte 1, line 1, column 1: syntax error while parsing value - "
                    "invalid literal; last read: '\x89'"},
        CorruptCase{"[1, 2]", R"(expected an object with "version" and "values")"},
        CorruptCase{R"({"version": 2, "values": {}})", "unsupported version 2"},
        CorruptCase{R"({"version": 1, "values": []})",
                    R"("values": expected an object, found array)"},
        // 100 KB that used to overflow the stack when the message printed the version.
        CorruptCase{
            R"({"version": )" + std::string(50'000, '[') + std::string(50'000, ']') +
                R"(, "values": {}})",
            "invalid JSON at byte 524, line 1, column 524: nested deeper than 512 levels"}));

TEST_F(KeyValueStoreTest, AFileTooLargeForAStoreIsMovedAsideWithoutBeingRead) {
  dir.write(file, R"({"version": 1, "values": {}})");
  // One byte over the limit is enough to be refused.
  fs::resize_file(file, KeyValueStore::kMaxFileBytes + 1);  // sparse: costs no disk

  KeyValueStore store(file, log);
  EXPECT_FALSE(fs::exists(file));
  const std::vector<fs::path> copies = corruptCopies(file);
  ASSERT_EQ(copies.size(), 1u);
  // Comparing sizes is enough to show the file was moved whole; reading it back would take over 64
  // MiB of memory.
  EXPECT_EQ(fs::file_size(copies[0]), KeyValueStore::kMaxFileBytes + 1);
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"key-value store \"" + file.string() +
                                                      "\" is unusable (larger than 64 MiB); "
                                                      "moved it to \"" +
                                                      copies[0].string() + "\"; starting empty"});
}

// Only the entry under "coins" varies; the text around it is built in the test.
struct BadValueCase {
  std::string values;  // the members of "values"
  std::string problem;
};
void PrintTo(const BadValueCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.values);
}

class KeyValueStoreBadValue : public KeyValueStoreTest,
                              public testing::WithParamInterface<BadValueCase> {};

// One bad value must not cost the others, so the file stays in use here. The copy keeps the
// dropped value for a repair by hand.
TEST_P(KeyValueStoreBadValue, OnlyTheBadValueIsDroppedAndTheWholeTextIsCopiedAside) {
  // The bad entry sits between two good ones, so the test sees that reading goes on after it.
  // Those two are the "other 2" in the warning.
  const std::string content =
      R"({"version": 1, "values": {"MySettings": {"string": "{\"Coins\":7}"},
      )" +
      GetParam().values + R"(, "volume": {"float": 0.5}}})";
  dir.write(file, content);

  KeyValueStore store(file, log);
  EXPECT_EQ(store.getString("MySettings", ""), R"({"Coins":7})");
  EXPECT_EQ(store.getFloat("volume", -1), 0.5f);
  EXPECT_FALSE(store.hasKey("coins"));
  EXPECT_EQ(dir.read(file), content) << "the file changes only with the next save";
  const std::vector<fs::path> copies = corruptCopies(file);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(isStampedCopyOf(copies[0], file)) << copies[0];
  EXPECT_EQ(dir.read(copies[0]), content);
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"key-value store \"" + file.string() +
                                                      "\": dropped malformed values \"coins\" (" +
                                                      GetParam().problem +
                                                      "); kept the other 2; copied the whole "
                                                      "file to \"" +
                                                      copies[0].string() + "\""});

  // What is in memory no longer matches the file, so the store asks for a save though nothing was
  // set.
  EXPECT_TRUE(store.hasPendingChanges());
  ASSERT_TRUE(store.save());
  // Forgets the first warning, so that the check below sees only what reopening logs.
  capture.clear();
  KeyValueStore reopened(file, log);
  EXPECT_EQ(reopened.getString("MySettings", ""), R"({"Coins":7})");
  EXPECT_FALSE(reopened.hasKey("coins"));
  EXPECT_TRUE(capture.entries().empty()) << capture.lines()[0];
  // The saved file is well-formed, so reopening makes no second copy.
  EXPECT_EQ(corruptCopies(file).size(), 1u);
}

// The second row has two types, each valid alone; an entry must have exactly one. The others have
// an unknown type name or a value that doesn't fit its type, with 3000000000 too large for an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyValueStoreBadValue,
    testing::Values(
        BadValueCase{R"("coins": 5)",
                     R"(expected {"int": ...}, {"float": ...} or {"string": ...}, found number 5)"},
        BadValueCase{R"("coins": {"int": 1, "float": 1.0})",
                     R"(expected {"int": ...}, {"float": ...} or {"string": ...}, found object)"},
        BadValueCase{R"("coins": {"integer": 5})", R"(unknown type "integer")"},
        BadValueCase{R"("coins": {"int": "5"})", "expected an integer, found string"},
        BadValueCase{R"("coins": {"int": 0.5})", "expected an integer, found number 0.5"},
        BadValueCase{R"("coins": {"int": 3000000000})",
                     "expected an integer from -2147483648 to 2147483647, found number 3000000000"},
        BadValueCase{R"("coins": {"string": 12})", "expected a string, found number 12"}));

// The problems go into one warning, each with its key and reason, and not into one warning each.
TEST_F(KeyValueStoreTest, EveryBadValueIsNamed) {
  dir.write(file, R"({"version": 1, "values": {"a": {"int": 1.5}, "b": {"int": 2}, "c": []}})");
  KeyValueStore store(file, log);
  EXPECT_EQ(store.getInt("b", 0), 2);
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_TRUE(mentions(capture.lines()[0],
                       R"(dropped malformed values "a" (expected an integer, found number 1.5), )"
                       R"("c" (expected {"int": ...}, {"float": ...} or {"string": ...}, found )"
                       R"(array); kept the other 1;)"))
      << capture.lines()[0];
}

TEST_F(KeyValueStoreTest, ASecondCorruptFileDoesNotOverwriteTheFirstCopy) {
  dir.write(file, "first {");
  // Opening alone moves the file aside, so the object isn't needed any longer.
  KeyValueStore(file, log);
  dir.write(file, "second {");
  KeyValueStore(file, log);  // most likely within the same second: gets the "-2" name

  const std::vector<fs::path> copies = corruptCopies(file);
  ASSERT_EQ(copies.size(), 2u);
  // Both contents must have survived. They are sorted because the test does not care which copy
  // got which name.
  std::vector<std::string> contents = {dir.read(copies[0]), dir.read(copies[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first {", "second {"}));
}

// Tests run as root, which reads any file whatever its mode, so these are what stays unreadable.
struct UnreadableCase {
  // Also the name of the test in the output, so it has to be letters and digits only.
  const char* name;
  // Puts the unreadable thing at the path it is given, before the store is opened.
  std::function<void(const fs::path&)> make;
  std::string error;  // after the quoted path
};
void PrintTo(const UnreadableCase& c, std::ostream* os) {
  *os << c.name;
}

class KeyValueStoreUnreadable : public KeyValueStoreTest,
                                public testing::WithParamInterface<UnreadableCase> {};

TEST_P(KeyValueStoreUnreadable, FileIsLeftAloneAndNeverSavedOver) {
  const UnreadableCase& c = GetParam();
  c.make(file);
  // Looks at the entry itself and doesn't follow a link, so a link replaced by a file would be
  // noticed. It also works for the link that points to itself.
  const fs::file_status before = fs::symlink_status(file);

  KeyValueStore store(file, log);
  EXPECT_FALSE(store.hasKey("coins"));
  // Reading fails without stopping the store: it opens empty and keeps the reason for the caller.
  EXPECT_TRUE(mentions(store.readError(), c.error)) << store.readError();
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].level, LogLevel::Warning);
  EXPECT_EQ(capture.entries()[0].text, "key-value store: " + store.readError() +
                                           "; left it as it is and will not save over it");

  store.setInt("coins", 1);
  // There may be good data behind the failed read, and an almost empty store must not replace it.
  // The new value stays in memory as a pending change.
  EXPECT_FALSE(store.save());
  EXPECT_TRUE(store.hasPendingChanges());
  // The refused save adds one warning of its own to the one from opening.
  EXPECT_EQ(capture.entries().size(), 2u);
  EXPECT_TRUE(corruptCopies(file).empty());
  EXPECT_EQ(fs::symlink_status(file).type(), before.type());
  // A folder can keep its type and still lose what is in it, so its content is checked as well.
  if (fs::is_directory(before)) {
    EXPECT_TRUE(fs::exists(file / "inside"));
  }
}

// The lambda at the end names each test after its row. The device and the /proc file are reached
// through links, so these rows need Linux.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyValueStoreUnreadable,
    testing::Values(
        UnreadableCase{"Folder", [](const fs::path& f) { fs::create_directories(f / "inside"); },
                       "\" is a folder, not a regular file"},
        // Opening one for reading would wait for a writer for ever.
        UnreadableCase{"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
                       "\" is a FIFO, not a regular file"},
        // Reading it would fill memory.
        UnreadableCase{"EndlessDevice",
                       [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
                       "\" is a character device, not a regular file"},
        // A regular file whose read fails.
        UnreadableCase{"ReadError",
                       [](const fs::path& f) { fs::create_symlink("/proc/self/mem", f); },
                       "cannot read \""},
        UnreadableCase{"SymlinkLoop", [](const fs::path& f) { fs::create_symlink(f, f); },
                       "cannot open \""}),
    [](const testing::TestParamInfo<UnreadableCase>& info) { return info.param.name; });

TEST_F(KeyValueStoreTest, FailedSaveWarnsAndKeepsTheValues) {
  // Tests run as root, so permissions cannot block the write: a file where the folder should be
  // does.
  const fs::path blocker = dir.write("blocker", "");
  // A path below a plain file can't exist, and on opening that counts as a missing file: no
  // warning yet. The trouble shows only at the save.
  KeyValueStore store(blocker / "prefs.json", log);
  EXPECT_TRUE(capture.entries().empty());
  store.setInt("coins", 5);

  EXPECT_FALSE(store.save());
  // After a failed save the change is still pending, so a later save can try again.
  EXPECT_TRUE(store.hasPendingChanges());
  EXPECT_EQ(store.getInt("coins", 0), 5);
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].level, LogLevel::Warning);
  EXPECT_TRUE(mentions(capture.entries()[0].text, "cannot save key-value store \"" +
                                                      (blocker / "prefs.json").string() + "\": "))
      << capture.entries()[0].text;

  fs::remove(blocker);  // the next save succeeds
  // With the blocker gone the save creates the folder itself. No value was set again, so what is
  // written is what the failed save kept.
  EXPECT_TRUE(store.save());
  EXPECT_EQ(KeyValueStore(blocker / "prefs.json", log).getInt("coins", 0), 5);
}

TEST_F(KeyValueStoreTest, ASaveTooLargeToBeReadAgainFailsAndKeepsTheOldFile) {
  KeyValueStore store(file, log);
  store.setInt("coins", 3);
  ASSERT_TRUE(store.save());
  const std::string saved = dir.read(file);

  // The text alone is as large as the limit, so with the JSON around it the file would be over.
  store.setString("blob", std::string(KeyValueStore::kMaxFileBytes, 'x'));
  EXPECT_FALSE(store.save());
  EXPECT_TRUE(store.hasPendingChanges());
  // The old file must be byte for byte the same. Had the large one been written, the next start
  // would have moved it aside as too large.
  EXPECT_EQ(dir.read(file), saved);
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_TRUE(mentions(capture.lines()[0], "more than the 64 MiB a store may hold"))
      << capture.lines()[0];
}

// The names writeFileAtomically gives its temporary files.
std::vector<std::string> temporariesOf(const fs::path& file) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename().string();
    // The leading dot and the full file name are part of the match, so temporaries of other files
    // are not counted.
    if (name.starts_with("." + file.filename().string() + ".tmp-")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(KeyValueStoreTest, OpeningRemovesOnlyTheTemporariesOfDeadSaves) {
  // A process id that no longer runs, against that of this very process, which surely does.
  const std::string dead = std::to_string(test::deadProcess());
  const std::string live = std::to_string(::getpid());
  const std::vector<std::string> stale = {".prefs.json.tmp-" + dead + "-8123456789-0",
                                          ".prefs.json.tmp-" + dead + "-1-12"};
  // None of these may go. Some belong to a living process or another file; others lack the dot or
  // a number, or have extra text. The long row of nines does not fit in 64 bits and must not be
  // cut down to some other process id.
  const std::vector<std::string> kept = {
      "." + file.filename().string() + ".tmp-" + live + "-1-0",  // a save still running
      ".prefs.json.tmp-1-5-0",                                   // init never dies
      ".other.json.tmp-" + dead + "-1-0",                        // another file's
      "prefs.json.tmp-" + dead + "-1-0",
      ".prefs.json.tmp-" + dead + "-1-0.bak",
      ".prefs.json.tmp-" + dead + "-1",
      ".prefs.json.tmp-x" + dead + "-1-0",
      ".prefs.json.tmp-99999999999999999999-1-0",
      "notes.txt"};
  for (const std::vector<std::string>* names : {&stale, &kept})
    for (const std::string& name : *names)
      dir.write(name, "partial");
  dir.write(file, R"({"version": 1, "values": {"n": {"int": 4}}})");

  KeyValueStore store(file, log);
  // The cleaning up must not disturb the loading of the real file beside it.
  EXPECT_EQ(store.getInt("n", 0), 4);
  for (const std::string& name : stale)
    EXPECT_FALSE(fs::exists(dir.path() / name)) << name;
  for (const std::string& name : kept)
    EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
  // Leftovers of a killed save are expected, so removing them is not worth a warning.
  EXPECT_TRUE(capture.entries().empty());
}

TEST_F(KeyValueStoreTest, InvalidUtf8IsSavedWithReplacementAndAWarning) {
  KeyValueStore store(file, log);
  // Split in two because a hex escape takes as many digits as follow: "\xffb" would be read as one
  // number.
  store.setString("name",
                  "a\xff"
                  "b");
  ASSERT_TRUE(store.save());
  // The warning names the key, so the caller that stored the bad text can be found. It comes once
  // for the key.
  EXPECT_EQ(capture.count("key-value store \"" + file.string() +
                          "\": key \"name\" is not valid UTF-8 text; its bad bytes are saved as "
                          "U+FFFD"),
            1);
  // The one bad byte becomes one replacement character, and the text on both sides is kept.
  EXPECT_EQ(KeyValueStore(file, log).getString("name", ""), "a\uFFFDb");
}

// Computes the blob from n alone, so a reader can tell whether the two belong together. For n = 27
// it is 27 * 200 = 5400 times "b"; the size runs from 0 to 59800 bytes, which makes both short and
// long files.
std::string blobFor(int n) {
  return std::string(static_cast<std::size_t>(n % 300) * 200, char('a' + n % 26));
}

// The parent kills a child that does nothing but save, then opens the file as a restarted program
// would. It must find one complete state, which may be older than the child's last one but not
// older than the state seen before.
TEST_F(KeyValueStoreTest, AKilledSaveLeavesTheOldOrTheNewContent) {
  Random random(2024);
  int lastSeen = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  // Runs for about a second and not for a fixed count, and stops at the first failure so that its
  // files aren't changed by further rounds.
  while (std::chrono::steady_clock::now() < deadline && !HasFailure()) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves ever-changing content until killed; each state pairs "n" with its blob.
      Log childLog;
      KeyValueStore store(file, childLog);
      // Goes on from the number in the file, so n keeps growing over the whole test and a step
      // back can be noticed.
      for (int n = store.getInt("n", 0) + 1; n < 10'000'000; ++n) {
        store.setInt("n", n);
        store.setString("blob", blobFor(n));
        store.save();
      }
      ::_exit(0);
    }
    // A random wait of up to 20 ms lets the kill fall at different points of a save, or before the
    // first one.
    std::this_thread::sleep_for(std::chrono::microseconds(random.range(0, 20'000)));
    ::kill(child, SIGKILL);
    // Waits until the child is gone. Only then is the file at rest and its process id that of a
    // dead writer.
    int status = 0;
    ::waitpid(child, &status, 0);

    KeyValueStore store(file, log);
    // A warning here would mean the file was found damaged, so the first one ends the test and is
    // printed.
    ASSERT_TRUE(capture.entries().empty()) << capture.entries()[0].text;
    // Opening the store has just cleared what the killed save left behind.
    EXPECT_EQ(temporariesOf(file), std::vector<std::string>{});
    const int n = store.getInt("n", 0);
    // Equal is allowed, since the child may be killed before it finishes a save.
    EXPECT_GE(n, lastSeen);
    // A blob that doesn't match n would mean that two states were mixed in one file. With no file
    // yet, n is 0 and the expected blob is empty.
    EXPECT_EQ(store.getString("blob", ""), blobFor(n)) << "n = " << n;
    lastSeen = n;
  }
  // Without this the test would also pass if no child ever got as far as a complete save.
  EXPECT_GT(lastSeen, 0) << "no save finished before the kills";
}

}  // namespace
}  // namespace ink
