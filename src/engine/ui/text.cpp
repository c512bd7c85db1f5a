/*
 * Turns a label's text or caption into a textured quad: collect gets a laid-out block from a
 * cache, rasterises it if needed and places it in the rectangle. The same layouts give the
 * preferred sizes that the fit writes back to the rectangle. Cached layouts are checked against
 * their inputs on each request, so the setters need not clear them.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/ui/component_kinds.h"
#include "engine/ui/font_library.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace ink {

Vec2 anchorFractions(TextAnchor a) {
  const int i = static_cast<int>(a);
  // The anchors run row by row in threes: MiddleRight is 5, so 5 % 3 = 2 gives 1 across and 5 / 3
  // = 1 gives 0.5 down. A value outside the enum is centred.
  if (i < 0 || i > 8) return {0.5f, 0.5f};
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

FontLibrary* Text::fonts() const {
  return uiFonts(*this);
}

std::vector<TextRun> Text::runs(Color base) const {
  const std::string& shown = shownText();
  return rich_ ? parseRichText(shown, base) : plainRuns(shown, base);
}

void Text::setText(std::string text) {
  // Setting the same text keeps the revision, so refit can still skip its work.
  if (text == text_) return;
  text_ = std::move(text);
  ++textRevision_;
}

void Text::setLocalized(bool on) {
  if (on == localized_) return;
  localized_ = on;
  ++textRevision_;
}

const std::string& Text::shownText() const {
  if (!localized_) return text_;
  const Captions* captions = uiCaptions(*this);
  return captions ? captions->translate(text_) : text_;
}

uint64_t Text::captionsRevision() const {
  if (!localized_) return 0;
  const Captions* captions = uiCaptions(*this);
  return captions ? captions->revision() : 0;
}

// The result points into this label's cache, and a later call may overwrite it. Null means there
// is no font.
Text::Layout* Text::layoutAt(FontLibrary* lib, int wrapWidth) const {
  TTF_Font* font = lib ? lib->font(fontSize_) : nullptr;
  if (!font) return nullptr;
  // Two slots keep a measurement of the unwrapped width from evicting the wrapped layout that is
  // drawn.
  Layout& l = wrapWidth > 0 ? wrapped_.value : unwrapped_.value;
  const Color bake = bakeColor();
  const std::string& shown = shownText();
  if (l.valid && l.text == shown && l.size == fontSize_ && l.wrapWidth == wrapWidth &&
      l.bake == bake)
    return &l;
  // Starting afresh also drops the old image, which makes collect rasterise again.
  l = Layout{};
  l.valid = true;
  l.text = shown;
  l.size = fontSize_;
  l.wrapWidth = wrapWidth;
  l.bake = bake;
  l.block = layoutText(*font, runs(bake), wrapWidth);
  return &l;
}

int Text::wrapWidthFor(const Rect2D& rect) const {
  if (!wrap_) return 0;
  // At least one pixel: a zero-width rectangle still wraps (to one character a line).
  return std::max(1, static_cast<int>(std::floor(rect.width + 0.01f)));
}

float Text::preferredWidth() const {
  return blockWidth(layoutAt(0));
}

float Text::preferredHeight() const {
  int wrapWidth = 0;
  if (wrap_)
    if (const RectTransform* r = firstExact<RectTransform>(gameObject()))
      wrapWidth = wrapWidthFor(r->rect());
  return blockHeight(layoutAt(wrapWidth));
}

// Width goes first, because the wrapped height is measured at the rectangle's new width.
void Text::applyFit() {
  if (fit_ == TextFit::None) return;
  RectTransform* r = firstExact<RectTransform>(gameObject());
  if (!r) return;
  if (fit_ == TextFit::Width || fit_ == TextFit::Both)
    r->setSizeWithCurrentAnchors(Axis::Horizontal, preferredWidth());
  if (fit_ == TextFit::Height || fit_ == TextFit::Both)
    r->setSizeWithCurrentAnchors(Axis::Vertical, preferredHeight());
}

bool Text::refit(RectTransform& r, const Rect2D& parent, FontLibrary* lib) {
  FitInputs& k = fitted_.value;
  const uint64_t captions = captionsRevision();
  // The rectangle's own values are compared too, so a change made to them elsewhere brings the fit
  // back.
  if (k.valid && k.textRevision == textRevision_ && k.size == fontSize_ && k.fit == fit_ &&
      k.wrap == wrap_ && k.captionsRevision == captions && k.fonts == lib && k.parent == parent &&
      k.layout == r.layout())
    return false;
  if (fit_ == TextFit::Width || fit_ == TextFit::Both)
    r.setSizeWithCurrentAnchors(Axis::Horizontal, blockWidth(layoutAt(lib, 0)), parent);
  if (fit_ == TextFit::Height || fit_ == TextFit::Both) {
    const int wrapWidth =
        wrap_ ? wrapWidthFor({0, 0, RectTransform::sizeIn(r.layout(), parent).x, 0}) : 0;
    r.setSizeWithCurrentAnchors(Axis::Vertical, blockHeight(layoutAt(lib, wrapWidth)), parent);
  }
  // Recorded after resizing: the layout from before it would differ at the next call and repeat
  // the fit.
  k = {true, textRevision_, fontSize_, fit_, wrap_, captions, lib, parent, r.layout()};
  return true;
}

void Text::collect(const UiNode& node, DrawList2D& out) {
  if (text_.empty()) return;
  // Plain text is rasterised white and tinted by the quad, so a colour change costs nothing;
  // rich text carries its colours in the image.
  const Color c = rich_ ? modulate(Color{}, node) : finalColor(node);
  if (c.a <= 0) return;
  const Rect2D& rect = node.placement.rect;
  FontLibrary* lib = node.fonts ? node.fonts : fonts();
  Layout* found = layoutAt(lib, wrapWidthFor(rect));
  if (!found) return;
  Layout& l = *found;
  const Vec2 place = anchorFractions(alignment_);
  // Horizontal alignment is baked into the image, as it shifts short lines inside the block;
  // vertical alignment only moves the quad. The initial -1 matches no anchor.
  if (!l.image || l.imageHorizontal != place.x) {
    TTF_Font* font = lib ? lib->font(fontSize_) : nullptr;
    if (!font) return;
    l.image = rasterizeText(*font, l.block, place.x);
    l.imageHorizontal = place.x;
  }
  if (!l.image) return;
  const float w = static_cast<float>(l.image->width), h = static_cast<float>(l.image->height);
  // An image 80 wide centred in 200 starts 60 in; one 300 wide starts at -50 and overflows both
  // sides equally.
  const float left = rect.xMin() + (rect.width - w) * place.x;
  const float top = rect.yMax() - (rect.height - h) * place.y;
  out.quads.push_back(
      quad(node.placement.toScreen, Rect2D{left, top - h, w, h}, c, l.image, {0, 0, 1, 1}, true));
}

void Text::describe(Fields<Text>& f) {
  describeText(f);
}

void RichText::describe(Fields<RichText>& f) {
  describeText(f);
}

template class ComponentT<Text, Graphic>;
template class ComponentT<RichText, Text>;

}  // namespace ink
