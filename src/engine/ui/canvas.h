#pragma once

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/rect_placement.h"

namespace ink {

/// The root of a user interface drawn over the screen. Its children are laid out in a
/// reference area (1080x1920 by default) scaled to the screen by the largest factor at which
/// the whole reference area still fits ("expand"): on a screen of another shape the canvas is
/// wider or taller than the reference, never cut. Canvases draw in ascending sort order.
/// A Canvas inside another canvas's tree is laid out as an ordinary object of that tree.
class Canvas final : public ComponentT<Canvas> {
 public:
  static constexpr const char* kTypeName = "Canvas";
  static void describe(Fields<Canvas>& f);

  Vec2 referenceResolution() const { return referenceResolution_; }
  /// Sizes below one pixel are raised to one.
  void setReferenceResolution(Vec2 r);
  int sortOrder() const { return sortOrder_; }
  void setSortOrder(int order) { sortOrder_ = order; }

  /// Screen pixels per canvas unit on a screen of the given size.
  static float scaleFactorFor(Vec2 referenceResolution, Vec2 screenSize);
  /// For the engine's current screen.
  float scaleFactor() const;
  /// The canvas area (screen size over scale factor, centred on the origin) and its map to the
  /// screen.
  RectPlacement placement() const;
  /// placement() as the UI keeps it, worked out again (with the next revision of `clock`, the
  /// last one handed out) only when the screen size or the reference resolution changed.
  const PlacedRect& placed(uint64_t& clock) const;
  /// No canvas above this one in the hierarchy.
  bool isRootCanvas() const;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  Vec2 referenceResolution_{1080, 1920};
  int sortOrder_ = 0;

  struct Kept {
    Vec2 screen{0, 0};
    Vec2 reference{0, 0};
    PlacedRect placed;
  };
  mutable NotCopied<Kept> kept_;
};

/// The engine's logical screen for an object in a scene; the default 1080x1920 for template
/// objects, which have no engine.
Vec2 screenSizeOf(const GameObject& object);

/// The root canvas of an object's tree (the object's own included), or nullptr.
Canvas* rootCanvasOf(const GameObject& object);

}  // namespace ink
