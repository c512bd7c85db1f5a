#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <ctime>
#include <regex>

#include "engine/base/files.h"
#include "engine/core/time.h"

namespace ink::app {

bool parseIsoLocalTime(const std::string& text, int64_t& localSeconds, int64_t& utcOffset) {
  static const std::regex re(
      R"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?(Z|[+-]\d{2}:?\d{2})?$)");
  std::smatch m;
  if (!std::regex_match(text, m, re)) return false;
  std::tm tm{};
  tm.tm_year = std::stoi(m[1]) - 1900;
  tm.tm_mon = std::stoi(m[2]) - 1;
  tm.tm_mday = std::stoi(m[3]);
  tm.tm_hour = std::stoi(m[4]);
  tm.tm_min = std::stoi(m[5]);
  tm.tm_sec = m[6].matched ? std::stoi(m[6]) : 0;
  if (tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 ||
      tm.tm_sec > 60)
    return false;
  const std::tm asGiven = tm;
  const std::time_t t = timegm(&tm);
  // timegm normalises impossible dates (31 February); refuse them rather than guess.
  if (tm.tm_mday != asGiven.tm_mday || tm.tm_mon != asGiven.tm_mon) return false;
  localSeconds = static_cast<int64_t>(t);
  if (!m[7].matched) {
    utcOffset = systemUtcOffsetSeconds();
  } else if (m[7] == "Z") {
    utcOffset = 0;
  } else {
    std::string z = m[7];
    const int sign = z[0] == '-' ? -1 : 1;
    z.erase(std::remove(z.begin(), z.end(), ':'), z.end());
    const int hh = std::stoi(z.substr(1, 2)), mm = std::stoi(z.substr(3, 2));
    if (hh > 14 || mm > 59) return false;
    utcOffset = sign * (hh * 3600 + mm * 60);
  }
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
    static const std::regex re(R"(^(\d{1,5})x(\d{1,5})$)");
    std::smatch m;
    if (!std::regex_match(screen, m, re) || std::stoi(m[1]) == 0 || std::stoi(m[2]) == 0)
      return bad("--screen: \"" + screen + "\" is not WIDTHxHEIGHT such as 1080x1920");
    o.screenWidth = std::stoi(m[1]);
    o.screenHeight = std::stoi(m[2]);
  }
  for (const std::string& s : shots) {
    static const std::regex re(R"(^(\d{1,12}):(.+)$)");
    std::smatch m;
    if (!std::regex_match(s, m, re))
      return bad("--screenshot: \"" + s + "\" is not FRAME:FILE such as 119:shot.png");
    o.screenshots.push_back({std::stoll(m[1]), std::filesystem::path(m[2].str())});
  }
  return {o, 0};
}

}  // namespace ink::app
