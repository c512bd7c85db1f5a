/*
 * Turns PNG and JPEG bytes into four-channel images, and images back into PNG files. loadImage
 * reads a file and hands its bytes to decodeImage, which also works alone on bytes in memory.
 * writePng encodes the whole picture in memory before it opens the file, so a failed encoding
 * leaves an existing file untouched. Failures come back as nullptr or false with error set; on
 * success error is left as it was.
 */
#include "engine/render/image_io.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/base/files.h"

// Static: whoever else links stb keeps their own copy without clashing.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace ink {
namespace {

// Output callback for the PNG encoder: context is the vector given to stbi_write_png_to_func, and
// each piece handed over is appended to it.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const auto* bytes = static_cast<const unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

ImagePtr loadImage(const std::filesystem::path& file, std::string& error) {
  // A FIFO or device is refused without waiting on it.
  FileContent content = readRegularFile(file, 256u << 20);
  if (content.status == FileContent::Status::Missing) {
    error = "image " + file.string() + ": no such file";
    return nullptr;
  }
  if (content.status != FileContent::Status::Read) {
    error = "image " + file.string() + ": " + content.error;
    return nullptr;
  }
  return decodeImage(content.text, "image " + file.string(), error);
}

ImagePtr decodeImage(std::string_view bytes, const std::string& what, std::string& error) {
  if (bytes.empty()) return error = what + ": the file is empty", nullptr;
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb expand every picture to RGBA, so the buffer holds w * h * 4 bytes
  // whatever channels reports about the source.
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) {
    error = what + ": not a readable PNG or JPEG (" + stbi_failure_reason() + ")";
    return nullptr;
  }
  auto image = std::make_shared<Image>();
  image->width = w;
  image->height = h;
  image->rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  // The image has its own copy by now; stb's buffer must go back through stb's matching free.
  stbi_image_free(pixels);
  return image;
}

bool writePng(const std::filesystem::path& file, const Image& image, std::string& error) {
  // The encoder reads rows of width * 4 bytes from a bare pointer, so the vector must match
  // exactly: a 2 x 3 image needs 24 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
    error = "PNG " + file.string() + ": the image is empty or its size does not match its pixels";
    return false;
  }
  std::vector<unsigned char> png;
  if (!stbi_write_png_to_func(appendBytes, &png, image.width, image.height, 4, image.rgba.data(),
                              image.width * 4)) {
    error = "PNG " + file.string() + ": encoding failed";
    return false;
  }
  std::error_code ec;
  // The result in ec is not examined: if the folder could not be made, opening the file fails and
  // is reported below.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out)
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out) {
    error = "PNG " + file.string() + ": cannot write the file (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace ink
