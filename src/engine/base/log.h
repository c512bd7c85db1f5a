#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ink {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level = LogLevel::Info;
  std::string text;

  bool operator==(const LogEntry&) const = default;
};

class LogCapture;

/// The engine log. One line per call: info text as is, "warning: <text>", "error: <text>".
/// Every line is flushed at once so that a crash loses nothing. An ordinary object: the
/// engine owns one and hands it to whoever needs it.
class Log {
 public:
  Log() = default;
  /// Writes to `file` from the start, as toFile() does; empty: stderr.
  explicit Log(const std::filesystem::path& file);
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  /// Writes to `file` from now on, truncating it and creating its folder. When the file cannot be
  /// opened the log stays on stderr and says so in a warning. When a line cannot be written to
  /// it later (a full disk, say), that line and all after it go to stderr, after one warning
  /// there that names the file and the cause.
  void toFile(const std::filesystem::path& file);
  /// Writes to stderr from now on (the default).
  void toStderr();

  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  /// Starts recording entries; see LogCapture.
  LogCapture capture();

 private:
  friend class LogCapture;
  struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  std::mutex mutex_;
  std::unique_ptr<std::FILE, CloseFile> file_;  // null: stderr
  std::string fileName_;
  std::vector<LogCapture*> captures_;
};

/// Records every entry written to a Log while it lives, whatever the sink. Meant for tests;
/// several may be alive at once. Must not outlive its Log.
class LogCapture {
 public:
  explicit LogCapture(Log& log);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  std::vector<std::string> lines() const;
  bool contains(std::string_view exactLine) const { return count(exactLine) > 0; }
  int count(std::string_view exactLine) const;
  void clear() { entries_.clear(); }

 private:
  friend class Log;
  Log& log_;
  std::vector<LogEntry> entries_;
};

}  // namespace ink
