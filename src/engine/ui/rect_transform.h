#pragma once

#include <array>
#include <optional>

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/rect_placement.h"

namespace ink {

enum class Axis { Horizontal, Vertical };

/// Where a rectangle sits in its parent's rectangle. Anchors are fractions of the parent
/// (0,0 bottom left, 1,1 top right); the pivot is a fraction of the rectangle itself;
/// anchoredPosition moves the pivot from its anchor point; sizeDelta is what the size adds to
/// the distance between the anchors (the whole size when both anchors coincide).
struct RectLayout {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  /// Filling the parent, `inset` in from each edge.
  static RectLayout stretch(float inset = 0) {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}};
  }
  /// Of a fixed size, anchored and pivoted at the same point of the parent (0.5,0.5: centre).
  static RectLayout at(Vec2 anchor, Vec2 size, Vec2 position = {0, 0}) {
    return {anchor, anchor, anchor, position, size};
  }
  friend bool operator==(const RectLayout&, const RectLayout&) = default;
};

/// The 2D layout of a user-interface object, beside its Transform. Parenting follows the
/// Transform hierarchy: the parent rectangle is the nearest ancestor's RectTransform (or the
/// root canvas). The Transform contributes its local scale and its rotation about z; its
/// position is not used. On the root canvas's own object the rectangle is the canvas area and
/// the values here are ignored.
///
/// Positions are worked out on demand from the current values, so a change shows in every
/// query at once; only a text's fit to its content waits for the frame's layout.
class RectTransform final : public ComponentT<RectTransform> {
 public:
  static constexpr const char* kTypeName = "RectTransform";
  static void describe(Fields<RectTransform>& f);

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setAnchorMin(Vec2 v) { anchorMin_ = v; }
  void setAnchorMax(Vec2 v) { anchorMax_ = v; }
  void setAnchors(Vec2 min, Vec2 max) { anchorMin_ = min, anchorMax_ = max; }
  void setPivot(Vec2 v) { pivot_ = v; }
  void setAnchoredPosition(Vec2 v) { anchoredPosition_ = v; }
  void setSizeDelta(Vec2 v) { sizeDelta_ = v; }
  RectLayout layout() const {
    return {anchorMin_, anchorMax_, pivot_, anchoredPosition_, sizeDelta_};
  }
  void setLayout(const RectLayout& l);

  /// Makes the rectangle `size` long along an axis, whatever the anchors (sets sizeDelta).
  void setSizeWithCurrentAnchors(Axis axis, float size);
  /// The same in a parent rectangle the caller already knows (pixels of the parent's space).
  void setSizeWithCurrentAnchors(Axis axis, float size, const Rect2D& parent);
  /// Both axes at once.
  void setSize(Vec2 size);

  /// The rectangle in its own local space: origin at the pivot, y up.
  Rect2D rect() const { return placement().rect; }
  Vec2 size() const { return rect().size(); }
  /// The screen pixels it covers (origin top left, y down); the bounding box when rotated.
  Rect2D screenRect() const;
  /// Corners on the screen: top left, top right, bottom right, bottom left of the rectangle.
  std::array<Vec2, 4> screenCorners() const;
  /// This rectangle's corners in `other`'s local space, as min and max (for one rectangle's
  /// place inside another, such as an ad slot inside the canvas). Empty when `other` has a zero
  /// scale.
  Rect2D boundsIn(const RectTransform& other) const;

  Vec2 localToScreen(Vec2 local) const { return placement().toScreen.apply(local); }
  /// The screen point in local space; none when the rectangle has a zero scale.
  std::optional<Vec2> screenToLocal(Vec2 screen) const;

  /// The rectangle and its map to the screen, from the current values up the hierarchy.
  RectPlacement placement() const;
  /// How a rectangle with `layout` is placed inside `parent`, given its Transform's local
  /// scale and rotation about z (radians).
  static RectPlacement place(const RectLayout& layout, const RectPlacement& parent, Vec2 scale,
                             float angle);
  /// The size of a rectangle with `layout` inside a parent rectangle, as place() works it out.
  static Vec2 sizeIn(const RectLayout& layout, const Rect2D& parent);
  /// The placement inside a parent the UI keeps, kept from the last call while this
  /// rectangle's values, its Transform's scale and rotation and the parent's revision stay the
  /// same, and worked out again otherwise with the next revision of `clock` (the last one
  /// handed out). The UI's walks place through it.
  const PlacedRect& placedIn(const PlacedRect& parent, uint64_t& clock) const;
  /// Placement of the rectangle an object's RectTransform (if it had one) would sit in.
  static RectPlacement parentPlacementOf(const GameObject& object);
  /// The local scale and z rotation an object's Transform gives its rectangle.
  static void transformOf(const GameObject& object, Vec2& scale, float& angle);

 private:
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0, 0};
  Vec2 sizeDelta_{100, 100};

  // What placedIn last worked from, and what it made.
  struct Kept {
    RectLayout layout;
    Vec3 scale{0, 0, 0};
    Quat rotation{};
    uint64_t parentRevision = 0;
    PlacedRect placed;
  };
  mutable NotCopied<Kept> kept_;
};

}  // namespace ink
