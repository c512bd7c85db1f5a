#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/draw_list_2d.h"
#include "engine/core/engine_system.h"
#include "engine/core/object.h"
#include "engine/ui/captions.h"
#include "engine/ui/font_library.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_walk.h"

namespace ink {

class Canvas;
class Engine;
class Graphic;

/// Runs the user interface: finds the canvases of the active and persistent scenes, routes the
/// pointer to controls (in update, after the components'), applies text fits (in late update,
/// so a size follows its text from the next frame on) and hands the renderer its quads. It
/// answers Input's pointer-over-UI question and locates controls by name for input scripts.
///
///   engine.addSystem<UiSystem>(engine);  // then give it to the renderer as an Overlay2D
class UiSystem final : public EngineSystem, public Overlay2D {
 public:
  explicit UiSystem(Engine& engine, FontDef fonts = {});
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  FontLibrary& fonts() { return fonts_; }
  /// The language localized labels show their captions in.
  Captions& captions() { return captions_; }
  const Captions& captions() const { return captions_; }

  /// Root canvases in drawing order.
  std::vector<Canvas*> canvases() const;
  /// Canvases join as they are enabled and leave as they are disabled or destroyed, so that
  /// finding them walks no scene.
  void addCanvas(Canvas& canvas);
  void removeCanvas(Canvas& canvas);
  /// The topmost (last drawn) raycast target under a screen point: active, enabled, not under
  /// a canvas group that lets rays through. nullptr when the point is over no UI.
  Graphic* raycast(Vec2 screenPoint) const;
  /// The control that takes a press at a screen point: the first enabled control on the hit
  /// graphic's object or above it.
  Selectable* controlAt(Vec2 screenPoint) const;
  /// Where a finger would press the object with this name that a canvas actually shows
  /// (active, in an enabled canvas, not faded out by a canvas group; the topmost such one): its
  /// centre when a press there reaches it, else the uncovered point of it on the screen nearest
  /// its centre, and its centre again when nothing of it can be reached.
  std::optional<Vec2> pressPoint(std::string_view name) const;

  /// The control last pressed (an input field being edited, say); changing it tells both.
  Selectable* selected() const { return selected_.get(); }
  void setSelected(Selectable* s);

  /// The walks over the canvases, with what they keep between frames.
  UiWalker& walker() { return walker_; }
  /// Layout work done since the UI started (placements, text fits).
  UiStats stats() const { return walker_.stats(); }

  void update() override;
  void lateUpdate() override;
  void collectOverlay(DrawList2D& out, int screenWidth, int screenHeight) override;
  void engineShutdown() override { enabled_.clear(); }

 private:
  Engine* engine_;
  FontLibrary fonts_;
  Captions captions_;
  Ref<Selectable> pressed_;
  Ref<Selectable> selected_;
  /// Runs fn for each canvas in drawing order. A call inside another one works out the order
  /// afresh: the kept order is in use.
  template <class Fn>
  void forEachCanvas(Fn&& fn) const;

  std::vector<Ref<Canvas>> enabled_;  // in the order they were enabled
  mutable UiWalker walker_;
  mutable CanvasOrder order_;
  mutable int ordering_ = 0;  // forEachCanvas calls running
};

/// The UI font of the engine a component's object lives in; nullptr for a template object or
/// an engine without a UiSystem.
FontLibrary* uiFonts(const Component& c);
/// The captions of the engine a component's object lives in; nullptr for a template object or
/// an engine without a UiSystem.
const Captions* uiCaptions(const Component& c);

}  // namespace ink
