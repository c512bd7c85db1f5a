/*
 * Sends each line to the open file or, when there is none, to stderr, and adds an entry to each
 * registered capture. write() holds the mutex from choosing the sink to filling the captures, so
 * concurrent lines do not mix; switching sinks and registering captures take the same mutex.
 */
#include "engine/base/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace ink {

Log::Log(const std::filesystem::path& file) {
  if (!file.empty()) toFile(file);
}

void Log::toFile(const std::filesystem::path& file) {
  std::error_code ec;
  // ec is not examined, because a folder that could not be made shows up as a failed fopen.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::FILE* opened = std::fopen(file.c_str(), "w");
  // Saved at once, since locking or closing the old file could change errno.
  const int openError = errno;
  {
    std::lock_guard lock(mutex_);
    file_.reset(opened);
    fileName_ = file.string();
  }
  // Runs after the lock is released: write() takes the same non-recursive mutex.
  if (!opened) {
    warning("cannot open log file \"" + file.string() + "\": " + std::strerror(openError) +
            "; logging to stderr");
  }
}

void Log::toStderr() {
  std::lock_guard lock(mutex_);
  file_.reset();
}

void Log::write(LogLevel level, std::string_view text) {
  static constexpr std::string_view kPrefix[] = {"", "warning: ", "error: "};
  std::string line(kPrefix[static_cast<int>(level)]);
  line.append(text).push_back('\n');

  std::lock_guard lock(mutex_);
  if (file_) {
    const bool written = std::fwrite(line.data(), 1, line.size(), file_.get()) == line.size();
    // fwrite may only fill the buffer, so a full disk can first show up in fflush.
    if (written && std::fflush(file_.get()) == 0) {
      line.clear();
    } else {
      // Nothing more is lost: this line and the rest go where someone may still read them.
      const int cause = errno;
      file_.reset();
      const std::string notice = "warning: cannot write log file \"" + fileName_ +
                                 "\": " + std::strerror(cause) + "; logging to stderr\n";
      std::fwrite(notice.data(), 1, notice.size(), stderr);
    }
  }
  // Empty only when the file took the line, since even an empty text carries its newline.
  if (!line.empty()) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
  for (LogCapture* capture : captures_)
    capture->entries_.push_back({level, std::string(text)});
}

// The capture is built directly in the caller's object, so the address it registers stays right.
LogCapture Log::capture() {
  return LogCapture(*this);
}

LogCapture::LogCapture(Log& log) : log_(log) {
  std::lock_guard lock(log_.mutex_);
  log_.captures_.push_back(this);
}

LogCapture::~LogCapture() {
  std::lock_guard lock(log_.mutex_);
  std::erase(log_.captures_, this);
}

// Reads entries_ without the log's mutex, so no other thread may be logging meanwhile.
std::vector<std::string> LogCapture::lines() const {
  std::vector<std::string> texts;
  for (const LogEntry& entry : entries_)
    texts.push_back(entry.text);
  return texts;
}

int LogCapture::count(std::string_view exactLine) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [&](const LogEntry& e) { return e.text == exactLine; }));
}

}  // namespace ink
