#include "engine/video/video_decoder.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <system_error>

#include "engine/base/files.h"

// The page decodes no clip: it shows a clip's poster, its first frame as a picture that the build
// made beforehand (scripts/web), as a still. Posters are found by the clip's bytes, since a clip
// is played from the download cache under a name of its own: /posters/CRC-SIZE.rgba, with the
// POSIX cksum of the clip; a poster is its width and height (32-bit little-endian each), then
// its RGBA pixels. A file is taken as whole when it is a regular file with bytes in it.
namespace ink {
namespace {

constexpr const char* kPosterFolder = "/posters/";

// The CRC that POSIX cksum prints: CRC-32/CKSUM over the bytes, then over the length.
uint32_t posixCksum(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i << 24;
      for (int k = 0; k < 8; ++k)
        c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0;
  auto add = [&](uint8_t b) { crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF]; };
  for (const char c : bytes)
    add(static_cast<uint8_t>(c));
  for (uint64_t n = bytes.size(); n; n >>= 8)
    add(static_cast<uint8_t>(n & 0xFF));
  return ~crc;
}

}  // namespace

struct VideoDecoder::Impl {
  ImagePtr poster;
  bool shown = false;
};

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::filesystem::path& file,
                                                 std::string& error) {
  const std::string name = "video \"" + file.string() + "\"";
  std::string why;
  std::optional<std::string> clip;
  if (!isRegularFile(file, &why) || !(clip = readTextFile(file, &why))) {
    error = name + ": " + why;
    return nullptr;
  }
  const std::string poster = kPosterFolder + std::to_string(posixCksum(*clip)) + "-" +
                             std::to_string(clip->size()) + ".rgba";
  const std::optional<std::string> bytes = readTextFile(poster, &why);
  if (!bytes) {
    error = name + ": the page plays no video and has no poster for it (" + poster + ")";
    return nullptr;
  }
  auto image = std::make_shared<Image>();
  const auto le32 = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
      v = v << 8 | static_cast<uint8_t>((*bytes)[at + i]);
    return v;
  };
  const uint64_t w = bytes->size() >= 8 ? le32(0) : 0, h = bytes->size() >= 8 ? le32(4) : 0;
  if (w == 0 || h == 0 || w > 8192 || h > 8192 || bytes->size() != 8 + w * h * 4) {
    error = name + ": its poster " + poster + " is damaged (not as many pixels as its size says)";
    return nullptr;
  }
  image->width = static_cast<int>(w);
  image->height = static_cast<int>(h);
  image->rgba.assign(bytes->begin() + 8, bytes->end());
  auto impl = std::make_unique<Impl>();
  impl->poster = std::move(image);
  return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(impl)));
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

bool VideoDecoder::next(ImagePtr& frame, double& seconds) {
  if (impl_->shown) return false;
  impl_->shown = true;
  frame = impl_->poster;
  seconds = 0;
  return true;
}

bool VideoDecoder::rewind() {
  impl_->shown = false;
  return true;
}

}  // namespace ink
