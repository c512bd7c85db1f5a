#pragma once

#include <string>
#include <vector>

#include "engine/core/component_t.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_layout.h"

namespace ink {

class FontLibrary;

/// Where a text block sits in its rectangle.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

/// Horizontal and vertical place of a block for an anchor: 0, 0.5 or 1 from the left and from
/// the top.
Vec2 anchorFractions(TextAnchor a);

/// Which sides of the rectangle follow the text's preferred size.
enum class TextFit { None, Width, Height, Both };

/// A label: UTF-8 text in the UI font (found through fontconfig; CJK works) at a pixel size,
/// in a colour, aligned in its rectangle. Text larger than the rectangle overflows it; with
/// wrap, lines break at the rectangle's width. With a fit the rectangle takes the text's
/// preferred size in the UI's layout at the end of each frame, so a text change shows in the
/// size from the next frame on. Not a raycast target by default: labels on buttons and
/// floating tips must not catch the pointer.
///
/// The text is drawn from an image rasterised on the CPU and kept until the text, size,
/// colour (rich text only) or wrap width change.
class Text : public ComponentT<Text, Graphic> {
 public:
  static constexpr const char* kTypeName = "Text";
  static void describe(Fields<Text>& f);

  Text() { raycastTarget_ = false; }

  /// The text as set: for a localized label its message id.
  const std::string& text() const { return text_; }
  void setText(std::string text);
  /// Whether the text is a message id, shown as its caption in the UI's language (a change of
  /// language shows from the next frame on). Off by default: names and numbers show as they are.
  bool localized() const { return localized_; }
  void setLocalized(bool on);
  /// What the label shows: the caption of a localized text, else the text.
  const std::string& shownText() const;
  int fontSize() const { return fontSize_; }
  void setFontSize(int size) { fontSize_ = size; }
  TextAnchor alignment() const { return alignment_; }
  void setAlignment(TextAnchor a) { alignment_ = a; }
  TextFit fit() const { return fit_; }
  void setFit(TextFit f) { fit_ = f; }
  bool wrap() const { return wrap_; }
  void setWrap(bool on) { wrap_ = on; }
  /// Whether colour and bold tags are read (RichText) or shown as written.
  bool richText() const { return rich_; }

  /// Width of the text on one line per paragraph; 0 without a font.
  float preferredWidth() const;
  /// Height of the text, wrapped at the rectangle's width when wrapping; 0 without a font.
  float preferredHeight() const;
  Vec2 preferredSize() const { return {preferredWidth(), preferredHeight()}; }

  /// Sets the rectangle to the preferred size on the fitted sides.
  void applyFit();
  /// The same for the UI system's walk, which knows the parent rectangle and the fonts; skipped
  /// when nothing the fit depends on changed since the last time it was applied so: the text,
  /// its size, fit and wrap, the rectangle's values and the parent rectangle. True when applied.
  bool refit(RectTransform& rect, const Rect2D& parent, FontLibrary* fonts);

  void collect(const UiNode& node, DrawList2D& out) override;

  /// The runs the text shows in, untagged text in `base`.
  std::vector<TextRun> runs(Color base) const;

 protected:
  template <class T>
  static void describeText(Fields<T>& f) {
    describeGraphic(f);
    f("text", &Text::text_)("fontSize", &Text::fontSize_)("alignment", &Text::alignment_)(
        "fit", &Text::fit_)("wrap", &Text::wrap_)("localized", &Text::localized_);
  }

  bool rich_ = false;

 private:
  // One laid-out (and perhaps rasterised) version of the text and what it was made from.
  struct Layout {
    bool valid = false;
    std::string text;
    int size = 0;
    int wrapWidth = 0;
    Color bake;
    TextBlock block;
    ImagePtr image;
    float imageHorizontal = -1;
  };

  // What the last refit worked from; the rectangle's values are the ones it left.
  struct FitInputs {
    bool valid = false;
    uint64_t textRevision = 0;
    int size = 0;
    TextFit fit = TextFit::None;
    bool wrap = false;
    uint64_t captionsRevision = 0;
    const FontLibrary* fonts = nullptr;
    Rect2D parent;
    RectLayout layout;
  };

  FontLibrary* fonts() const;
  /// The text laid out at a wrap width (0: no wrapping) in these fonts, from the cache when
  /// nothing changed.
  Layout* layoutAt(FontLibrary* lib, int wrapWidth) const;
  Layout* layoutAt(int wrapWidth) const { return layoutAt(fonts(), wrapWidth); }
  float blockWidth(Layout* l) const { return l ? static_cast<float>(l->block.width) : 0.0f; }
  float blockHeight(Layout* l) const { return l ? static_cast<float>(l->block.height) : 0.0f; }
  int wrapWidthFor(const Rect2D& rect) const;
  Color bakeColor() const { return rich_ ? color_ : Color{}; }
  /// Of the captions a localized text is shown in; 0 otherwise.
  uint64_t captionsRevision() const;

  std::string text_;
  int fontSize_ = 40;
  TextAnchor alignment_ = TextAnchor::MiddleCenter;
  TextFit fit_ = TextFit::None;
  bool wrap_ = false;
  bool localized_ = false;
  uint64_t textRevision_ = 0;  // rises with each change of the text
  NotCopied<FitInputs> fitted_;
  mutable NotCopied<Layout> unwrapped_;
  mutable NotCopied<Layout> wrapped_;
};

/// A Text that reads <color=#RRGGBB>, <color=#RRGGBBAA> and <b> tags (see parseRichText):
/// untagged text takes the label's colour, bold is synthesised by the font renderer.
class RichText final : public ComponentT<RichText, Text> {
 public:
  static constexpr const char* kTypeName = "RichText";
  static void describe(Fields<RichText>& f);

  RichText() { rich_ = true; }
};

}  // namespace ink
