/*
 * Opens one SDL window with an OpenGL ES 3.0 context, shows finished frames in it and turns SDL
 * events into engine input. Opening either yields a window whose context is current or returns
 * null with an error text. Each frame, the picture is sized from the drawable's pixels and later
 * blitted into a centred box with black around it, while pointer positions go through a box
 * measured in window units. The two units can differ on high-density displays, so their boxes must
 * not be mixed. Full-screen and focus state live in the shared state object and are updated as
 * events are pumped.
 */
#include "engine/render/sdl_window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/engine.h"

namespace ink {
namespace {

struct DestroyWindow {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

// Several SDL keys can fold into one engine key, such as Return and keypad Enter. Keys without a
// match give nullopt, which the event feed drops.
std::optional<Key> keyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    default:
      return std::nullopt;
  }
}

}  // namespace

// Filled step by step while opening, so an early return there releases just what was acquired so
// far.
struct SdlWindow::State {
  bool videoUp = false;
  std::unique_ptr<SDL_Window, DestroyWindow> window;
  SDL_GLContext context = nullptr;
  bool vsync = false;
  bool focused = true;
  bool fullscreen = false;
  /// The windowed place, kept while in full screen.
  WindowPlace windowed;

  // The order matters: the context goes before its window, and both before the video subsystem.
  // The window is reset by hand because members are destroyed only after this body, which would be
  // after SDL has shut video down.
  ~State() {
    if (context) SDL_GL_DeleteContext(context);
    window.reset();
    if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

SdlWindow::SdlWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}
SdlWindow::~SdlWindow() = default;

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowDef& def, std::string& error) {
  auto s = std::make_unique<State>();
  // SDL reads the driver hint during video initialisation, so it is set before that and reset
  // afterwards to keep it from affecting later initialisations.
  if (!def.videoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, def.videoDriver.c_str());
  // Through EGL on X11 too, so the context serves the GLES library the game links.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!def.videoDriver.empty()) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!up) {
    error = std::string("no display to open a window on (SDL video: ") + SDL_GetError() + ")";
    return nullptr;
  }
  s->videoUp = true;
  // With no display SDL falls back on drivers that show nothing; a game window there would run
  // unseen, so only take them when asked for by name.
  const std::string chosen = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // A driver counts as asked for when it comes from the definition or from the environment
  // variable.
  const bool named = !def.videoDriver.empty() || SDL_getenv("SDL_VIDEODRIVER");
  if (!named && (chosen == "offscreen" || chosen == "dummy")) {
    error = "no display to open a window on (SDL found only its \"" + chosen + "\" video driver)";
    return nullptr;
  }

  int w = def.width, h = def.height;
  // If either side is not positive, both are derived from the logical aspect. For a 1920x1080
  // logical screen on a usable area of 1280x1000, the height becomes min(960, 900) = 900 and the
  // width 1600; that is too wide, so the width drops to 1152 and the height to 648.
  if (w <= 0 || h <= 0) {
    const double aspect = static_cast<double>(def.logicalWidth) / std::max(def.logicalHeight, 1);
    h = 960;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
      h = std::min(h, usable.h * 9 / 10);
    w = static_cast<int>(std::lround(h * aspect));
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && w > usable.w) {
      w = usable.w * 9 / 10;
      h = static_cast<int>(std::lround(w / aspect));
    }
  }

  // These attributes must be set before the window is created, because SDL picks the window's
  // pixel format from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Depth lives in the renderer's framebuffer; the window only shows the picture.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  // A remembered place replaces both the position and the size worked out above; when it yields no
  // result on the present displays, the centred window stays.
  if (def.place) {
    std::vector<PixelRect> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i)
      if (SDL_Rect b; SDL_GetDisplayBounds(i, &b) == 0) displays.push_back({b.x, b.y, b.w, b.h});
    if (const std::optional<WindowPlace> p = placeOnDisplays(*def.place, displays)) {
      x = p->x, y = p->y, w = p->width, h = p->height;
    }
  }
  s->window.reset(
      SDL_CreateWindow(def.title.c_str(), x, y, std::max(w, 1), std::max(h, 1),
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!s->window) {
    error = std::string("cannot open a window (SDL: ") + SDL_GetError() + ")";
    return nullptr;
  }
  s->context = SDL_GL_CreateContext(s->window.get());
  if (!s->context) {
    error = std::string("no OpenGL ES 3.0 context for the window (SDL: ") + SDL_GetError() + ")";
    return nullptr;
  }
  SDL_GL_MakeCurrent(s->window.get(), s->context);
  // The swap interval applies to the current context, hence after making it current. Vsync is
  // reported as on only if it was requested and SDL accepted it.
  s->vsync = def.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!def.vsync) SDL_GL_SetSwapInterval(0);
  return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(s)));
}

std::string SdlWindow::description() const {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string("SDL window (") + SDL_GetCurrentVideoDriver() + "), " +
         (renderer ? renderer : "unknown renderer");
}

bool SdlWindow::vsync() const {
  return state_->vsync;
}

// Uses window units, the same ones SDL mouse events carry.
PixelRect SdlWindow::letterbox(int logicalWidth, int logicalHeight) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(state_->window.get(), &w, &h);
  return fitLetterbox(w, h, logicalWidth, logicalHeight);
}

PixelSize SdlWindow::frameSize(int logicalWidth, int logicalHeight) const {
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(state_->window.get(), &dw, &dh);
  const PixelRect box = fitLetterbox(dw, dh, logicalWidth, logicalHeight);
  // An empty box, as from a drawable with no area, falls back to the logical size.
  if (box.width <= 0 || box.height <= 0) return {logicalWidth, logicalHeight};
  return {box.width, box.height};
}

// Clears the whole drawable first so the bars around the box are black. For a drawable 1000 high
// with a box at y 100 and height 700, the blit starts at row 1000 - 100 - 700 = 200 from the
// bottom.
void SdlWindow::present(GLuint framebuffer, int width, int height) {
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(state_->window.get(), &dw, &dh);
  const PixelRect box = fitLetterbox(dw, dh, width, height);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, dw, dh);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  // The box is measured from the top; GL counts rows from the bottom.
  const int y0 = dh - box.y - box.height;
  // A frame drawn at the box's size is copied as it is; one of another size (the window was
  // resized since) is stretched to it.
  const bool same = box.width == width && box.height == height;
  glBlitFramebuffer(0, 0, width, height, box.x, y0, box.x + box.width, y0 + box.height,
                    GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  SDL_GL_SwapWindow(state_->window.get());
}

void SdlWindow::pumpEvents(Engine& engine) {
  const PixelRect box = letterbox(engine.screenWidth(), engine.screenHeight());
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // F11 presses stop here and never reach the engine; repeats are swallowed too, so holding the
    // key toggles once.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
      if (!e.key.repeat) toggleFullscreen();
      continue;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
      state_->focused = false;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
      state_->focused = true;
    feedWindowEvent(e, box, engine);
  }
}

// With a null event pointer SDL leaves the event queued, so the next pump still receives it.
void SdlWindow::waitForEvent(int ms) {
  SDL_WaitEventTimeout(nullptr, ms);
}

bool SdlWindow::focused() const {
  return state_->focused;
}

bool SdlWindow::fullscreen() const {
  return state_->fullscreen;
}

void SdlWindow::toggleFullscreen() {
  State& s = *state_;
  // Saved before switching, since the window's own position and size stop describing the windowed
  // place afterwards. The flag flips only if SDL made the change.
  if (!s.fullscreen) s.windowed = place();
  const Uint32 flags = s.fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(s.window.get(), flags) == 0) s.fullscreen = !s.fullscreen;
}

WindowPlace SdlWindow::place() const {
  if (state_->fullscreen) return state_->windowed;
  WindowPlace p;
  SDL_GetWindowPosition(state_->window.get(), &p.x, &p.y);
  SDL_GetWindowSize(state_->window.get(), &p.width, &p.height);
  return p;
}

// The box must be in window units, since mouse coordinates are mapped through it as they come.
void feedWindowEvent(const SDL_Event& e, const PixelRect& box, Engine& engine) {
  Input& in = engine.input();
  auto logical = [&](int x, int y) {
    return windowToLogical(Vec2(static_cast<float>(x), static_cast<float>(y)), box,
                           engine.screenWidth(), engine.screenHeight());
  };
  switch (e.type) {
    case SDL_MOUSEMOTION:
      in.pushPointerMove(logical(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) in.pushPointerDown(logical(e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) {
        // The move comes first so the release happens at the button event's position, even if no
        // motion event reported it.
        in.pushPointerMove(logical(e.button.x, e.button.y));
        in.pushPointerUp();
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held key counts as one press; repeated characters still arrive through text input
      // events.
      if (e.key.repeat) break;
      if (auto k = keyOf(e.key.keysym.sym)) in.pushKey(*k, e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      in.pushText(e.text.text);
      break;
    case SDL_WINDOWEVENT:
      // A release outside the window never arrives; let go on leaving focus.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.pushPointerUp();
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) engine.requestQuit();
      break;
    case SDL_QUIT:
      engine.requestQuit();
      break;
    default:
      break;
  }
}

}  // namespace ink
