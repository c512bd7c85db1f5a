#include "engine/ui/ui_image.h"

#include "engine/core/fields.h"

namespace ink {

void UiImage::collect(const UiNode& node, DrawList2D& out) {
  const Color c = finalColor(node);
  if (c.a <= 0) return;
  Rect2D r = node.placement.rect;
  if (preserveAspect_ && sprite_ && sprite_->width > 0 && sprite_->height > 0 && r.height != 0) {
    const float aspect = static_cast<float>(sprite_->width) / static_cast<float>(sprite_->height);
    const Vec2 centre = r.center();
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
  f("preserveAspect", &UiImage::preserveAspect_);
}

void RawImage::describe(Fields<RawImage>& f) {
  describeGraphic(f);
}

template class ComponentT<UiImage, Graphic>;
template class ComponentT<RawImage, Graphic>;

}  // namespace ink
