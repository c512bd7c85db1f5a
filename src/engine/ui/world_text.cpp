/*
 * Keeps a text label's sprite in step with its text, size and alignment. Each setter ignores an
 * unchanged value and otherwise calls refresh(), which lays the text out, rasterizes it and sets
 * the pivot. Waking does the same for values that did not come through a setter.
 */
#include "engine/ui/world_text.h"

#include "engine/core/fields.h"
#include "engine/ui/font_library.h"
#include "engine/ui/ui_system.h"

namespace ink {

void WorldText::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  refresh();
}

void WorldText::setFontSize(int size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  refresh();
}

void WorldText::setAlignment(TextAnchor a) {
  if (a == alignment_) return;
  alignment_ = a;
  refresh();
}

void WorldText::awake() {
  refresh();
}

void WorldText::refresh() {
  FontLibrary* fonts = uiFonts(*this);
  TTF_Font* font = fonts && !text_.empty() ? fonts->font(fontSize_) : nullptr;
  if (!font) {
    // Layout and sprite are cleared together, so block() never describes a picture that is gone.
    block_.value = {};
    setSprite(nullptr);
    return;
  }
  // White glyphs, tinted by the colour when drawn: a colour change costs nothing.
  block_.value = layoutText(*font, plainRuns(text_, Color{}));
  const Vec2 place = anchorFractions(alignment_);
  setSprite(rasterizeText(*font, block_.value, place.x));
  // The pivot's y runs opposite to the anchor fraction's: 0.25 becomes 0.75.
  setPivot({place.x, 1 - place.y});
}

void WorldText::describe(Fields<WorldText>& f) {
  describeQuad(f);
  f("text", &WorldText::text_)("fontSize", &WorldText::fontSize_)("alignment",
                                                                  &WorldText::alignment_);
}

template class ComponentT<WorldText, SpriteRenderer>;

}  // namespace ink
