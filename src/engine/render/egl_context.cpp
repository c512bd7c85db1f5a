#include "engine/render/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <deque>
#include <string_view>
#include <vector>

namespace ink {
namespace {

// Mesa's driver modules, by a part of their file names, written as LeakSanitizer suppressions:
// Mesa keeps a few one-time allocations in them for the life of the process.
constexpr char kGlDriverLeaks[] =
    "leak:_dri.so\n"
    "leak:libgallium\n"
    "leak:libLLVM\n"
    "leak:libEGL_mesa\n"
    "leak:libglapi\n";

bool isGlDriver(std::string_view file) {
  constexpr std::string_view kPrefix = "leak:";
  for (std::string_view list = kGlDriverLeaks; !list.empty();) {
    const size_t end = list.find('\n');
    if (file.find(list.substr(kPrefix.size(), end - kPrefix.size())) != std::string_view::npos)
      return true;
    list.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace
}  // namespace ink

// The sanitizer settings of every program that links this file, the game and the tests alike.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return ink::kGlDriverLeaks;
}

// The runtime up to GCC 13 takes a dynamic TLS block that happens to start 16 bytes into a page
// for an old glibc layout and reads garbage for its bounds; the leak checker's tracer then dies
// at exit. The GL driver and the font libraries both use dynamic TLS, so where that happens
// depends on allocation layout: the interceptor stays off.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
#endif

namespace ink {
namespace {

std::string eglErrorName(EGLint e) {
  switch (e) {
    case EGL_SUCCESS:
      return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED:
      return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS:
      return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC:
      return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE:
      return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG:
      return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT:
      return "EGL_BAD_CONTEXT";
    case EGL_BAD_DISPLAY:
      return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH:
      return "EGL_BAD_MATCH";
    case EGL_BAD_PARAMETER:
      return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE:
      return "EGL_BAD_SURFACE";
    default:
      return "EGL error " + std::to_string(e);
  }
}

bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)); p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

}  // namespace

// Display, context and (pbuffer path only) surface, released in reverse order.
struct HeadlessGl::State {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
  std::string platform;
  // One fence per frame handed to the driver and not yet known to be drawn, oldest first.
  std::deque<GLsync> inFlight;

  ~State() {
    if (display == EGL_NO_DISPLAY) return;
    if (context != EGL_NO_CONTEXT && eglGetCurrentContext() == context)
      for (GLsync f : inFlight)
        glDeleteSync(f);
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    eglTerminate(display);
    eglReleaseThread();
  }

  // Initialises the display, picks a config and makes a current ES 3 context; false with error.
  bool start(bool withPbuffer, std::string& error) {
    if (display == EGL_NO_DISPLAY) return error = "no EGL display", false;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
      display = EGL_NO_DISPLAY;  // nothing to terminate
      return error = "eglInitialize failed (" + eglErrorName(eglGetError()) + ")", false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API))
      return error = "eglBindAPI(OpenGL ES) failed (" + eglErrorName(eglGetError()) + ")", false;
    const EGLint configAttrs[] = {EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_ES3_BIT,
                                  EGL_SURFACE_TYPE,
                                  withPbuffer ? EGL_PBUFFER_BIT : 0,
                                  EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttrs, &config, 1, &count) || count < 1)
      return error = "no EGL config for OpenGL ES 3", false;
    const EGLint contextAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                   EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttrs);
    if (context == EGL_NO_CONTEXT)
      return error = "eglCreateContext(ES 3.0) failed (" + eglErrorName(eglGetError()) + ")", false;
    if (withPbuffer) {
      // The frame lives in the renderer's framebuffer; the surface only makes the context
      // current on displays without surfaceless support.
      const EGLint surfaceAttrs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
      surface = eglCreatePbufferSurface(display, config, surfaceAttrs);
      if (surface == EGL_NO_SURFACE)
        return error = "eglCreatePbufferSurface failed (" + eglErrorName(eglGetError()) + ")",
               false;
    }
    if (!eglMakeCurrent(display, surface, surface, context))
      return error = "eglMakeCurrent failed (" + eglErrorName(eglGetError()) + ")", false;
    return true;
  }
};

void keepGlDriversLoaded() {
  std::vector<std::string> paths;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        if (info->dlpi_name && isGlDriver(info->dlpi_name))
          static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        return 0;
      },
      &paths);
  // Already loaded: this only marks them never to be unloaded.
  for (const std::string& p : paths)
    dlopen(p.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

HeadlessGl::HeadlessGl(std::unique_ptr<State> state) : state_(std::move(state)) {
  keepGlDriversLoaded();
}
HeadlessGl::~HeadlessGl() = default;

std::unique_ptr<HeadlessGl> HeadlessGl::create(std::string& error) {
  std::string surfacelessError, pbufferError;
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    auto s = std::make_unique<State>();
    s->platform = "EGL surfaceless";
    s->display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (s->start(false, surfacelessError))
      return std::unique_ptr<HeadlessGl>(new HeadlessGl(std::move(s)));
  } else {
    surfacelessError = "EGL_MESA_platform_surfaceless not offered";
  }
  {
    auto s = std::make_unique<State>();
    s->platform = "EGL pbuffer";
    s->display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (s->start(true, pbufferError))
      return std::unique_ptr<HeadlessGl>(new HeadlessGl(std::move(s)));
  }
  error = "no offscreen OpenGL ES 3 context: surfaceless: " + surfacelessError +
          "; pbuffer: " + pbufferError;
  return nullptr;
}

void HeadlessGl::present(GLuint, int, int) {
  // Without a swap nothing tells Mesa a frame is over: it keeps every frame's commands and the
  // buffers they read, and memory grows with the frame count. The flush ends the frame.
  // Nothing waits for the display either: a game thread faster than the rasteriser queues
  // frames, each holding its own commands and buffers (some 140 MB at 1080x1920). Waiting for
  // the frame kFramesInFlight back keeps the queue that short and the rasteriser as busy.
  GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  if (fence) state_->inFlight.push_back(fence);
  while (state_->inFlight.size() > kFramesInFlight) {
    GLsync oldest = state_->inFlight.front();
    state_->inFlight.pop_front();
    // Bounded, so a driver that never signals slows frames down rather than hangs the game.
    constexpr GLuint64 kWaitNs = 10'000'000'000ull;
    glClientWaitSync(oldest, 0, kWaitNs);
    glDeleteSync(oldest);
  }
}

std::string HeadlessGl::description() const {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return state_->platform + ", " + (renderer ? renderer : "unknown renderer");
}

}  // namespace ink
