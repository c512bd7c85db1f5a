#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <ctime>
#include <optional>

#include "engine/base/files.h"
#include "engine/core/time.h"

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

// A whole number written with 1 to maxDigits digits.
bool wholeNumber(const std::string& s, long long& out, size_t maxDigits) {
  if (s.empty() || s.size() > maxDigits) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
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
  std::string dataDir, script, now, ads = "ready", screen = "1080x1920";
  std::vector<std::string> shots;
  cli.add_flag("--headless", o.headless,
               "No window and no audio; a virtual clock advancing one frame per loop at --fps");
  cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--fps", o.fps, "Frame rate of the virtual clock")->check(CLI::Range(1, 1000));
  cli.add_option("--script", script, "Input script (JSON Lines) to play")->check(CLI::ExistingFile);
  cli.add_option(
      "--data-dir", dataDir,
      "Folder of the saved store, engine.log, analytics.jsonl, publisher.jsonl and caches "
      "(default: the XDG data folder of inkcart)");
  cli.add_option("--seed", o.seed, "Seed of the game's random numbers");
  cli.add_option("--now", now, "Local wall-clock time at start, ISO-8601 (2026-12-22T08:30:00)");
  cli.add_option("--cohort", o.cohort, "Cohort name the analytics service reports");
  cli.add_option("--channel", o.channel, "Distribution channel name the publisher SDK reports");
  cli.add_option("--ads", ads, "Simulated ads: ready, closed (closed before the end) or none")
      ->check(CLI::IsMember({"ready", "closed", "none"}));
  cli.add_option("--screen", screen, "Logical screen in pixels, WxH");
  cli.add_option("--log", o.log, "Where the engine log goes: a file, or - for standard error");
  cli.add_option("--scene", o.scene, "Start in this scene (for example sandbox)");
  cli.add_option("--screenshot", shots, "FRAME:FILE, write a PNG of that frame (repeatable)");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return {std::nullopt, code == 0 ? 0 : 2};
  }
  auto bad = [](const std::string& msg) {
    std::fprintf(stderr, "inkcart: %s\nRun with --help for more information.\n", msg.c_str());
    return ParsedOptions{std::nullopt, 2};
  };
  o.seedGiven = cli.count("--seed") > 0;
  o.dataDir = dataDir.empty() ? defaultDataDir("inkcart") : std::filesystem::path(dataDir);
  if (!script.empty()) o.script = script;
  if (!now.empty()) {
    int64_t local = 0, offset = 0;
    if (!parseIsoLocalTime(now, local, offset))
      return bad("--now: \"" + now + "\" is not an ISO-8601 date-time such as 2026-12-22T08:30:00");
    o.nowLocal = local;
    o.nowUtcOffset = offset;
  }
  o.ads = ads == "closed" ? AdsMode::Closed : ads == "none" ? AdsMode::None : AdsMode::Ready;
  {
    const size_t x = screen.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !wholeNumber(screen.substr(0, x), w, 5) ||
        !wholeNumber(screen.substr(x + 1), h, 5) || w == 0 || h == 0)
      return bad("--screen: \"" + screen + "\" is not WIDTHxHEIGHT such as 1080x1920");
    o.screenWidth = static_cast<int>(w);
    o.screenHeight = static_cast<int>(h);
  }
  for (const std::string& s : shots) {
    const size_t colon = s.find(':');
    long long frame = 0;
    if (colon == std::string::npos || !wholeNumber(s.substr(0, colon), frame, 12) ||
        colon + 1 >= s.size())
      return bad("--screenshot: \"" + s + "\" is not FRAME:FILE such as 119:shot.png");
    o.screenshots.push_back({frame, std::filesystem::path(s.substr(colon + 1))});
  }
  return {o, 0};
}

}  // namespace ink::app
