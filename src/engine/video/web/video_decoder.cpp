#include "engine/video/video_decoder.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <system_error>

#include "engine/base/files.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

// The page decodes no clip: it shows a clip's poster, its first frame as a picture that the build
// made beforehand (scripts/web), as a still. Posters are found by the clip's bytes, since a clip
// is played from the download cache under a name of its own: /posters/CRC-SIZE.png, with the
// POSIX cksum of the clip. A file is taken as whole when it is a regular file with bytes in it.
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
                             std::to_string(clip->size()) + ".png";
  const std::optional<std::string> png = readTextFile(poster, &why);
  if (!png) {
    error = name + ": the page plays no video and has no poster for it (" + poster + ")";
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png->data()),
                                      static_cast<int>(png->size()), &w, &h, &channels, 4);
  if (!px) {
    error = name + ": its poster " + poster + " does not decode (" + stbi_failure_reason() + ")";
    return nullptr;
  }
  auto image = std::make_shared<Image>();
  image->width = w;
  image->height = h;
  image->rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
  stbi_image_free(px);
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
