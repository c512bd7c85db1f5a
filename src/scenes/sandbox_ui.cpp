/*
 * Lays out three independent controls on one canvas and wires them with callbacks: a button
 * toggles the notice panel, and a slider writes its value into a label. The callbacks hold Ref
 * handles and check them on each call, so they do nothing once the target is gone.
 */
#include "scenes/sandbox_ui.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "scenes/game_ui_kit.h"

namespace ink {
namespace {
constexpr Color kWhite{1, 1, 1, 1};
}  // namespace

void addSandboxUi(Scene& scene) {
  GameObject& canvas = addCanvas(scene, "sandbox_ui");

  // A floating notice over a dark panel, in the upper third.
  UiImage& panel = addPanel(scene, "sandbox_panel", canvas,
                            RectLayout::at({.5f, 1}, {640, 180}, {0, -260}), {0, 0, 0, 0.6f});
  // A child of the panel, so it hides along with it; the button hangs from the canvas and stays
  // available to bring both back.
  addText(scene, "sandbox_label", panel.gameObject(), RectLayout::stretch(), "金币不足", 64, kWhite)
      .setColor({1, 0.85f, 0.2f, 1});

  // The button shows and hides the panel.
  UiImage& buttonImage =
      addPanel(scene, "sandbox_button", canvas, RectLayout::at({.5f, 0}, {420, 140}, {0, 260}),
               {0.2f, 0.6f, 1, 1});
  Button& button = buttonImage.gameObject().addComponent<Button>();
  addText(scene, "caption", buttonImage.gameObject(), RectLayout::stretch(), "显示 / 隐藏", 48,
          kWhite);
  Ref<GameObject> panelRef(&panel.gameObject());
  button.onClick().add([panelRef] {
    if (GameObject* p = panelRef.get()) p->setActive(!p->activeSelf());
  });

  // The slider: a track, a fill inside a fill area, a handle, and a read-out above.
  UiImage& track = addPanel(scene, "sandbox_slider", canvas,
                            RectLayout::at({.5f, 0}, {700, 40}, {0, 520}), {0.25f, 0.25f, 0.3f, 1});
  Slider& slider = track.gameObject().addComponent<Slider>();
  GameObject& area = addUiObject(scene, "fill_area", track.gameObject(), RectLayout::stretch(10));
  UiImage& fill = addPanel(scene, "fill", area, RectLayout::stretch(), {0.3f, 0.9f, 0.4f, 1});
  UiImage& handle =
      addPanel(scene, "handle", area, RectLayout{{0, .5f}, {0, .5f}, {.5f, .5f}, {0, 0}, {50, 80}},
               {1, 1, 1, 1});
  // Lets presses on the handle fall through to the track, whose object carries the Slider.
  handle.setRaycastTarget(false);
  slider.setFillRect(fill.gameObject().getComponent<RectTransform>());
  slider.setHandleRect(handle.gameObject().getComponent<RectTransform>());
  slider.setRange(0, 100);
  slider.setWholeNumbers(true);
  Text& readout = addText(scene, "slider_value", canvas,
                          RectLayout::at({.5f, 0}, {300, 80}, {0, 600}), "50", 44, kWhite);
  // addText turns localization on; a number has to be shown as written, not looked up as a message
  // id.
  readout.setLocalized(false);
  Ref<Text> readoutRef(&readout);
  slider.onValueChanged().add([readoutRef](float v) {
    // Rounds before the cast, which alone would cut 49.9 down to 49.
    if (Text* t = readoutRef.get()) t->setText(std::to_string(static_cast<int>(std::lround(v))));
  });
  // Comes after the range, so that 50 is taken within 0 to 100, and matches the read-out's initial
  // text.
  slider.setValue(50);
}

}  // namespace ink
