#include "scenes/game_ui_kit.h"

#include <algorithm>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/render/image_library.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "screens/float_tip.h"
#include "sound/audio_manager.h"

namespace ink {
namespace {

template <class T>
T& addLabel(Scene& scene, const std::string& name, GameObject& parent, const RectLayout& layout,
            const std::string& text, int size, Color color) {
  T& label = addUiObject(scene, name, parent, layout).addComponent<T>();
  label.setText(text);
  label.setFontSize(size);
  label.setColor(color);
  return label;
}

// The rounded face: 48-pixel corners with a 40-pixel radius, drawn at 0.75 canvas units a pixel
// (a 30-unit radius); pills ask for more than any half height, which rounds their ends fully.
constexpr float kFaceBorder = 48;
constexpr float kCornerUnitsPerPixel = 0.75f;
constexpr float kPillUnitsPerPixel = 4;
// The shadow's picture is the face 16 pixels in from each side and blurred over those 16.
constexpr float kShadowBorder = 64;
constexpr Color kShadowColor{0.02f, 0.03f, 0.08f, 0.38f};
// Canvas units a button needs across to show an icon and a caption side by side.
constexpr float kIconAndCaption = 200;

ImageShadow softShadow(Scene& scene, float unitsPerPixel) {
  ImageShadow s;
  s.sprite = uiPicture(scene, "shadow");
  s.border = kShadowBorder;
  s.color = kShadowColor;
  s.spread = 16 * std::min(unitsPerPixel, kCornerUnitsPerPixel);
  s.offset = {0, -10};
  return s;
}

}  // namespace

ImagePtr uiPicture(Scene& scene, const std::string& name) {
  const std::string path = "UI/" + name;
  std::string error;
  ImagePtr image = resourceImage(scene.engine(), path, error);
  if (!image) throw ResourceError("picture \"" + path + "\": " + error);
  return image;
}

void shapeAs(UiImage& image, Shape shape) {
  Scene& scene = *image.gameObject().scene();
  const float unitsPerPixel = shape == Shape::Pill ? kPillUnitsPerPixel : kCornerUnitsPerPixel;
  image.setSprite(uiPicture(scene, "panel"));
  image.setSliced(kFaceBorder, unitsPerPixel);
  image.setShadow(shape == Shape::Rounded ? ImageShadow{} : softShadow(scene, unitsPerPixel));
}

UiImage& addCard(Scene& scene, const std::string& name, GameObject& parent,
                 const RectLayout& layout, Color color, Shape shape) {
  UiImage& image = addPanel(scene, name, parent, layout, color);
  shapeAs(image, shape);
  return image;
}

const char* buttonIcon(const std::string& name) {
  static constexpr std::pair<std::string_view, const char*> kIcons[] = {
      {"draw_fightBtn", "icon_play"},
      {"exit_cancelBtn", "icon_play"},
      {"win_NextButton", "icon_next"},
      {"btnSettings", "icon_gear"},
      {"settings_closeBtn", "icon_close"},
      {"exit_confirmBtn", "icon_close"},
      {"btnSwitchSound", "icon_sound"},
      {"btnClaim", "coin"},
      {"win_tripleCoinBtn", "icon_video"},
      {"btnClaim_x3", "icon_video"},
      {"btnResetRV", "icon_video"},
      {"btnRVCannon", "icon_video"},
      {"over_rewardedRestartBtn", "icon_video"},
      {"over_centeredRewardedRestartBtn", "icon_video"},
      {"over_skipBtn", "icon_video"},
      {"draw_restartBtn", "icon_restart"},
      {"play_restartBtn", "icon_restart"},
      {"win_restartBtn", "icon_restart"},
      {"over_restartBtn", "icon_restart"},
      {"over_centeredRestartBtn", "icon_restart"},
  };
  for (const auto& [control, icon] : kIcons)
    if (control == name) return icon;
  return "";
}

Text& addText(Scene& scene, const std::string& name, GameObject& parent, const RectLayout& layout,
              const std::string& text, int size, Color color) {
  Text& caption = addLabel<Text>(scene, name, parent, layout, text, size, color);
  caption.setLocalized(true);
  return caption;
}

RichText& addRichText(Scene& scene, const std::string& name, GameObject& parent,
                      const RectLayout& layout, const std::string& text, int size, Color color) {
  return addLabel<RichText>(scene, name, parent, layout, text, size, color);
}

UiImage& addPanel(Scene& scene, const std::string& name, GameObject& parent,
                  const RectLayout& layout, Color color) {
  UiImage& image = addUiObject(scene, name, parent, layout).addComponent<UiImage>();
  image.setColor(color);
  return image;
}

Button& addButton(Scene& scene, const std::string& name, GameObject& parent,
                  const RectLayout& layout, const std::string& caption, int fontSize, Color color) {
  UiImage& face = addPanel(scene, name, parent, layout, color);
  face.setSprite(uiPicture(scene, "button"));
  face.setSliced(kFaceBorder, kCornerUnitsPerPixel);
  face.setShadow(softShadow(scene, kCornerUnitsPerPixel));
  Button& button = face.gameObject().addComponent<Button>();
  clickSound(button);
  // Only a button of a fixed size has room set aside for its icon.
  const std::string icon = layout.anchorMin == layout.anchorMax ? buttonIcon(name) : "";
  // On a face too narrow for both the icon stands alone in the middle (the caption stays,
  // hidden); otherwise it leads at the left and the caption, or what the screen lays over the
  // face, keeps the rest.
  const float side = std::min(layout.sizeDelta.y * 0.5f, 72.0f);
  const bool iconAlone = !icon.empty() && layout.sizeDelta.x < kIconAndCaption;
  if (iconAlone) {
    UiImage& pic =
        addPanel(scene, "icon", face.gameObject(), centred({.5f, .5f}, {side, side}), {1, 1, 1, 1});
    pic.setSprite(uiPicture(scene, icon));
    pic.setPreserveAspect(true);
    pic.setRaycastTarget(false);
  }
  RectLayout captionBox = RectLayout::stretch();
  if (!icon.empty() && !iconAlone) {
    const float inset = 24;
    UiImage& pic =
        addPanel(scene, "icon", face.gameObject(),
                 RectLayout{{0, .5f}, {0, .5f}, {0, .5f}, {inset, 0}, {side, side}}, {1, 1, 1, 1});
    pic.setSprite(uiPicture(scene, icon));
    pic.setPreserveAspect(true);
    pic.setRaycastTarget(false);
    captionBox =
        RectLayout{{0, 0}, {1, 1}, {.5f, .5f}, {(inset + side) / 2, 0}, {-(inset + side) - 8, 0}};
  }
  Text& label = addText(scene, "caption", face.gameObject(), captionBox, caption, fontSize);
  if (iconAlone) label.gameObject().setActive(false);
  return button;
}

void clickSound(Button& button) {
  // Added first, so the click comes before what the press does (a scene load, say).
  button.onClick().add([] { AudioManager::PlayEvent("click"); });
}

GameObject& addFloatTipTemplate(Scene& scene, GameObject& parent) {
  GameObject& tip = addUiObject(scene, "FloatTip", parent, RectLayout::at({.5f, .5f}, {400, 120}));
  tip.setActive(false);
  CanvasGroup& group = tip.addComponent<CanvasGroup>();
  group.setBlocksRaycasts(false);
  UiImage& panel =
      addPanel(scene, "panel", tip, RectLayout::at({.5f, .5f}, {400, 120}), palette::kPanel);
  panel.setRaycastTarget(false);
  Text& msg = addText(scene, "msg", tip, RectLayout::at({.5f, .5f}, {300, 80}), "...", 56,
                      palette::kAccent);
  msg.setFit(TextFit::Both);
  msg.setAlignment(TextAnchor::MiddleCenter);
  FloatTip& ft = tip.addComponent<FloatTip>();
  ft.canvasGroup = &group;
  ft.rectWin = panel.gameObject().getComponent<RectTransform>();
  ft.txtMsg = &msg;
  return tip;
}

}  // namespace ink
