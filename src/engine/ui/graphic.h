#pragma once

#include "engine/core/component_t.h"
#include "engine/core/draw_list_2d.h"
#include "engine/core/math.h"
#include "engine/render/color_target.h"
#include "engine/ui/ui_walk.h"

namespace ink {

/// Something a canvas draws: an image, a raw texture, a text. Raycast targets take pointer
/// hits (an invisible one still does: a transparent blocker is a common trick).
class Graphic : public Component, public ColorTarget {
 public:
  Color color() const override { return color_; }
  void setColor(Color c) override { color_ = c; }
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) { raycastTarget_ = on; }
  /// Multiplier a control sets to show its state (white: none). Not copied from templates.
  Color tint() const { return tint_.value; }
  void setTint(Color c) { tint_.value = c; }

  /// Appends this graphic's quads, placed and faded as the walk found it.
  virtual void collect(const UiNode& node, DrawList2D& out) = 0;

 protected:
  template <class T>
  static void describeGraphic(Fields<T>& f) {
    f("color", &Graphic::color_)("raycastTarget", &Graphic::raycastTarget_);
  }
  /// colour x tint, with alpha also times the canvas groups' alpha.
  Color finalColor(const UiNode& node) const { return modulate(color_, node); }
  Color modulate(Color c, const UiNode& node) const;
  /// A quad over `local` (in the node's local space) with texture coordinates `uv` (origin top
  /// left). Axis-aligned quads are moved to whole pixels so that text stays sharp when asked.
  static Quad2D quad(const Affine2D& toScreen, const Rect2D& local, Color color, ImagePtr image,
                     const Rect2D& uv = {0, 0, 1, 1}, bool snap = false);

  Color color_;
  bool raycastTarget_ = true;

 private:
  NotCopied<Color> tint_;
};

}  // namespace ink
