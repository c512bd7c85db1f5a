/*
 * Turns argv into an Options value, or into an exit code when the run should stop. The CLI library
 * only splits the command line into raw text, one GivenValues entry per row of the option table;
 * the row's take function then checks that text and writes the result into Options, returning an
 * empty string on success or the wording of the problem. Many take functions come from small
 * factories that capture a range, a list of names or a field; the others are written out for
 * values with a shape of their own. Checking stops at the first problem. Table and values are
 * matched by index, so both must keep the same length and order.
 */
#include "app/options.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "app/quote.h"
#include "engine/base/files.h"
#include "engine/core/time.h"
#include "game/ab_test_manager.h"

#ifndef INK_VERSION
// Used when the build defines no version. It has to be a string literal, because the --version
// text is made by joining adjacent literals.
#define INK_VERSION "0"
#endif

namespace ink::app {

namespace {

// Reads exactly n decimal digits at text[pos].
bool digits(const std::string& text, size_t& pos, int n, int& out) {
  // The length is checked once for all n characters, so the loop can index freely. On a non-digit,
  // pos has already moved and out holds a partial number; callers must give up on false.
  if (pos + static_cast<size_t>(n) > text.size()) return false;
  out = 0;
  for (int i = 0; i < n; ++i) {
    const char c = text[pos++];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// Steps over c only when it is there; on a mismatch or at the end of the text pos stays put.
bool expect(const std::string& text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// A decimal whole number from lo to hi, the whole text and nothing else (no sign, no spaces);
// nullopt with problem saying so.
std::optional<uint64_t> wholeNumberIn(std::string_view text, uint64_t lo, uint64_t hi,
                                      std::string& problem) {
  uint64_t n = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no sign or leading space for an unsigned type and reports overflow through
  // ec. Comparing stop with end rejects trailing text: "12x" reads 12 but stops at the x. Leading
  // zeros pass, so "007" is 7.
  const bool read = !text.empty() && [&] {
    const auto [stop, ec] = std::from_chars(text.data(), end, n);
    return ec == std::errc() && stop == end;
  }();
  // The read flag must be tested as well as the range: after a failed parse n can still be 0,
  // which is within range when lo is 0.
  if (!read || n < lo || n > hi) {
    problem = echo(text) + " is not a whole number from " + std::to_string(lo) + " to " +
              std::to_string(hi);
    return std::nullopt;
  }
  return n;
}

// Empty when a file may be written at this path: it names a file, not a folder, in a folder
// that exists (missing folders are not made).
std::string newFileProblem(const std::filesystem::path& file) {
  std::error_code ec;
  // A path ending in a slash, such as "shots/", has no file name and is refused here even when
  // that folder does not exist.
  if (file.empty() || !file.has_filename()) return "needs a file name";
  if (std::filesystem::is_directory(file, ec)) return echo(file.string()) + " is a folder";
  // A bare name such as "shot.png" has an empty parent path, which would fail the exists check, so
  // the current folder stands in for it.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  if (!std::filesystem::exists(folder, ec))
    return "the folder " + echo(folder.string()) + " of " + echo(file.string()) + " does not exist";
  if (!std::filesystem::is_directory(folder, ec)) return echo(folder.string()) + " is not a folder";
  // Creating a file takes write permission on its folder, while a file already there can be
  // written without it; hence the second condition.
  if (access(folder.c_str(), W_OK) != 0 && !std::filesystem::exists(file, ec))
    return "cannot create " + echo(file.string()) + ": " + std::strerror(errno);
  return "";
}

// As newFileProblem, and the file can be opened and written. Plain files are opened for
// appending and left as they are; anything else (a device such as /dev/full) gets a newline,
// since only a write shows whether it takes data.
std::string writableLogProblem(const std::filesystem::path& file) {
  if (std::string problem = newFileProblem(file); !problem.empty()) return problem;
  std::error_code ec;
  // Has to be looked up before fopen, since mode "a" creates a missing file. A file that is about
  // to be created counts as plain and gets no newline.
  const bool existed = std::filesystem::exists(file, ec);
  const bool plain = !existed || std::filesystem::is_regular_file(file, ec);
  std::FILE* f = std::fopen(file.c_str(), "a");
  if (!f) return "cannot open " + echo(file.string()) + ": " + std::strerror(errno);
  int error = 0;
  // stdio buffers the newline, so fputc alone would succeed on a full device; the flush forces the
  // real write and brings out its error.
  if (!plain && (std::fputc('\n', f) == EOF || std::fflush(f) != 0)) error = errno;
  // Closing can fail too, but an error from the write came first and is kept.
  if (std::fclose(f) != 0 && !error) error = errno;
  if (error) return "cannot write " + echo(file.string()) + ": " + std::strerror(error);
  return "";
}

}  // namespace

// The outputs are written only on success. localSeconds is the clock reading counted as if it were
// UTC, and the offset is returned beside it, not subtracted: "1970-01-01T01:00:00+05:30" gives
// 3600 and 19800.
bool parseIsoLocalTime(const std::string& text, int64_t& localSeconds, int64_t& utcOffset) {
  size_t pos = 0;
  // Only sec needs a starting value, because seconds may be left out; the other fields are read on
  // every path that gets as far as using them.
  int year, mon, day, hour, min, sec = 0;
  if (!digits(text, pos, 4, year) || !expect(text, pos, '-') || !digits(text, pos, 2, mon) ||
      !expect(text, pos, '-') || !digits(text, pos, 2, day))
    return false;
  if (pos >= text.size() || (text[pos] != 'T' && text[pos] != ' ')) return false;
  ++pos;
  if (!digits(text, pos, 2, hour) || !expect(text, pos, ':') || !digits(text, pos, 2, min))
    return false;
  if (pos < text.size() && text[pos] == ':') {
    ++pos;
    if (!digits(text, pos, 2, sec)) return false;
    // Fractional digits are stepped over and dropped, so 08:30:00.9 counts as 08:30:00. A point
    // with no digit after it is refused.
    if (pos < text.size() && text[pos] == '.') {
      ++pos;
      const size_t start = pos;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
        ++pos;
      if (pos == start) return false;
    }
  }
  // Stays empty when the text names no zone, which keeps that case apart from "Z", a real offset
  // of 0. Only the empty case falls back to the machine's offset.
  std::optional<int64_t> offset;
  if (pos < text.size()) {
    const char z = text[pos++];
    if (z == 'Z') {
      offset = 0;
    } else if (z == '+' || z == '-') {
      int hh, mm;
      if (!digits(text, pos, 2, hh)) return false;
      // The colon is optional, so +0530 and +05:30 mean the same.
      if (pos < text.size() && text[pos] == ':') ++pos;
      if (!digits(text, pos, 2, mm) || hh > 14 || mm > 59) return false;
      // The sign covers hours and minutes together: -03:30 is -(3 * 3600 + 30 * 60) = -12600.
      offset = (z == '-' ? -1 : 1) * (hh * 3600 + mm * 60);
    } else {
      return false;
    }
  }
  if (pos != text.size()) return false;
  // No lower bound is needed for hour, min and sec, since digits() cannot yield a negative number.
  // A second of 60 is let through and timegm carries it over: 08:30:60 becomes 08:31:00.
  if (mon < 1 || mon > 12 || day < 1 || day > 31 || hour > 23 || min > 59 || sec > 60) return false;
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
  tm.tm_year = year - 1900;
  tm.tm_mon = mon - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = min;
  tm.tm_sec = sec;
  // timegm reads the fields as UTC, so the machine's zone and daylight saving do not shift the
  // result. It also rewrites tm, which the next check relies on: 2026-02-31 comes back as 3 March,
  // with tm_mday 3 instead of 31.
  const std::time_t t = timegm(&tm);
  // timegm normalises impossible dates (31 February); refuse them rather than guess.
  if (tm.tm_mday != day || tm.tm_mon != mon - 1) return false;
  localSeconds = static_cast<int64_t>(t);
  utcOffset = offset ? *offset : systemUtcOffsetSeconds();
  return true;
}

namespace {

using Take = decltype(OptionRow::take);

// A whole number from lo to hi, handed to land.
Take wholeNumber(uint64_t lo, uint64_t hi, void (*land)(Options&, uint64_t)) {
  // land is a plain function pointer, so the lambdas passed for it cannot capture anything. It may
  // narrow the number to int or int64_t, so hi must fit the field it writes.
  return [=](const std::string& value, Options& into, const OptionGiven&) {
    std::string problem;
    const auto n = wholeNumberIn(value, lo, hi, problem);
    if (n) land(into, *n);
    return problem;
  };
}

// A flag: on when given.
Take flag(bool Options::*field) {
  // The text is the "true" or "false" made by valuesOf, so --headless=false reaches this as a
  // given option and sets the field to false.
  return [=](const std::string& value, Options& into, const OptionGiven&) {
    into.*field = value == "true";
    return std::string();
  };
}

// Any text, as given.
Take anyText(void (*land)(Options&, std::string)) {
  // Nothing is refused here, not even empty text.
  return [=](const std::string& value, Options& into, const OptionGiven&) {
    land(into, value);
    return std::string();
  };
}

// One of the names, exactly as spelled; its value handed to land.
template <typename T>
Take oneOf(std::vector<std::pair<std::string, T>> choices, void (*land)(Options&, T)) {
  // The list is moved into the closure, which needs its own copy because it runs long after the
  // factory has returned. Callers spell out T, since it cannot be deduced from a lambda passed for
  // land.
  return [choices = std::move(choices), land](const std::string& value, Options& into,
                                              const OptionGiven&) -> std::string {
    std::string names;
    for (const auto& [name, choice] : choices) {
      if (value == name) {
        land(into, choice);
        return "";
      }
      // The names gather as the search goes on, so the list is complete exactly when nothing
      // matched. Case counts: "Ready" for --ads is refused with "ready, closed, none".
      names += (names.empty() ? "" : ", ") + name;
    }
    return echo(value) + " is not one of " + names;
  };
}

// The styles by their names, as the bot's summary prints them.
template <typename Style>
std::vector<std::pair<std::string, Style>> named(std::initializer_list<Style> styles) {
  std::vector<std::pair<std::string, Style>> choices;
  for (Style s : styles)
    choices.emplace_back(nameOf(s), s);
  return choices;
}

// An option that only means something to the bot.
Take withBot(Take take) {
  return [take = std::move(take)](const std::string& value, Options& into,
                                  const OptionGiven& given) -> std::string {
    // Tested before the value, so without --bot that is the problem reported even if the value is
    // bad too. The question is put to the whole command line, so --bot may come before or after
    // this option.
    if (!given("--bot")) return "goes with --bot";
    return take(value, into, given);
  };
}

// Empty when the text may name a folder: not empty (else whenEmpty), and nothing that is not
// a folder. A missing one is made later.
std::string folderProblem(const std::string& folder, const char* whenEmpty) {
  std::error_code ec;
  if (folder.empty()) return whenEmpty;
  // exists and is_directory get an error code so that a path that cannot be examined does not
  // throw.
  if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec))
    return echo(folder) + " is not a folder";
  return "";
}

// Once, here: paths made from the data folder are handed on (as file:// addresses, say), where
// a relative one would mean something else.
std::filesystem::path absoluteFolder(const std::filesystem::path& folder) {
  // On failure the folder is kept as given. Otherwise "." and ".." are folded by text alone,
  // without following symbolic links: "/a/b/../c" becomes "/a/c".
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
  return ec ? folder : absolute.lexically_normal();
}

// Only the presence of a regular file is checked; the events in it are not parsed at this point.
std::string takeScript(const std::string& value, Options& into, const OptionGiven&) {
  std::error_code ec;
  if (value.empty()) return "needs a file name";
  if (!std::filesystem::is_regular_file(value, ec)) return "no file " + echo(value);
  into.script = value;
  return "";
}

// The folder is not created here, so a missing one passes.
std::string takeDataDir(const std::string& value, Options& into, const OptionGiven&) {
  std::string problem =
      folderProblem(value, "needs a folder (leave the option out for the default folder)");
  if (problem.empty()) into.dataDir = absoluteFolder(value);
  return problem;
}

// Parses into locals first, so a bad text leaves both fields of Options alone; time and offset
// belong together and are set as a pair.
std::string takeNow(const std::string& value, Options& into, const OptionGiven&) {
  int64_t local = 0, offset = 0;
  if (!parseIsoLocalTime(value, local, offset))
    return echo(value) + " is not an ISO-8601 date-time such as 2026-12-22T08:30:00";
  into.nowLocal = local;
  into.nowUtcOffset = offset;
  return "";
}

// The whole number from lo to hi before the first sep, and the text after it; nullopt without
// a sep or such a number.
std::optional<std::pair<uint64_t, std::string>> numberBefore(const std::string& value, char sep,
                                                             uint64_t lo, uint64_t hi) {
  // Splitting at the first separator lets the rest contain more of them: "119:a:b.png" gives 119
  // and "a:b.png".
  const size_t at = value.find(sep);
  if (at == std::string::npos) return std::nullopt;
  // The detailed problem is dropped on purpose: callers describe the whole shape they expect, not
  // just the number.
  std::string problem;
  const auto n = wholeNumberIn(value.substr(0, at), lo, hi, problem);
  if (!n) return std::nullopt;
  return std::pair{*n, value.substr(at + 1)};
}

// "1080x1920" splits into 1080 and "1920", and the second part must be a number to its very end,
// so "1080x1920x2" fails. The height is looked at only once the width has been read.
std::string takeScreen(const std::string& value, Options& into, const OptionGiven&) {
  const auto w = numberBefore(value, 'x', 1, kMaxScreenSide);
  std::string problem;
  const auto h = w ? wholeNumberIn(w->second, 1, kMaxScreenSide, problem) : std::nullopt;
  if (!w || !h)
    return echo(value) + " is not WIDTHxHEIGHT such as 1080x1920, each side from 1 to " +
           std::to_string(kMaxScreenSide);
  into.screenWidth = static_cast<int>(w->first);
  into.screenHeight = static_cast<int>(*h);
  return "";
}

// "-" stands for standard error and skips the file checks. For any other value the check may
// create the file, which is why this option's row is marked last.
std::string takeLog(const std::string& value, Options& into, const OptionGiven&) {
  if (value != "-")
    if (std::string problem = writableLogProblem(value); !problem.empty()) return problem;
  into.log = value;
  return "";
}

// The name is not compared with the existing scenes here; only an empty one is refused.
std::string takeScene(const std::string& value, Options& into, const OptionGiven&) {
  if (value.empty()) return "needs a scene name (leave the option out for the first scene)";
  into.scene = value;
  return "";
}

// Each side of the clash between --bot and --script need not check it: this one asks about
// --script, and takeScript does not ask about --bot.
std::string takeBot(const std::string& value, Options& into, const OptionGiven& given) {
  std::string problem;
  const auto n = wholeNumberIn(value, 1, 100000, problem);
  if (!n) return problem;
  if (given("--script")) return "plays its own input; leave out --script";
  into.botFights = static_cast<int>(*n);
  return "";
}

// Unlike the data folder, this path is stored as given and may stay relative.
std::string takeBotRecord(const std::string& value, Options& into, const OptionGiven&) {
  std::string problem = folderProblem(value, "needs a folder");
  if (problem.empty()) into.botRecord = value;
  return problem;
}

// For "119:shot.png" the frame is 119. "119:" passes the split with an empty path, which
// newFileProblem then refuses. The upper limit is the largest int64_t, so the cast keeps the
// value. Each call adds a request, so repeated options pile up in the order given.
std::string takeScreenshot(const std::string& value, Options& into, const OptionGiven&) {
  const auto frame = numberBefore(value, ':', 0, kMaxFrames);
  if (!frame)
    return echo(value) + " is not FRAME:FILE such as 119:shot.png, FRAME from 0 to " +
           std::to_string(kMaxFrames);
  const std::filesystem::path file = frame->second;
  if (std::string problem = newFileProblem(file); !problem.empty()) return problem;
  into.screenshots.push_back({static_cast<int64_t>(frame->first), file});
  return "";
}

// Each name is paired with itself so that oneOf can both check the spelling and land the name as
// its value.
std::vector<std::pair<std::string, std::string>> abFlagNames() {
  std::vector<std::pair<std::string, std::string>> names;
  for (const ABTestManager::Flag& f : ABTestManager::flags())
    names.emplace_back(f.name, f.name);
  return names;
}

std::vector<std::pair<std::string, bool>> yesNo() {
  return {{"yes", true}, {"no", false}};
}

}  // namespace

// Rows are filled by position: name, arity, takes, help, take, absent, last. That is why --log
// passes nullptr for absent before it can set last. Names and help are string views on literals,
// so they stay valid after the table is gone. A row without absent relies on the default member
// value in Options.
std::vector<OptionRow> optionTable() {
  using A = OptionArity;
  return {
      {"--headless", A::Flag, "",
       "No window and no audio; a virtual clock advancing one frame per loop at --fps",
       flag(&Options::headless)},
      {"--frame-stats", A::Flag, "",
       "At quit, print one line: frame times (median, p95, max), the first Game frame's time "
       "from the process start and the peak resident memory",
       flag(&Options::frameStats)},
      {"--frames", A::One, "N", "Stop after N frames (0 to 2^63-1)",
       wholeNumber(0, kMaxFrames,
                   [](Options& o, uint64_t n) { o.frames = static_cast<int64_t>(n); })},
      {"--fps", A::One, "N", "Frame rate of the virtual clock (1 to 1000, default 60)",
       wholeNumber(1, 1000, [](Options& o, uint64_t n) { o.fps = static_cast<int>(n); })},
      {"--script", A::One, "FILE", "Input script (JSON Lines) to play", takeScript},
      {"--data-dir", A::One, "DIR",
       "Folder of the saved store, engine.log, analytics.jsonl, publisher.jsonl and caches "
       "(default: the XDG data folder of inkcart)",
       takeDataDir, [](Options& o) { o.dataDir = absoluteFolder(defaultDataDir("inkcart")); }},
      {"--seed", A::One, "N", "Seed of the game's random numbers (0 to 2^64-1)",
       wholeNumber(0, std::numeric_limits<uint64_t>::max(),
                   [](Options& o, uint64_t n) {
                     o.seed = n;
                     // Recorded separately because the seed alone cannot tell: --seed 1 gives the
                     // same number as the default.
                     o.seedGiven = true;
                   })},
      {"--now", A::One, "ISO-8601",
       "Local wall-clock time at start, ISO-8601 (2026-12-22T08:30:00)", takeNow},
      {"--cohort", A::One, "NAME", "Cohort name the analytics service reports",
       anyText([](Options& o, std::string text) { o.cohort = std::move(text); })},
      {"--channel", A::One, "NAME", "Distribution channel name the publisher SDK reports",
       anyText([](Options& o, std::string text) { o.channel = std::move(text); })},
      {"--ads", A::One, "MODE",
       "Simulated ads: ready (default), closed (closed before the end) or none",
       oneOf<AdsMode>(
           {{"ready", AdsMode::Ready}, {"closed", AdsMode::Closed}, {"none", AdsMode::None}},
           [](Options& o, AdsMode mode) { o.ads = mode; })},
      {"--exit-dialog", A::One, "yes|no",
       "Whether the publisher SDK has its own exit dialog for the back key: yes or no "
       "(default no: the game shows its own exit confirmation)",
       oneOf<bool>(yesNo(), [](Options& o, bool yes) { o.exitDialog = yes; })},
      {"--more-games", A::One, "yes|no",
       "Whether the publisher SDK offers a more-games page: yes (default) or no",
       oneOf<bool>(yesNo(), [](Options& o, bool yes) { o.moreGames = yes; })},
      {"--lang", A::One, "en|zh",
       "Language of the captions: en or zh (default: the one chosen in the settings, else the "
       "system's)",
       oneOf<Language>({{"en", Language::English}, {"zh", Language::Chinese}},
                       [](Options& o, Language l) { o.language = l; })},
      {"--screen", A::One, "WxH",
       "Logical screen in pixels, each side 1 to 8192 (default 1080x1920)", takeScreen},
      {"--log", A::One, "FILE",
       "Where the engine log goes: a file in an existing folder, or - for standard error", takeLog,
       nullptr, /*last=*/true},
      {"--scene", A::One, "NAME", "Start in this scene (for example sandbox)", takeScene},
      {"--bot", A::One, "N", "Let a bot play N fights in a row and print a summary (1 to 100000)",
       takeBot},
      {"--bot-record", A::One, "DIR",
       "Folder (made when missing) where the bot writes each fight's input script",
       withBot(takeBotRecord)},
      {"--bot-draw", A::One, "STYLE",
       "What the bot draws: plank, frame, wedge, tower, spear, scribble or mixed "
       "(default: one of them at random each fight)",
       withBot(oneOf<BotDraw>(named({BotDraw::Plank, BotDraw::Frame, BotDraw::Wedge, BotDraw::Tower,
                                     BotDraw::Spear, BotDraw::Scribble, BotDraw::Mixed}),
                              [](Options& o, BotDraw draw) { o.botStyle.draw = draw; }))},
      {"--bot-drive", A::One, "STYLE",
       "How the bot drives: hold, swipe or mixed (default: one of them at random each fight)",
       withBot(oneOf<BotDrive>(named({BotDrive::Hold, BotDrive::Swipe, BotDrive::Mixed}),
                               [](Options& o, BotDrive drive) { o.botStyle.drive = drive; }))},
      {"--ab-flag", A::Repeated, "NAME",
       "Turn this A/B flag on whatever the cohort, for example dynamicResolutionCamera "
       "(repeatable)",
       oneOf<std::string>(
           abFlagNames(),
           [](Options& o, std::string name) { o.abFlags.push_back(std::move(name)); })},
      {"--render-scale", A::One, "PERCENT",
       "Percent of the screen's resolution at which a camera allowed dynamic resolution draws "
       "(5 to 100, default 100)",
       wholeNumber(5, 100, [](Options& o, uint64_t n) { o.renderScale = static_cast<int>(n); })},
      {"--screenshot", A::Repeated, "FRAME:FILE",
       "FRAME:FILE, write a PNG of that frame into an existing folder (repeatable)",
       takeScreenshot},
  };
}

namespace {

// What the command line gave for one row, as text: every value is checked by the row, so
// that each bad one gets the same kind of message: the option, the value as given, and what
// it accepts.
struct GivenValues {
  // Just the member that matches the row's arity is bound to the parser and read back; the other
  // two stay empty.
  bool flag = false;
  std::string one;
  std::vector<std::string> repeated;
};

// Declares the rows to the parser; values has one entry per row and outlives the parser.
void declare(CLI::App& cli, const std::vector<OptionRow>& table, std::vector<GivenValues>& values) {
  // The parser keeps references to these members and fills them during parse, so values must not
  // grow or move after this loop.
  for (size_t i = 0; i < table.size(); ++i) {
    const OptionRow& row = table[i];
    const std::string name(row.name), help(row.help);
    switch (row.arity) {
      case OptionArity::Flag:
        cli.add_flag(name, values[i].flag, help);
        break;
      case OptionArity::One:
        cli.add_option(name, values[i].one, help)->type_name(std::string(row.takes));
        break;
      case OptionArity::Repeated:
        cli.add_option(name, values[i].repeated, help)->type_name(std::string(row.takes));
        break;
    }
  }
}

// The values given for the row, one for each time a repeated option was given.
std::vector<std::string> valuesOf(const OptionRow& row, const GivenValues& given) {
  switch (row.arity) {
    case OptionArity::Flag:
      return {given.flag ? "true" : "false"};
    case OptionArity::One:
      return {given.one};
    case OptionArity::Repeated:
      break;
  }
  return given.repeated;
}

// Lands every row in options, in table order with the `last` ones at the end; false after
// printing the first problem.
bool takeAll(const std::vector<OptionRow>& table, const std::vector<GivenValues>& values,
             const CLI::App& cli, Options& options) {
  // count throws for a name that was never declared, so names the checks ask about, such as
  // "--bot" and "--script", must remain rows of the table.
  const OptionGiven given = [&](std::string_view name) { return cli.count(std::string(name)) > 0; };
  // The first pass handles ordinary rows, the second those marked last, so a row with side effects
  // runs only when the others were accepted.
  for (const bool last : {false, true}) {
    for (size_t i = 0; i < table.size(); ++i) {
      const OptionRow& row = table[i];
      if (row.last != last) continue;
      if (!given(row.name)) {
        if (row.absent) row.absent(options);
        continue;
      }
      for (const std::string& value : valuesOf(row, values[i])) {
        // A failure leaves options partly filled; the caller then discards it.
        if (const std::string problem = row.take(value, options, given); !problem.empty()) {
          // A string view need not end in a null character, so its length is passed along with the
          // pointer.
          std::fprintf(stderr, "inkcart: %.*s: %s\n", static_cast<int>(row.name.size()),
                       row.name.data(), problem.c_str());
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

ParsedOptions parseOptions(int argc, char** argv) {
  const std::vector<OptionRow> table = optionTable();
  CLI::App cli{"inkcart: draw a cart, then joust with it."};
  cli.set_version_flag("--version", "inkcart " INK_VERSION);
  // Given its full size before declare takes references into it.
  std::vector<GivenValues> values(table.size());
  declare(cli, table, values);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version requests arrive as exceptions too. exit prints the fitting text and returns
    // 0 for those; the library's various error codes are all folded into 2.
    const int code = cli.exit(e);
    return {std::nullopt, code == 0 ? 0 : 2};
  }
  Options options;
  if (!takeAll(table, values, cli, options)) return {std::nullopt, 2};
  return {options, 0};
}

}  // namespace ink::app
