#include "engine/video/video_decoder.h"

#include <system_error>

// The page decodes no video yet: a clip does not open (its player shows nothing and says why),
// and a file is taken as whole when it is a regular file with bytes in it, so that the download
// cache keeps what it fetched.
namespace ink {

struct VideoDecoder::Impl {};

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::filesystem::path& file,
                                                 std::string& error) {
  error = "video \"" + file.string() + "\": the page plays no video";
  return nullptr;
}

bool VideoDecoder::checkWhole(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) == 0 ||
      ec) {
    error = "video \"" + file.string() + "\" is missing or empty";
    return false;
  }
  return true;
}

bool VideoDecoder::next(ImagePtr&, double&) {
  return false;
}

bool VideoDecoder::rewind() {
  return false;
}

}  // namespace ink
