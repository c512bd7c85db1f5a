#pragma once

#include "engine/core/component_t.h"
#include "engine/ui/graphic.h"

namespace ink {

/// A filled rectangle, or a sprite tinted by the colour. With preserveAspect the sprite keeps
/// its proportions, centred in the rectangle; hits still cover the whole rectangle.
/// (Named apart from ink::Image, the CPU picture it shows.)
class UiImage final : public ComponentT<UiImage, Graphic> {
 public:
  static constexpr const char* kTypeName = "Image";
  static void describe(Fields<UiImage>& f);

  const ImagePtr& sprite() const { return sprite_; }
  void setSprite(ImagePtr s) { sprite_ = std::move(s); }
  bool preserveAspect() const { return preserveAspect_; }
  void setPreserveAspect(bool on) { preserveAspect_ = on; }

  void collect(const UiNode& node, DrawList2D& out) override;

 private:
  ImagePtr sprite_;
  bool preserveAspect_ = false;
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
