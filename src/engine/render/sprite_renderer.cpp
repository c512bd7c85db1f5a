/*
 * Loads the sprite's picture from its resource path and works out the quad's size. A path set
 * before waking is only stored and awake() loads it; later changes load at once.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/render/image_library.h"

namespace ink {

// A 200x100 picture at 100 pixels per unit gives 2x1; without a picture the size is zero.
Vec2 SpriteRenderer::size() const {
  if (!sprite_ || pixelsPerUnit_ <= 0) return {0, 0};
  return Vec2(static_cast<float>(sprite_->width), static_cast<float>(sprite_->height)) /
         pixelsPerUnit_;
}

void SpriteRenderer::setSpritePath(std::string path) {
  spritePath_ = std::move(path);
  // Dropped first, so an empty path leaves no old picture showing.
  sprite_ = nullptr;
  if (woke_.value) loadSprite();
}

void SpriteRenderer::awake() {
  woke_.value = true;
  // A picture given directly before waking wins over the path.
  if (!sprite_) loadSprite();
}

void SpriteRenderer::loadSprite() {
  if (spritePath_.empty()) return;
  Engine& e = engine();
  std::string error;
  sprite_ = resourceImage(e, spritePath_, error);
  if (!sprite_)
    e.log().error("SpriteRenderer on \"" + gameObject().name + "\": sprite \"" + spritePath_ +
                  "\": " + error);
}

void SpriteRenderer::describe(Fields<SpriteRenderer>& f) {
  describeQuad(f);
  f("sprite", &SpriteRenderer::spritePath_)("flipX", &SpriteRenderer::flipX_)(
      "flipY", &SpriteRenderer::flipY_)("pivot", &SpriteRenderer::pivot_);
}

template class ComponentT<SpriteRenderer>;

}  // namespace ink
