#include "engine/render/texture_cache.h"

namespace ink {

GlTexture uploadTexture(const Image& image) {
  GlTexture t = makeTexture();
  glBindTexture(GL_TEXTURE_2D, t.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows go up top first, so texture coordinate v = 0 is the picture's top row.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

GLuint TextureCache::white() {
  if (!white_) white_ = uploadTexture(Image{1, 1, {255, 255, 255, 255}});
  return white_.get();
}

GLuint TextureCache::texture(const ImagePtr& image) {
  if (!image || image->width <= 0 || image->height <= 0 ||
      image->rgba.size() < static_cast<size_t>(image->width) * image->height * 4)
    return white();
  auto it = entries_.find(image.get());
  if (it != entries_.end()) {
    // The same address may come back for a new image once the old one has gone.
    const std::weak_ptr<const Image>& held = it->second.image;
    if (!held.expired() && !held.owner_before(image) && !image.owner_before(held))
      return it->second.texture.get();
    entries_.erase(it);
  }
  Entry& e = entries_[image.get()];
  e.image = image;
  e.texture = uploadTexture(*image);
  return e.texture.get();
}

void TextureCache::sweep() {
  std::erase_if(entries_, [](const auto& kv) { return kv.second.image.expired(); });
}

}  // namespace ink
