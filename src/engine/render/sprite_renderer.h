#pragma once

#include <string>

#include "engine/core/component_t.h"
#include "engine/core/image.h"
#include "engine/core/math.h"
#include "engine/render/color_target.h"

namespace ink {

/// Draws an image as a flat quad in its object's x-y plane, blended: pixelsPerUnit image pixels
/// make one world unit, placed so that the pivot (a fraction of the quad from its bottom left;
/// the centre by default) sits on the object (before flips). Among blended things, the farther
/// from the camera draws first; at equal distance the lower sortingOrder does.
class SpriteRenderer : public ComponentT<SpriteRenderer>, public ColorTarget {
 public:
  static constexpr const char* kTypeName = "SpriteRenderer";
  static void describe(Fields<SpriteRenderer>& f);

  const ImagePtr& sprite() const { return sprite_; }
  void setSprite(ImagePtr image) { sprite_ = std::move(image); }
  /// Resource path of a PNG in the content folder ("Sprites/coin" for Sprites/coin.png), loaded
  /// when the component wakes, or at once when set after that; it replaces the picture shown
  /// (an empty path shows none). A missing or broken file is logged naming it and the object.
  const std::string& spritePath() const { return spritePath_; }
  void setSpritePath(std::string path);

  float pixelsPerUnit() const { return pixelsPerUnit_; }
  void setPixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu; }
  Color color() const override { return color_; }
  void setColor(Color c) override { color_ = c; }
  bool flipX() const { return flipX_; }
  void setFlipX(bool f) { flipX_ = f; }
  bool flipY() const { return flipY_; }
  void setFlipY(bool f) { flipY_ = f; }
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int o) { sortingOrder_ = o; }
  Vec2 pivot() const { return pivot_; }
  void setPivot(Vec2 p) { pivot_ = p; }
  /// World-unit size of the quad before the object's scale.
  Vec2 size() const;

 protected:
  void awake() override;

  /// The fields a renderer drawing on this quad shares (size, colour, order).
  template <class T>
  static void describeQuad(Fields<T>& f) {
    f("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit_)("color", &SpriteRenderer::color_)(
        "sortingOrder", &SpriteRenderer::sortingOrder_);
  }

 private:
  ImagePtr sprite_;
  std::string spritePath_;
  float pixelsPerUnit_ = 100;
  Color color_;
  bool flipX_ = false;
  bool flipY_ = false;
  int sortingOrder_ = 0;
  Vec2 pivot_{0.5f, 0.5f};
  /// Woken: a path set from now on is loaded when it is set. A copy wakes on its own.
  NotCopied<bool> woke_;

  void loadSprite();
};

}  // namespace ink
