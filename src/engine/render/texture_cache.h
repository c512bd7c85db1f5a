#pragma once

#include <memory>
#include <unordered_map>

#include "engine/core/image.h"
#include "engine/render/gl_handles.h"

namespace ink {

/// GL textures of Images: each distinct Image object is uploaded once and kept while someone
/// still holds it. Images are read-only once shared, so contents are never re-read.
class TextureCache {
 public:
  /// Texture of the image; a 1x1 white one for nullptr or an empty image.
  GLuint texture(const ImagePtr& image);
  /// Drops textures whose images have gone.
  void sweep();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Image> image;
    GlTexture texture;
  };
  GLuint white();

  std::unordered_map<const Image*, Entry> entries_;
  GlTexture white_;
};

/// Uploads an RGBA8 image into a new texture, linearly filtered and clamped at the edges.
GlTexture uploadTexture(const Image& image);

}  // namespace ink
