/*
 * Writes one flushed JSON line per request to a file opened once in the constructor. A null out_
 * is the only off switch: an empty path, a failed open or a failed write leaves it null, and
 * record() then returns at once.
 */
#include "services/jsonl_recorder.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/base/log.h"
#include "engine/core/time.h"

namespace ink {

JsonlRecorder::JsonlRecorder(std::filesystem::path file, const Time& time, Log& log)
    : file_(std::move(file)), time_(time), log_(log) {
  if (file_.empty()) return;
  std::error_code ec;
  // The error code goes unread because, if the folder is still missing, the open below fails and
  // gives the warning.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  // "w": each run starts the record afresh.
  out_.reset(std::fopen(file_.c_str(), "w"));
  if (!out_) {
    const int error = errno;
    log_.warning("cannot open request record \"" + file_.string() + "\": " + std::strerror(error) +
                 "; its requests are not recorded");
  }
}

void JsonlRecorder::record(std::string_view request, std::initializer_list<RecordField> fields) {
  if (!out_) return;
  json::Value line;
  json::Out out = line.out();
  out.setObject();
  out.member("frame").setInt(time_.frameCount());
  out.member("request").setString(request);
  for (const RecordField& f : fields)
    out.member(f.name).set(f.value);
  std::string text = line.dump();
  text.push_back('\n');
  if (std::fwrite(text.data(), 1, text.size(), out_.get()) != text.size() ||
      std::fflush(out_.get()) != 0) {
    // errno is copied before out_.reset(), since closing the file may overwrite the cause.
    const int error = errno;
    out_.reset();
    log_.warning("cannot write request record \"" + file_.string() + "\": " + std::strerror(error) +
                 "; further requests are not recorded");
  }
}

}  // namespace ink
