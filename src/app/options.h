#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/bot.h"
#include "screens/language.h"
#include "services/services_config.h"

namespace ink::app {

/// Largest --frames and screenshot frame.
inline constexpr uint64_t kMaxFrames = std::numeric_limits<int64_t>::max();
/// Largest side of --screen, with or without GL: a frame of 8192 x 8192 already takes about
/// 1 GB to draw and capture in software. A GL context may allow less.
inline constexpr uint64_t kMaxScreenSide = 8192;

/// A screenshot request: the frame to capture and the PNG file to write.
struct ScreenshotRequest {
  int64_t frame = 0;
  std::filesystem::path file;
};

/// Command line of the inkcart executable.
struct Options {
  bool headless = false;
  /// Print one line of frame times and memory at quit.
  bool frameStats = false;
  std::optional<int64_t> frames;
  int fps = 60;
  std::optional<std::filesystem::path> script;
  std::filesystem::path dataDir;  ///< absolute
  uint64_t seed = 1;
  bool seedGiven = false;
  /// Local wall-clock time at start, seconds since the epoch as if local time were UTC, and the
  /// local offset from UTC.
  std::optional<int64_t> nowLocal;
  int64_t nowUtcOffset = 0;
  std::string cohort;
  /// A player's build by default; tester's tools need a channel containing "test".
  std::string channel = "release";
  AdsMode ads = AdsMode::Ready;
  bool exitDialog = false;  ///< the publisher SDK has its own exit dialog
  bool moreGames = true;    ///< the publisher SDK offers a more-games page
  /// --lang; none: the stored choice, else the system's.
  std::optional<Language> language;
  int screenWidth = 1080;
  int screenHeight = 1920;
  /// Empty: engine.log in the data folder; "-": standard error.
  std::string log;
  std::string scene;
  std::vector<ScreenshotRequest> screenshots;
  /// Fights the bot plays in a row; 0: no bot.
  int botFights = 0;
  /// Where the bot writes each fight's input script; empty: nowhere.
  std::filesystem::path botRecord;
  /// What the bot draws and how it drives.
  BotStyle botStyle;
  /// A/B flags turned on whatever the cohort.
  std::vector<std::string> abFlags;
  /// Percent of the screen's resolution at which cameras that allow dynamic resolution draw.
  int renderScale = 100;
};

/// Parsed options, or the exit code to stop with (0 after --help, 2 on a bad command line);
/// messages go to stdout / stderr, one line naming the option, the value and what it accepts.
/// Files are checked too: the script exists, the folders of --log and --screenshot files exist
/// (they are not made), and the log can be written.
struct ParsedOptions {
  std::optional<Options> options;
  int exitCode = 0;
};

ParsedOptions parseOptions(int argc, char** argv);

/// How many values an option takes.
enum class OptionArity {
  Flag,      ///< none: given or not (or --name=false)
  One,       ///< one value, at most once
  Repeated,  ///< one value each time it is given
};

/// Whether the command line names an option (by its "--name").
using OptionGiven = std::function<bool(std::string_view option)>;

/// One command-line option. The parser, --help, the README's options table and the checks all
/// read optionTable().
struct OptionRow {
  std::string_view name;  ///< "--frames"
  OptionArity arity = OptionArity::One;
  /// The value's shape as --help shows it ("N", "FRAME:FILE"); empty for a flag.
  std::string_view takes;
  std::string_view help;
  /// Checks one value as given and lands it in the options; the problem ("is not ..."), empty
  /// when the value is taken. A flag's value is "true" or "false".
  std::function<std::string(const std::string& value, Options& into, const OptionGiven& given)>
      take;
  /// Lands the default of an option left out; empty when the one of Options holds.
  std::function<void(Options& into)> absent = nullptr;
  /// Checked after every other option: its check creates the file, which a command line
  /// refused for another option must not leave behind.
  bool last = false;
};

/// Every option, in the order --help lists them and their values are checked (the `last` ones
/// at the end).
std::vector<OptionRow> optionTable();

/// "2026-12-22T08:30:00", with optional fractional seconds and "Z" or "+hh:mm"; without a zone
/// the machine's local offset applies. false on anything else.
bool parseIsoLocalTime(const std::string& text, int64_t& localSeconds, int64_t& utcOffset);

}  // namespace ink::app
