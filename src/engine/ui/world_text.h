#pragma once

#include <string>

#include "engine/core/component_t.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"

namespace ink {

/// A text label in the scene (an opponent's name over its cart): UTF-8 text in the UI font (CJK
/// works) drawn on a quad in its object's x-y plane like a sprite, so that it takes the camera's
/// perspective and depth: it shrinks with distance and nearer opaque things hide it. Glyphs are
/// rendered fontSize pixels high, and pixelsPerUnit of those pixels make one world unit. The
/// alignment says which point of the text sits on the object (MiddleCenter: its centre;
/// LowerLeft: its bottom left corner) and how its lines line up. The colour tints the text.
///
/// The picture is made again at once when the text, size or alignment change, and when the
/// component wakes; without a UiSystem (or a font) nothing is drawn.
class WorldText : public ComponentT<WorldText, SpriteRenderer> {
 public:
  static constexpr const char* kTypeName = "WorldText";
  static void describe(Fields<WorldText>& f);

  const std::string& text() const { return text_; }
  void setText(std::string text);
  int fontSize() const { return fontSize_; }
  void setFontSize(int size);
  TextAnchor alignment() const { return alignment_; }
  void setAlignment(TextAnchor a);

  /// The text laid out in pixels at the font size; no lines without a font.
  const TextBlock& block() const { return block_.value; }

 protected:
  void awake() override;

 private:
  void refresh();

  std::string text_;
  int fontSize_ = 48;
  TextAnchor alignment_ = TextAnchor::MiddleCenter;
  NotCopied<TextBlock> block_;
};

}  // namespace ink
