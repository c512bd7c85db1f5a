#pragma once

#include <string>

#include "engine/core/image.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace ink {

class Scene;
class Text;
class RichText;
class UiImage;
class Button;

/// The look shared by every screen: one palette and a few ways to make labels, panels and
/// buttons in it.
namespace palette {
inline constexpr Color kInk{0.13f, 0.16f, 0.24f, 1};        // dark text and outlines
inline constexpr Color kPaper{0.97f, 0.95f, 0.90f, 1};      // light text
inline constexpr Color kPanel{0.13f, 0.16f, 0.24f, 0.88f};  // pills and tips over the game
// Dialogs: opaque, so the screen behind never shows through their text.
inline constexpr Color kDialog{0.13f, 0.16f, 0.24f, 1};
inline constexpr Color kAccent{1.00f, 0.73f, 0.16f, 1};  // coins, highlights
inline constexpr Color kGo{0.30f, 0.78f, 0.36f, 1};      // fight, next, claim
inline constexpr Color kVideo{0.95f, 0.45f, 0.20f, 1};   // rewarded-video offers
inline constexpr Color kCalm{0.24f, 0.55f, 0.95f, 1};    // neutral buttons
inline constexpr Color kShade{0, 0, 0, 0.55f};           // dimming behind dialogs
}  // namespace palette

/// Canvas units along the bottom edge that the ad banner covers on every screen: nothing of
/// the game is placed there.
inline constexpr float kBannerStrip = 150;

/// Of a fixed size, its centre `position` away from the anchor point of the parent.
inline RectLayout centred(Vec2 anchor, Vec2 size, Vec2 position = {0, 0}) {
  return RectLayout{anchor, anchor, {.5f, .5f}, position, size};
}

/// A caption: its text is a message id, shown in the player's language (setLocalized(false)
/// for a label that shows a name or a number).
Text& addText(Scene& scene, const std::string& name, GameObject& parent, const RectLayout& layout,
              const std::string& text, int size, Color color = palette::kPaper);
/// A rich label for numbers and names: shown as written.
RichText& addRichText(Scene& scene, const std::string& name, GameObject& parent,
                      const RectLayout& layout, const std::string& text, int size,
                      Color color = palette::kPaper);
/// A flat rectangle (dimming, marks, fills that must reach their edges).
UiImage& addPanel(Scene& scene, const std::string& name, GameObject& parent,
                  const RectLayout& layout, Color color);
/// A picture of content/UI ("coin" for UI/coin.png); a missing one throws ResourceError.
ImagePtr uiPicture(Scene& scene, const std::string& name);

/// The rounded shapes the screens share, as looks given to an image.
enum class Shape {
  Card,     ///< dialogs and cards: rounded corners and a soft shadow
  Pill,     ///< counters, gauges and bars: ends rounded fully, a soft shadow
  Rounded,  ///< a rounded layer over a card or inside a bar: no shadow of its own
};
/// Gives the image the rounded face of that shape (its colour stays).
void shapeAs(UiImage& image, Shape shape);
/// A rounded panel: addPanel in one of the shared shapes.
UiImage& addCard(Scene& scene, const std::string& name, GameObject& parent,
                 const RectLayout& layout, Color color, Shape shape = Shape::Card);

/// Makes every press of the button heard (the sound "click"); addButton does it for its own.
void clickSound(Button& button);
/// A coloured, rounded button with a soft shadow and a caption (a message id, as addText's),
/// and the icon of the control of that name when it has one (buttonIcon); the object carries the
/// Button.
Button& addButton(Scene& scene, const std::string& name, GameObject& parent,
                  const RectLayout& layout, const std::string& caption, int fontSize, Color color);
/// The picture of content/UI a control of that name shows beside its caption ("" for none).
const char* buttonIcon(const std::string& name);

/// The floating tip template, inactive under parent: a canvas group, a panel and a label that
/// sizes itself to its text.
GameObject& addFloatTipTemplate(Scene& scene, GameObject& parent);

}  // namespace ink
