#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/render/gl_context.h"
#include "engine/render/letterbox.h"
#include "engine/render/window_place.h"

union SDL_Event;

namespace ink {

class Engine;

/// How to open the game window.
struct WindowDef {
  std::string title = "inkcart";
  /// The logical screen the picture has; the window keeps its aspect with bars.
  int logicalWidth = 1080;
  int logicalHeight = 1920;
  /// Window size in screen coordinates; 0 for 960 tall at the logical aspect (540x960 for
  /// 9:16), shrunk to fit the display.
  int width = 0;
  int height = 0;
  /// Where the window stood last time; it opens there when that still lies on a display (moved
  /// and shrunk onto it as needed), and at width x height in the middle otherwise.
  std::optional<WindowPlace> place;
  bool vsync = true;
  /// SDL video driver to use ("x11", "wayland", "dummy"); empty for SDL's own choice.
  std::string videoDriver;
};

/// A resizable SDL2 window with an OpenGL ES 3.0 context, current on the opening thread. Shows
/// each frame in the largest rectangle of the logical aspect, black bars around it; frames are
/// drawn at that rectangle's size in pixels, so they are shown as they are.
class SdlWindow final : public GlContext {
 public:
  /// nullptr with error saying what failed (no display, no GL ES 3 context) and SDL's reason.
  static std::unique_ptr<SdlWindow> open(const WindowDef& def, std::string& error);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// The letterbox in the drawable's pixels (more than the window's size on a high-density
  /// display); the logical size while the window shows nothing (minimised).
  PixelSize frameSize(int logicalWidth, int logicalHeight) const override;
  void present(GLuint framebuffer, int width, int height) override;
  std::string description() const override;

  /// Feeds all pending window events to the engine (see feedWindowEvent). F11 toggles full screen
  /// here and goes no further.
  void pumpEvents(Engine& engine);
  /// Waits up to `ms` milliseconds for a window event (for a loop that idles while away).
  void waitForEvent(int ms);
  /// False from the window's losing the keyboard focus until it has it again.
  bool focused() const;
  void toggleFullscreen();
  bool fullscreen() const;
  /// The window's place and size out of full screen, to open it there next time.
  WindowPlace place() const;
  /// Where the picture sits in the window, in window coordinates.
  PixelRect letterbox(int logicalWidth, int logicalHeight) const;
  /// Whether swaps wait for the display (otherwise the caller paces frames alone).
  bool vsync() const;

 private:
  struct State;
  explicit SdlWindow(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

/// One window event into the engine: the mouse is the single touch (left button; positions
/// turned into logical screen pixels through the letterbox), Escape is the back key, arrows,
/// Space, Backspace and Enter are keys, typed text goes to text fields, and closing the window
/// asks the engine to quit.
void feedWindowEvent(const SDL_Event& event, const PixelRect& letterbox, Engine& engine);

}  // namespace ink
