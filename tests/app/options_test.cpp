/*
 * Holds the command line parser to three promises: the README documents the options it declares,
 * each value reaches its field in Options, and a refused command line leaves no log file. The
 * tests go through parse(), which builds an argv from plain strings, except for the table
 * comparison, which reads optionTable() directly. Cases that need paths write "@", and at() puts
 * the test's temporary folder there before the text is split into arguments.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "support/readme_section.h"
#include "support/temp_dir.h"

namespace ink::app {
namespace {

// parseOptions on these arguments, after the program name.
ParsedOptions parse(std::vector<std::string> args) {
  // The program name goes in before any pointer is taken: inserting moves the strings, which would
  // leave earlier data() pointers stale. args then stays alive until parseOptions returns.
  args.insert(args.begin(), "inkcart");
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  return parseOptions(static_cast<int>(argv.size()), argv.data());
}

// Every "@" becomes the folder.
std::string at(const std::filesystem::path& folder, std::string text) {
  // The search resumes after the inserted path, so an "@" inside the folder's own name is not
  // replaced again and the loop ends.
  for (size_t p = 0; (p = text.find('@', p)) != std::string::npos; p += folder.string().size())
    text.replace(p, 1, folder.string());
  return text;
}

// What a row of an options table says of its option: the value's shape and whether it repeats.
struct Declared {
  std::string takes;
  bool repeatable = false;
  // Needed by the comparison of the two maps below.
  bool operator==(const Declared&) const = default;
};

// Lets a failed comparison print the declared shape in words instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Declared& d) {
  return os << "takes \"" << d.takes << "\"" << (d.repeatable ? ", repeatable" : "");
}

// README's options table names each option with what it takes, and says which ones repeat, as
// the parser declares them.
TEST(OptionTable, ReadmeTableNamesTheOptionsTheParserDeclares) {
  // Both sides are keyed by option name, so the order of rows in the README does not matter.
  std::map<std::string, Declared> parser;
  for (const OptionRow& row : optionTable())
    parser[std::string(row.name)] = {std::string(row.takes), row.arity == OptionArity::Repeated};

  const std::string section = test::readmeSection("## Options");
  ASSERT_FALSE(section.empty());
  // "| `--log FILE` or `--log -` | where ... |": the first name and shape of the row.
  static const std::regex row(R"re(\n\| `(--[a-z-]+) ?([^`]*)`[^|]*\| ([^\n]*))re");
  std::map<std::string, Declared> documented;
  // Each match begins with a newline and stops before the next one, so neighbouring rows can both
  // match.
  for (std::sregex_iterator it(section.begin(), section.end(), row), end; it != end; ++it) {
    // A bar inside a table cell is written "\|", so the backslash has to go before comparing: a\|b
    // becomes a|b.
    const std::string takes = std::regex_replace((*it)[2].str(), std::regex(R"(\\\|)"), "|");
    documented[(*it)[1].str()] = {takes, (*it)[3].str().find("(repeatable)") != std::string::npos};
  }
  // Comparing whole maps catches a gap on either side: an option left out of the README as well as
  // one the parser no longer declares.
  EXPECT_EQ(documented, parser);
}

// Each option lands its value where the game reads it, and nothing else moves.
TEST(OptionTable, ValuesLandInTheirOwnFields) {
  test::TempDir d;
  // Gives the --script case a real file to name; an empty one is enough.
  d.write("script.jsonl", "");
  struct Case {
    std::string args;  // split at spaces; "@" is the temporary folder
    std::function<void(const Options&)> expect;
  };
  // Parsed from no arguments, as the yardstick for fields that a case does not name.
  const Options defaults = *parse({}).options;
  const Case cases[] = {
      {"",
       [](const Options& o) {
         EXPECT_FALSE(o.headless);
         EXPECT_FALSE(o.language) << "the stored or the system's language";
       }},
      {"--headless", [](const Options& o) { EXPECT_TRUE(o.headless); }},
      {"--headless=false", [](const Options& o) { EXPECT_FALSE(o.headless); }},
      {"--frames 0", [](const Options& o) { EXPECT_EQ(o.frames, 0); }},
      {"--fps 1000", [](const Options& o) { EXPECT_EQ(o.fps, 1000); }},
      {"--script @/script.jsonl",
       [&](const Options& o) { EXPECT_EQ(o.script, d.path() / "script.jsonl"); }},
      {"--data-dir @/a/../data",
       [&](const Options& o) { EXPECT_EQ(o.dataDir, d.path() / "data"); }},
      {"--seed 18446744073709551615",
       [](const Options& o) {
         // The largest 64-bit unsigned value, 2^64 - 1, has to survive parsing without overflow or
         // a sign.
         EXPECT_EQ(o.seed, 18446744073709551615u);
         EXPECT_TRUE(o.seedGiven);
       }},
      {"--seed 0",
       [](const Options& o) {
         EXPECT_EQ(o.seed, 0u);
         // Zero is a valid seed, so this flag, not the value, tells a given seed from an absent
         // one.
         EXPECT_TRUE(o.seedGiven);
       }},
      {"--now 2026-12-22T08:30:00+08:00",
       [](const Options& o) {
         // The +08:00 does not shift the local time: 08:30 stays 08:30, and the zone is kept apart
         // as 8 * 3600 = 28800 seconds.
         EXPECT_EQ(o.nowLocal, 1'797'928'200);
         EXPECT_EQ(o.nowUtcOffset, 8 * 3600);
       }},
      {"--cohort B --channel testad",
       [](const Options& o) {
         EXPECT_EQ(o.cohort, "B");
         EXPECT_EQ(o.channel, "testad");
       }},
      {"--ads closed", [](const Options& o) { EXPECT_EQ(o.ads, AdsMode::Closed); }},
      {"--ads none", [](const Options& o) { EXPECT_EQ(o.ads, AdsMode::None); }},
      {"--exit-dialog yes",
       [](const Options& o) {
         EXPECT_TRUE(o.exitDialog);
         EXPECT_TRUE(o.moreGames);
       }},
      {"--more-games no",
       [](const Options& o) {
         EXPECT_FALSE(o.moreGames);
         // Both flags are checked here and in the case above, because the two settings have to
         // agree after either option.
         EXPECT_FALSE(o.exitDialog);
       }},
      {"--lang en", [](const Options& o) { EXPECT_EQ(o.language, Language::English); }},
      {"--lang zh", [](const Options& o) { EXPECT_EQ(o.language, Language::Chinese); }},
      {"--screen 1x8192",
       [](const Options& o) {
         EXPECT_EQ(o.screenWidth, 1);
         EXPECT_EQ(o.screenHeight, 8192);
       }},
      {"--log -", [](const Options& o) { EXPECT_EQ(o.log, "-"); }},
      {"--scene sandbox", [](const Options& o) { EXPECT_EQ(o.scene, "sandbox"); }},
      {"--bot 3 --bot-draw wedge --bot-drive swipe --bot-record @/rec",
       [&](const Options& o) {
         EXPECT_EQ(o.botFights, 3);
         EXPECT_EQ(o.botStyle.draw, BotDraw::Wedge);
         EXPECT_EQ(o.botStyle.drive, BotDrive::Swipe);
         EXPECT_EQ(o.botRecord, d.path() / "rec");
       }},
      {"--ab-flag highSpeed --ab-flag coins",
       [](const Options& o) {
         EXPECT_EQ(o.abFlags, (std::vector<std::string>{"highSpeed", "coins"}));
       }},
      {"--render-scale 5", [](const Options& o) { EXPECT_EQ(o.renderScale, 5); }},
      {"--screenshot 9:@/b.png --screenshot 0:@/a.png",
       [&](const Options& o) {
         // Stops this check before the indexing below. The requests keep the order of the command
         // line, so frame 9 stays ahead of frame 0.
         ASSERT_EQ(o.screenshots.size(), 2u);
         EXPECT_EQ(o.screenshots[0].frame, 9);
         EXPECT_EQ(o.screenshots[0].file, d.path() / "b.png");
         EXPECT_EQ(o.screenshots[1].frame, 0);
         EXPECT_EQ(o.screenshots[1].file, d.path() / "a.png");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::vector<std::string> args;
    std::istringstream words(at(d.path(), c.args));
    for (std::string w; words >> w;)
      args.push_back(w);
    const ParsedOptions parsed = parse(args);
    // The options are dereferenced below, so a refused command line has to end the test here.
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.exitCode, 0);
    c.expect(*parsed.options);
    // The fields an option does not name keep their defaults.
    if (!c.args.starts_with("--data-dir")) {
      EXPECT_EQ(parsed.options->dataDir, defaults.dataDir);
      EXPECT_TRUE(parsed.options->dataDir.is_absolute());
    }
    if (c.args.find("--fps") == std::string::npos) {
      EXPECT_EQ(parsed.options->fps, 60);
    }
    // The space after "--screen" matters: without it the "--screenshot" case would match too and
    // skip this check.
    if (c.args.find("--screen ") == std::string::npos) {
      EXPECT_EQ(parsed.options->screenWidth, 1080);
    }
  }
}

// The log's check creates the file, so it comes after every other option's: a command line
// refused for something else leaves nothing behind.
TEST(OptionTable, ARefusedCommandLineCreatesNoLogFile) {
  test::TempDir d;
  const std::string log = (d.path() / "new.log").string();
  const std::vector<std::string> others[] = {
      {"--fps", "0"},
      {"--screenshot", "x.png"},
      {"--bot-draw", "plank"},
      {"--render-scale", "1"},
  };
  for (const auto& other : others) {
    SCOPED_TRACE(other[0]);
    // The log comes first on the command line, so a parser that opened it as soon as it met the
    // option would fail here.
    std::vector<std::string> args = {"--log", log};
    args.insert(args.end(), other.begin(), other.end());
    const ParsedOptions parsed = parse(args);
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(log));
  }
  // And the same log on a good command line is opened.
  ASSERT_TRUE(parse({"--log", log}).options);
  // It also shows that the path can be created, so the file's absence in the loop came from the
  // refusal and not from an unusable folder.
  EXPECT_TRUE(std::filesystem::exists(log));
}

}  // namespace
}  // namespace ink::app
