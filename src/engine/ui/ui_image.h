#pragma once

#include "engine/core/component_t.h"
#include "engine/ui/graphic.h"

namespace ink {

/// A soft shadow drawn under an image: a sprite sliced as the image is, over the image's
/// rectangle grown by `spread` and moved by `offset` (canvas units, y up), in `color`. It fades
/// with the canvas groups but takes no control's tint.
struct ImageShadow {
  ImagePtr sprite;
  float border = 0;  ///< sprite pixels kept unstretched at each corner
  Color color{0, 0, 0, 0};
  Vec2 offset{0, 0};
  float spread = 0;
};

/// A filled rectangle, or a sprite tinted by the colour. With preserveAspect the sprite keeps
/// its proportions, centred in the rectangle; hits still cover the whole rectangle. A sliced
/// sprite keeps its corners (`sliceBorder` sprite pixels at `slicePixelSize` canvas units each,
/// less when the rectangle is too small for them) and stretches its edges and middle, so one
/// rounded picture fits any button.
/// (Named apart from ink::Image, the CPU picture it shows.)
class UiImage final : public ComponentT<UiImage, Graphic> {
 public:
  static constexpr const char* kTypeName = "Image";
  static void describe(Fields<UiImage>& f);

  const ImagePtr& sprite() const { return sprite_; }
  void setSprite(ImagePtr s) { sprite_ = std::move(s); }
  bool preserveAspect() const { return preserveAspect_; }
  void setPreserveAspect(bool on) { preserveAspect_ = on; }
  float sliceBorder() const { return sliceBorder_; }
  float slicePixelSize() const { return slicePixelSize_; }
  /// 0 pixels: the sprite is stretched whole.
  void setSliced(float borderPixels, float pixelSize) {
    sliceBorder_ = borderPixels;
    slicePixelSize_ = pixelSize;
  }
  const ImageShadow& shadow() const { return shadow_; }
  void setShadow(ImageShadow s) { shadow_ = std::move(s); }

  void collect(const UiNode& node, DrawList2D& out) override;

 private:
  ImagePtr sprite_;
  bool preserveAspect_ = false;
  float sliceBorder_ = 0;
  float slicePixelSize_ = 1;
  ImageShadow shadow_;
};

/// A texture shown as is, through a rectangle of its texture coordinates (origin top left).
class RawImage final : public ComponentT<RawImage, Graphic> {
 public:
  static constexpr const char* kTypeName = "RawImage";
  static void describe(Fields<RawImage>& f);

  const ImagePtr& texture() const { return texture_; }
  void setTexture(ImagePtr t) { texture_ = std::move(t); }
  Rect2D uvRect() const { return uvRect_; }
  void setUvRect(const Rect2D& r) { uvRect_ = r; }

  void collect(const UiNode& node, DrawList2D& out) override;

 private:
  ImagePtr texture_;
  Rect2D uvRect_{0, 0, 1, 1};
};

}  // namespace ink
