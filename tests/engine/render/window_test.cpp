/*
 * Follows the path between a window and the engine in both directions: fitting the logical screen
 * into the window, turning SDL events into engine input, and drawing frames through a real GL
 * context. The letterbox rectangle links them, since the picture is shown in it and mouse
 * positions are mapped back through it. Most fed input is checked after a frame has run, while a
 * close request shows at once. The window tests use SDL's offscreen driver and also require a
 * clean log and no GL error.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/letterbox.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_window.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "gl_fixture.h"
#include "support/test_engine.h"

namespace ink {
namespace {

// For 1000x960 the height limits the fit: 960 * 1080 / 1920 = 540 wide, leaving (1000 - 540) / 2 =
// 230 on each side. A window with no width gives an empty rectangle.
TEST(Letterbox, KeepsTheLogicalAspectCentred) {
  struct Case {
    int w, h;
    PixelRect want;
  };
  const Case cases[] = {{540, 960, {0, 0, 540, 960}},      // exact fit
                        {1000, 960, {230, 0, 540, 960}},   // bars left and right
                        {540, 1200, {0, 120, 540, 960}},   // bars above and below
                        {1081, 1920, {0, 0, 1080, 1920}},  // one pixel over: no stretch
                        {0, 960, {}}};
  for (const Case& c : cases)
    EXPECT_EQ(fitLetterbox(c.w, c.h, 1080, 1920), c.want) << c.w << "x" << c.h;
}

// The box is 540 wide for 1080 logical pixels, a scale of 2, so window x 500 becomes (500 - 230) *
// 2 = 540. The point on the bar would come out negative and is clamped to 0.
TEST(Letterbox, WindowPointsBecomeLogicalPixelsClampedToTheScreen) {
  const PixelRect box = fitLetterbox(1000, 960, 1080, 1920);
  EXPECT_EQ(windowToLogical({230, 0}, box, 1080, 1920), Vec2(0, 0));
  EXPECT_EQ(windowToLogical({500, 480}, box, 1080, 1920), Vec2(540, 960));
  EXPECT_EQ(windowToLogical({770, 960}, box, 1080, 1920), Vec2(1080, 1920));
  EXPECT_EQ(windowToLogical({10, -5}, box, 1080, 1920), Vec2(0, 0));  // on the bar
}

// The event starts zeroed, so fields a test doesn't set have a known value.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event key(Uint32 type, SDL_Keycode k, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  e.key.repeat = repeat;
  return e;
}

TEST(WindowEvents, MouseIsTheSingleTouchInLogicalPixels) {
  test::TestEngine te;
  te.start([](Scene&) {});
  Input& in = te->input();
  // Without a touch device, the touch checks below rest on the mouse being reported as a touch.
  in.setEmulateTouch(true);
  const PixelRect box = fitLetterbox(1000, 960, 1080, 1920);

  feedWindowEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 500, 480), box, te.engine());
  te.frames(1);
  EXPECT_TRUE(in.pointerDown());
  EXPECT_EQ(in.pointerPosition(), Vec2(540, 960));
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);

  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 770;
  move.motion.y = 0;
  feedWindowEvent(move, box, te.engine());
  // A right press must not disturb the pointer: its position would map to (140, 600), but the
  // move's (1080, 0) is expected below.
  feedWindowEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_BUTTON_RIGHT), box, te.engine());
  te.frames(1);
  EXPECT_EQ(in.pointerPosition(), Vec2(1080, 0));
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);

  // The release carries its own position with no move before it, and the pointer must follow: the
  // box's bottom left corner is (0, 1920).
  feedWindowEvent(mouseButton(SDL_MOUSEBUTTONUP, 230, 960), box, te.engine());
  te.frames(1);
  EXPECT_TRUE(in.pointerUp());
  EXPECT_EQ(in.pointerPosition(), Vec2(0, 1920));
}

TEST(WindowEvents, KeysAndClosing) {
  test::TestEngine te;
  te.start([](Scene&) {});
  Input& in = te->input();
  const PixelRect box{0, 0, 540, 960};
  feedWindowEvent(key(SDL_KEYDOWN, SDLK_ESCAPE), box, te.engine());
  feedWindowEvent(key(SDL_KEYDOWN, SDLK_SPACE), box, te.engine());
  feedWindowEvent(key(SDL_KEYDOWN, SDLK_LEFT), box, te.engine());
  te.frames(1);
  EXPECT_TRUE(in.keyDown(Key::Escape));
  EXPECT_TRUE(in.keyDown(Key::Space));
  EXPECT_TRUE(in.keyHeld(Key::Left));
  // A repeat arrives while the key is still held, so it must not count as a new press.
  feedWindowEvent(key(SDL_KEYDOWN, SDLK_LEFT, 1), box, te.engine());  // auto-repeat
  feedWindowEvent(key(SDL_KEYUP, SDLK_ESCAPE), box, te.engine());
  te.frames(1);
  EXPECT_FALSE(in.keyDown(Key::Left));
  EXPECT_TRUE(in.keyUp(Key::Escape));
  EXPECT_FALSE(te->quitRequested());

  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  // No frame runs between this and the check: the request is set while the event is being fed.
  feedWindowEvent(close, box, te.engine());
  EXPECT_TRUE(te->quitRequested());
}

TEST(SdlWindow, WithoutAUsableDisplayOpeningFailsSayingWhy) {
  // The dummy driver has a "display" but no GL; a missing one fails earlier. Either way the
  // caller gets nothing and a reason.
  for (const char* driver : {"dummy", "no-such-driver"}) {
    WindowDef def;
    def.videoDriver = driver;
    std::string error;
    EXPECT_EQ(SdlWindow::open(def, error), nullptr) << driver;
    EXPECT_NE(error.find("SDL"), std::string::npos) << error;
    // Long enough to rule out a bare "SDL" with no reason after it.
    EXPECT_GT(error.size(), 20u) << error;
  }
}

// SDL's offscreen driver gives a real window context with no display: the windowed path runs.
TEST(SdlWindow, ShowsFramesThroughTheLetterboxAndCapturesThemAtLogicalSize) {
  WindowDef def;
  def.videoDriver = "offscreen";
  def.width = 400;  // wider than 9:16: bars left and right
  def.height = 480;
  std::string error;
  auto window = SdlWindow::open(def, error);
  ASSERT_TRUE(window) << error;
  keepGlDriversLoaded();
  // 480 * 1080 / 1920 = 270 wide, and (400 - 270) / 2 = 65 for the left bar.
  EXPECT_EQ(window->letterbox(1080, 1920), (PixelRect{65, 0, 270, 480}));
  {
    test::TestEngine te;
    // Same 9:16 shape as the letterbox but smaller, so a capture at the window's 270x480 would
    // fail the size checks.
    te->setScreenSize(90, 160);
    // Capture begins before the renderer is added, so errors from its setup count as well.
    LogCapture log(te->log());
    Renderer& r = te->addSystem<Renderer>(te.engine(), *window);
    te.start([](Scene& s) {
      s.createObject("Camera").addComponent<Camera>().setBackgroundColor({0, 1, 0, 1});
    });
    te.frames(2);
    window->pumpEvents(te.engine());
    const Image img = r.captureFrame();
    EXPECT_EQ(img.width, 90);
    EXPECT_EQ(img.height, 160);
    // The green byte of the first pixel, which the camera's background fills.
    EXPECT_EQ(img.rgba[1], 255);
    for (const LogEntry& e : log.entries())
      EXPECT_NE(e.level, LogLevel::Error) << e.text;
  }
  // Read after the block has destroyed the engine but while the window is still open, so GL errors
  // from the renderer's teardown are caught too.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The window draws as many pixels as it shows, not the logical screen's: the user interface is
// laid out in logical pixels as ever, and a press where a button shows in the window hits it.
TEST(SdlWindow, DrawsAtTheLetterboxsPixelSizeWithTheInterfaceInLogicalPixels) {
  WindowDef def;
  def.videoDriver = "offscreen";
  def.width = 400;
  def.height = 480;
  std::string error;
  auto window = SdlWindow::open(def, error);
  ASSERT_TRUE(window) << error;
  keepGlDriversLoaded();
  const PixelRect box = window->letterbox(1080, 1920);
  ASSERT_EQ(box, (PixelRect{65, 0, 270, 480}));
  {
    test::TestEngine te;
    LogCapture log(te->log());
    auto& ui = te->addSystem<UiSystem>(te.engine());
    Renderer& r = te->addSystem<Renderer>(te.engine(), *window);
    r.addOverlay(ui);
    int clicks = 0;
    Scene& scene = te.start([](Scene& s) {
      s.createObject("Camera").addComponent<Camera>().setBackgroundColor({0, 1, 0, 1});
    });
    // 300 logical pixels square, its centre at (740, 960) from the top left.
    GameObject& canvas = addCanvas(scene, "canvas");
    // The anchor is the middle of the screen, so the centre is 540 + 200 = 740 across and 960
    // down. The button covers x 590 to 890 and y 810 to 1110; the two green samples below lie just
    // outside that.
    GameObject& go =
        addUiObject(scene, "button", canvas, RectLayout::at({.5f, .5f}, {300, 300}, {200, 0}));
    go.addComponent<UiImage>().setColor({1, 0, 0, 1});
    go.addComponent<Button>().onClick().add([&clicks] { ++clicks; });
    te.frames(2);
    // The renderer draws at the letterbox's size, a quarter of the logical 1080x1920, yet
    // captureFrame() still returns the logical size.
    EXPECT_EQ(r.width(), 270);
    EXPECT_EQ(r.height(), 480);

    const Image img = r.captureFrame();
    ASSERT_EQ(img.width, 1080);
    ASSERT_EQ(img.height, 1920);
    EXPECT_TRUE(test::colorNear(test::pixelTopLeft(img, 740, 960), {1, 0, 0, 1}));
    EXPECT_TRUE(test::colorNear(test::pixelTopLeft(img, 740, 700), {0, 1, 0, 1}));
    EXPECT_TRUE(test::colorNear(test::pixelTopLeft(img, 500, 960), {0, 1, 0, 1}));

    // Where the button's centre shows in the window: a quarter of the logical pixels, past the
    // bar on the left.
    const int wx = box.x + 740 / 4, wy = box.y + 960 / 4;
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = wx;
    down.button.y = wy;
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    // The press is at (65 + 185, 240) in the window; taking off the bar and multiplying by 4 gives
    // (740, 960) again.
    feedWindowEvent(down, box, te.engine());
    te.frames(1);
    EXPECT_EQ(te->input().pointerPosition(), Vec2(740, 960));
    // Press and release go in separate frames, so the button sees the pointer down before it comes
    // up, and one click results.
    feedWindowEvent(up, box, te.engine());
    te.frames(1);
    EXPECT_EQ(clicks, 1);
    for (const LogEntry& e : log.entries())
      EXPECT_NE(e.level, LogLevel::Error) << e.text;
    // Detached while both systems still exist, so the renderer holds no overlay when the engine is
    // torn down.
    r.removeOverlay(ui);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace ink
