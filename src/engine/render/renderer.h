#pragma once

#include <memory>
#include <vector>

#include "engine/core/draw_list_2d.h"
#include "engine/core/engine_system.h"
#include "engine/core/image.h"

namespace ink {

class Engine;
class GlContext;

/// What the last frame drew.
struct RenderStats {
  /// Cameras drawn.
  int cameras = 0;
  /// Cameras left out because a later one paints over the whole screen.
  int camerasSkipped = 0;
  int meshes = 0;
  int blendedItems = 0;
  int overlayQuads = 0;
  int drawCalls = 0;
  /// Textures held after the frame, one per image still in use.
  int textures = 0;
};

/// Draws the frame: every enabled camera of the persistent and active scenes in depth order
/// (opaque meshes first with the depth buffer, then sprites, lines and particles blended back
/// to front), then the quads of the overlays over them, into a framebuffer of the size the
/// context asks for (a window's pixels, or the engine's logical screen offscreen), which the
/// context then shows. Cameras before the last one that paints the whole screen are not drawn.
///
///   auto gl = HeadlessGl::create(error);           // or an SdlWindow
///   Renderer& r = engine.addSystem<Renderer>(engine, *gl);
///   r.addOverlay(ui);
///
/// The context must be current and outlive the renderer. Construction throws std::runtime_error
/// when the GL setup fails.
class Renderer final : public EngineSystem {
 public:
  Renderer(Engine& engine, GlContext& context);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Overlays draw in the order added, after all cameras. The overlay must outlive the renderer
  /// or be removed first.
  void addOverlay(Overlay2D& overlay);
  void removeOverlay(Overlay2D& overlay);

  void render() override;

  /// The last frame's picture at the logical screen's size (stretched to it when drawn at
  /// another), RGBA rows top to bottom, opaque; empty before the first frame and when GL could
  /// not make a framebuffer of that size.
  Image captureFrame() const;
  /// The size in pixels the last frame was drawn at.
  int width() const;
  int height() const;
  const RenderStats& stats() const;

  /// Below 1, cameras that allow dynamic resolution draw at this fraction of the frame's size
  /// and their picture is stretched once over their part of it (overlays stay sharp). Kept in
  /// [0.05, 1].
  float dynamicResolutionScale() const { return dynamicScale_; }
  void setDynamicResolutionScale(float s);

 private:
  struct Gpu;
  Engine& engine_;
  GlContext& context_;
  std::unique_ptr<Gpu> gpu_;
  std::vector<Overlay2D*> overlays_;  // not owned
  float dynamicScale_ = 1;
};

}  // namespace ink
