#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ink {

/// A CPU-side picture, 8-bit RGBA, rows top to bottom. Shared read-only between whoever makes it
/// (text rasteriser, PNG loader) and the renderer, which uploads it once per distinct object.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

using ImagePtr = std::shared_ptr<const Image>;

}  // namespace ink
