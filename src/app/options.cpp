#include "app/options.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <tuple>

#include "app/quote.h"
#include "engine/base/files.h"
#include "engine/core/time.h"
#include "game/ab_test_manager.h"

namespace ink::app {

namespace {

// Reads exactly n decimal digits at text[pos].
bool digits(const std::string& text, size_t& pos, int n, int& out) {
  if (pos + static_cast<size_t>(n) > text.size()) return false;
  out = 0;
  for (int i = 0; i < n; ++i) {
    const char c = text[pos++];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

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
  const bool read = !text.empty() && [&] {
    const auto [stop, ec] = std::from_chars(text.data(), end, n);
    return ec == std::errc() && stop == end;
  }();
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
  if (file.empty() || !file.has_filename()) return "needs a file name";
  if (std::filesystem::is_directory(file, ec)) return echo(file.string()) + " is a folder";
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  if (!std::filesystem::exists(folder, ec))
    return "the folder " + echo(folder.string()) + " of " + echo(file.string()) + " does not exist";
  if (!std::filesystem::is_directory(folder, ec)) return echo(folder.string()) + " is not a folder";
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
  const bool existed = std::filesystem::exists(file, ec);
  const bool plain = !existed || std::filesystem::is_regular_file(file, ec);
  std::FILE* f = std::fopen(file.c_str(), "a");
  if (!f) return "cannot open " + echo(file.string()) + ": " + std::strerror(errno);
  int error = 0;
  if (!plain && (std::fputc('\n', f) == EOF || std::fflush(f) != 0)) error = errno;
  if (std::fclose(f) != 0 && !error) error = errno;
  if (error) return "cannot write " + echo(file.string()) + ": " + std::strerror(error);
  return "";
}

}  // namespace

bool parseIsoLocalTime(const std::string& text, int64_t& localSeconds, int64_t& utcOffset) {
  size_t pos = 0;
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
    if (pos < text.size() && text[pos] == '.') {
      ++pos;
      const size_t start = pos;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
        ++pos;
      if (pos == start) return false;
    }
  }
  std::optional<int64_t> offset;
  if (pos < text.size()) {
    const char z = text[pos++];
    if (z == 'Z') {
      offset = 0;
    } else if (z == '+' || z == '-') {
      int hh, mm;
      if (!digits(text, pos, 2, hh)) return false;
      if (pos < text.size() && text[pos] == ':') ++pos;
      if (!digits(text, pos, 2, mm) || hh > 14 || mm > 59) return false;
      offset = (z == '-' ? -1 : 1) * (hh * 3600 + mm * 60);
    } else {
      return false;
    }
  }
  if (pos != text.size()) return false;
  if (mon < 1 || mon > 12 || day < 1 || day > 31 || hour > 23 || min > 59 || sec > 60) return false;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = mon - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = min;
  tm.tm_sec = sec;
  const std::time_t t = timegm(&tm);
  // timegm normalises impossible dates (31 February); refuse them rather than guess.
  if (tm.tm_mday != day || tm.tm_mon != mon - 1) return false;
  localSeconds = static_cast<int64_t>(t);
  utcOffset = offset ? *offset : systemUtcOffsetSeconds();
  return true;
}

ParsedOptions parseOptions(int argc, char** argv) {
  Options o;
  CLI::App cli{"inkcart: draw a cart, then joust with it."};
  cli.set_version_flag("--version", "inkcart 0.1");
  // Every value is read as text and checked below, so that each bad one gets the same kind of
  // message: the option, the value as given, and what it accepts.
  std::string frames, fps, script, dataDir, seed, now, ads, screen, log, scene, exitDialog,
      moreGames, bot, botRecord, botDraw, botDrive, renderScale;
  std::vector<std::string> shots, abFlags;
  cli.add_flag("--headless", o.headless,
               "No window and no audio; a virtual clock advancing one frame per loop at --fps");
  cli.add_option("--frames", frames, "Stop after N frames (0 to 2^63-1)")->type_name("N");
  cli.add_option("--fps", fps, "Frame rate of the virtual clock (1 to 1000, default 60)")
      ->type_name("N");
  cli.add_option("--script", script, "Input script (JSON Lines) to play")->type_name("FILE");
  cli.add_option(
         "--data-dir", dataDir,
         "Folder of the saved store, engine.log, analytics.jsonl, publisher.jsonl and caches "
         "(default: the XDG data folder of inkcart)")
      ->type_name("DIR");
  cli.add_option("--seed", seed, "Seed of the game's random numbers (0 to 2^64-1)")->type_name("N");
  cli.add_option("--now", now, "Local wall-clock time at start, ISO-8601 (2026-12-22T08:30:00)")
      ->type_name("ISO-8601");
  cli.add_option("--cohort", o.cohort, "Cohort name the analytics service reports")
      ->type_name("NAME");
  cli.add_option("--channel", o.channel, "Distribution channel name the publisher SDK reports")
      ->type_name("NAME");
  cli.add_option("--ads", ads,
                 "Simulated ads: ready (default), closed (closed before the end) or none")
      ->type_name("MODE");
  cli.add_option("--exit-dialog", exitDialog,
                 "Whether the publisher SDK has its own exit dialog for the back key: yes or no "
                 "(default no: the game shows its own exit confirmation)")
      ->type_name("yes|no");
  cli.add_option("--more-games", moreGames,
                 "Whether the publisher SDK offers a more-games page: yes (default) or no")
      ->type_name("yes|no");
  cli.add_option("--screen", screen,
                 "Logical screen in pixels, each side 1 to 8192 (default 1080x1920)")
      ->type_name("WxH");
  cli.add_option("--log", log,
                 "Where the engine log goes: a file in an existing folder, or - for standard "
                 "error")
      ->type_name("FILE");
  cli.add_option("--scene", scene, "Start in this scene (for example sandbox)")->type_name("NAME");
  cli.add_option("--bot", bot, "Let a bot play N fights in a row and print a summary (1 to 100000)")
      ->type_name("N");
  cli.add_option("--bot-record", botRecord,
                 "Folder (made when missing) where the bot writes each fight's input script")
      ->type_name("DIR");
  cli.add_option("--bot-draw", botDraw,
                 "What the bot draws: plank, frame, wedge, tower, spear, scribble or mixed "
                 "(default: one of them at random each fight)")
      ->type_name("STYLE");
  cli.add_option("--bot-drive", botDrive,
                 "How the bot drives: hold, swipe or mixed (default: one of them at random each "
                 "fight)")
      ->type_name("STYLE");
  cli.add_option("--ab-flag", abFlags,
                 "Turn this A/B flag on whatever the cohort, for example dynamicResolutionCamera "
                 "(repeatable)")
      ->type_name("NAME");
  cli.add_option("--render-scale", renderScale,
                 "Percent of the screen's resolution at which a camera allowed dynamic "
                 "resolution draws (5 to 100, default 100)")
      ->type_name("PERCENT");
  cli.add_option("--screenshot", shots,
                 "FRAME:FILE, write a PNG of that frame into an existing folder (repeatable)")
      ->type_name("FRAME:FILE");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return {std::nullopt, code == 0 ? 0 : 2};
  }
  std::string problem;
  auto bad = [&](const char* option) {
    std::fprintf(stderr, "inkcart: %s: %s\n", option, problem.c_str());
    return ParsedOptions{std::nullopt, 2};
  };
  auto given = [&](const char* option) { return cli.count(option) > 0; };

  if (given("--frames")) {
    const auto n = wholeNumberIn(frames, 0, kMaxFrames, problem);
    if (!n) return bad("--frames");
    o.frames = static_cast<int64_t>(*n);
  }
  if (given("--fps")) {
    const auto n = wholeNumberIn(fps, 1, 1000, problem);
    if (!n) return bad("--fps");
    o.fps = static_cast<int>(*n);
  }
  if (given("--script")) {
    std::error_code ec;
    if (script.empty())
      problem = "needs a file name";
    else if (!std::filesystem::is_regular_file(script, ec))
      problem = "no file " + echo(script);
    if (!problem.empty()) return bad("--script");
    o.script = script;
  }
  if (given("--data-dir")) {
    std::error_code ec;
    if (dataDir.empty())
      problem = "needs a folder (leave the option out for the default folder)";
    else if (std::filesystem::exists(dataDir, ec) && !std::filesystem::is_directory(dataDir, ec))
      problem = echo(dataDir) + " is not a folder";
    if (!problem.empty()) return bad("--data-dir");
    o.dataDir = dataDir;
  } else {
    o.dataDir = defaultDataDir("inkcart");
  }
  // Once, here: paths made from it are handed on (as file:// addresses, say), where a relative
  // one would mean something else.
  {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(o.dataDir, ec);
    if (!ec) o.dataDir = absolute.lexically_normal();
  }
  if (given("--seed")) {
    const auto n = wholeNumberIn(seed, 0, std::numeric_limits<uint64_t>::max(), problem);
    if (!n) return bad("--seed");
    o.seed = *n;
    o.seedGiven = true;
  }
  if (given("--now")) {
    int64_t local = 0, offset = 0;
    if (!parseIsoLocalTime(now, local, offset)) {
      problem = echo(now) + " is not an ISO-8601 date-time such as 2026-12-22T08:30:00";
      return bad("--now");
    }
    o.nowLocal = local;
    o.nowUtcOffset = offset;
  }
  if (given("--ads")) {
    if (ads == "ready") {
      o.ads = AdsMode::Ready;
    } else if (ads == "closed") {
      o.ads = AdsMode::Closed;
    } else if (ads == "none") {
      o.ads = AdsMode::None;
    } else {
      problem = echo(ads) + " is not one of ready, closed, none";
      return bad("--ads");
    }
  }
  for (auto [name, text, flag] : {std::tuple{"--exit-dialog", &exitDialog, &o.exitDialog},
                                  std::tuple{"--more-games", &moreGames, &o.moreGames}}) {
    if (!given(name)) continue;
    if (*text != "yes" && *text != "no") {
      problem = echo(*text) + " is not one of yes, no";
      return bad(name);
    }
    *flag = *text == "yes";
  }
  if (given("--screen")) {
    const size_t x = screen.find('x');
    std::string side;
    const auto w = x == std::string::npos
                       ? std::nullopt
                       : wholeNumberIn(screen.substr(0, x), 1, kMaxScreenSide, side);
    const auto h = w ? wholeNumberIn(screen.substr(x + 1), 1, kMaxScreenSide, side) : std::nullopt;
    if (!w || !h) {
      problem = echo(screen) + " is not WIDTHxHEIGHT such as 1080x1920, each side from 1 to " +
                std::to_string(kMaxScreenSide);
      return bad("--screen");
    }
    o.screenWidth = static_cast<int>(*w);
    o.screenHeight = static_cast<int>(*h);
  }
  if (given("--scene")) {
    if (scene.empty()) {
      problem = "needs a scene name (leave the option out for the first scene)";
      return bad("--scene");
    }
    o.scene = scene;
  }
  for (const std::string& s : shots) {
    const size_t colon = s.find(':');
    const auto frame = colon == std::string::npos
                           ? std::nullopt
                           : wholeNumberIn(s.substr(0, colon), 0, kMaxFrames, problem);
    if (!frame) {
      problem = echo(s) + " is not FRAME:FILE such as 119:shot.png, FRAME from 0 to " +
                std::to_string(kMaxFrames);
      return bad("--screenshot");
    }
    const std::filesystem::path file = s.substr(colon + 1);
    if (!(problem = newFileProblem(file)).empty()) return bad("--screenshot");
    o.screenshots.push_back({static_cast<int64_t>(*frame), file});
  }
  if (given("--bot")) {
    const auto n = wholeNumberIn(bot, 1, 100000, problem);
    if (!n) return bad("--bot");
    if (o.script) {
      problem = "plays its own input; leave out --script";
      return bad("--bot");
    }
    o.botFights = static_cast<int>(*n);
  }
  if (given("--bot-record")) {
    std::error_code ec;
    if (!given("--bot"))
      problem = "goes with --bot";
    else if (botRecord.empty())
      problem = "needs a folder";
    else if (std::filesystem::exists(botRecord, ec) &&
             !std::filesystem::is_directory(botRecord, ec))
      problem = echo(botRecord) + " is not a folder";
    if (!problem.empty()) return bad("--bot-record");
    o.botRecord = botRecord;
  }
  // A style by its name, as the summary prints it.
  auto style = [&](const char* option, const std::string& text, auto& into, auto... all) {
    if (!given(option)) return true;
    if (!given("--bot")) {
      problem = "goes with --bot";
      return false;
    }
    std::string names;
    for (auto s : {all...}) {
      if (text == nameOf(s)) {
        into = s;
        return true;
      }
      names += (names.empty() ? "" : ", ") + std::string(nameOf(s));
    }
    problem = echo(text) + " is not one of " + names;
    return false;
  };
  if (!style("--bot-draw", botDraw, o.botStyle.draw, BotDraw::Plank, BotDraw::Frame, BotDraw::Wedge,
             BotDraw::Tower, BotDraw::Spear, BotDraw::Scribble, BotDraw::Mixed))
    return bad("--bot-draw");
  if (!style("--bot-drive", botDrive, o.botStyle.drive, BotDrive::Hold, BotDrive::Swipe,
             BotDrive::Mixed))
    return bad("--bot-drive");
  for (const std::string& name : abFlags) {
    if (!ABTestManager::flag(name)) {
      std::string all;
      for (const ABTestManager::Flag& f : ABTestManager::flags())
        all += (all.empty() ? "" : ", ") + std::string(f.name);
      problem = echo(name) + " is not one of " + all;
      return bad("--ab-flag");
    }
    o.abFlags.push_back(name);
  }
  if (given("--render-scale")) {
    const auto n = wholeNumberIn(renderScale, 5, 100, problem);
    if (!n) return bad("--render-scale");
    o.renderScale = static_cast<int>(*n);
  }
  // Last, because it touches the file.
  if (given("--log")) {
    if (log != "-" && !(problem = writableLogProblem(log)).empty()) return bad("--log");
    o.log = log;
  }
  return {o, 0};
}

}  // namespace ink::app
