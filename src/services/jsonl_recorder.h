#pragma once

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/json_record.h"

namespace ink {

class Log;
class Time;

/// One member of a recorded request: any value the JSON codec writes.
struct RecordField {
  template <class T>
  requires(!std::is_convertible_v<const T&, std::string_view>)
      RecordField(std::string name, const T& value)
      : name(std::move(name)), value(json::toJson(value)) {}
  RecordField(std::string name, std::string_view text)
      : name(std::move(name)), value(json::toJson(std::string(text))) {}

  std::string name;
  json::Value value;
};

/// Writes requests to a JSON Lines file, one compact object per line:
/// {"frame":<frame count>,"request":"<name>",<fields in the order given>}.
/// The file is truncated when the recorder opens it, so it holds the requests of the last run
/// only. Every line is flushed at once so a crash loses nothing.
class JsonlRecorder {
 public:
  /// An empty path records nothing. A file that cannot be opened (or later written) gives one
  /// warning naming it; requests are then dropped and the game runs on.
  JsonlRecorder(std::filesystem::path file, const Time& time, Log& log);
  JsonlRecorder(const JsonlRecorder&) = delete;
  JsonlRecorder& operator=(const JsonlRecorder&) = delete;

  /// Fields named "frame" or "request" are not allowed: those two lead every line.
  void record(std::string_view request, std::initializer_list<RecordField> fields = {});

  const std::filesystem::path& file() const { return file_; }
  bool isRecording() const { return out_ != nullptr; }

 private:
  struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  std::filesystem::path file_;
  const Time& time_;
  Log& log_;
  std::unique_ptr<std::FILE, CloseFile> out_;
};

}  // namespace ink
