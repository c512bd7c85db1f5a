/*
 * Turns image components into textured quads for the overlay's draw list. An image emits its
 * shadow first, then itself as nine sliced quads, as one quad fitted to the sprite's proportions,
 * or as one stretched quad. Slicing takes precedence over keeping the aspect. Quads are laid out
 * in the node's local rectangle and carried to the screen by its placement.
 */
#include "engine/ui/ui_image.h"

#include <algorithm>

#include "engine/core/fields.h"

namespace ink {
namespace {

// Nine quads over r: corners of `corner` canvas units showing `border` pixels of the sprite,
// edges and middle stretched. Cells of no size are left out.
template <class Quad>
void sliced(const Rect2D& r, const Image& sprite, float border, float corner, Quad&& emit) {
  // Limited to half of each side so that opposite corners meet without overlapping: a corner of 20
  // in a 100 x 30 rectangle becomes 15, which leaves the middle row no height. The lower bound
  // covers a rectangle of negative size, such as a shadow with a large negative spread.
  const float c = std::max(0.0f, std::min({corner, r.width / 2, r.height / 2}));
  // Callers check that the sprite has a size before these divisions. The cap keeps the texture
  // columns in order: a 16 pixel border on a sprite 24 pixels wide gives 0.5, not 0.67.
  const float bu = std::min(border / static_cast<float>(sprite.width), 0.5f);
  const float bv = std::min(border / static_cast<float>(sprite.height), 0.5f);
  // Columns left to right; rows top to bottom (local y up, texture v down).
  const float xs[4] = {r.xMin(), r.xMin() + c, r.xMax() - c, r.xMax()};
  const float us[4] = {0, bu, 1 - bu, 1};
  const float ys[4] = {r.yMax(), r.yMax() - c, r.yMin() + c, r.yMin()};
  const float vs[4] = {0, bv, 1 - bv, 1};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const float w = xs[col + 1] - xs[col], h = ys[row] - ys[row + 1];
      if (w <= 0 || h <= 0) continue;
      emit(Rect2D{xs[col], ys[row + 1], w, h},
           Rect2D{us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]});
    }
}

}  // namespace

void UiImage::collect(const UiNode& node, DrawList2D& out) {
  const Color c = finalColor(node);
  const Affine2D& m = node.placement.toScreen;
  // The image's final colour only decides whether there is a shadow at all; its strength comes
  // from the shadow's own alpha times the node's.
  if (const ImageShadow& s = shadow_;
      s.sprite && s.color.a > 0 && s.sprite->width > 0 && s.sprite->height > 0 && c.a > 0) {
    const Rect2D& f = node.placement.rect;
    const Rect2D r{f.x - s.spread + s.offset.x, f.y - s.spread + s.offset.y, f.width + 2 * s.spread,
                   f.height + 2 * s.spread};
    const Color sc{s.color.r, s.color.g, s.color.b, s.color.a * node.alpha};
    sliced(r, *s.sprite, s.border, s.border * slicePixelSize_,
           [&](Rect2D cell, Rect2D uv) { out.quads.push_back(quad(m, cell, sc, s.sprite, uv)); });
  }
  if (c.a <= 0) return;
  if (sliceBorder_ > 0 && sprite_ && sprite_->width > 0 && sprite_->height > 0) {
    sliced(node.placement.rect, *sprite_, sliceBorder_, sliceBorder_ * slicePixelSize_,
           [&](Rect2D cell, Rect2D uv) { out.quads.push_back(quad(m, cell, c, sprite_, uv)); });
    return;
  }
  Rect2D r = node.placement.rect;
  if (preserveAspect_ && sprite_ && sprite_->width > 0 && sprite_->height > 0 && r.height != 0) {
    const float aspect = static_cast<float>(sprite_->width) / static_cast<float>(sprite_->height);
    const Vec2 centre = r.center();
    // The rectangle is wider than the sprite, so its height rules: a 200 x 100 sprite in a 300 x
    // 100 rectangle is drawn 200 wide, and recentring moves its left edge in by 50.
    if (r.width / r.height > aspect) {
      r.width = r.height * aspect;
    } else {
      r.height = r.width / aspect;
    }
    r.x = centre.x - r.width / 2;
    r.y = centre.y - r.height / 2;
  }
  out.quads.push_back(quad(node.placement.toScreen, r, c, sprite_));
}

void RawImage::collect(const UiNode& node, DrawList2D& out) {
  const Color c = finalColor(node);
  if (c.a <= 0) return;
  out.quads.push_back(quad(node.placement.toScreen, node.placement.rect, c, texture_, uvRect_));
}

void UiImage::describe(Fields<UiImage>& f) {
  describeGraphic(f);
  f("preserveAspect", &UiImage::preserveAspect_)("sliceBorder", &UiImage::sliceBorder_)(
      "slicePixelSize", &UiImage::slicePixelSize_);
}

void RawImage::describe(Fields<RawImage>& f) {
  describeGraphic(f);
}

template class ComponentT<UiImage, Graphic>;
template class ComponentT<RawImage, Graphic>;

}  // namespace ink
