#include "scenes/game_ui_kit.h"

#include "engine/core/scene.h"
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

}  // namespace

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
  Button& button = face.gameObject().addComponent<Button>();
  clickSound(button);
  addText(scene, "caption", face.gameObject(), RectLayout::stretch(), caption, fontSize);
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
