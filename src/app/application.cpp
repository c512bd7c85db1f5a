#include "app/application.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/bot.h"
#include "app/input_script.h"
#include "app/quote.h"
#include "engine/audio/audio_system.h"
#include "engine/base/files.h"
#include "engine/core/engine.h"
#include "engine/render/egl_context.h"
#include "engine/render/image_io.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_window.h"
#include "engine/ui/ui_system.h"
#include "game/forced_flags.h"
#include "game/game_app.h"
#include "scenes/scenes.h"
#include "services/services_config.h"

#ifndef INK_DEFAULT_CONTENT_DIR
#define INK_DEFAULT_CONTENT_DIR "content"
#endif

namespace ink::app {
namespace {

// The content folder and where its path came from, for messages.
struct ContentDir {
  std::filesystem::path path;
  std::string source;
};

ContentDir findContentDir() {
  if (const char* env = std::getenv("INKCART_CONTENT_DIR"); env && *env)
    return {env, "INKCART_CONTENT_DIR"};
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const auto& c :
         {exe.parent_path() / "content", exe.parent_path() / "../share/inkcart/content"})
      if (std::filesystem::is_directory(c, ec)) return {c, "next to the executable"};
  }
  return {INK_DEFAULT_CONTENT_DIR, "the source tree's"};
}

// Empty when the folder is there to read resources from.
std::string contentDirProblem(const ContentDir& dir) {
  std::error_code ec;
  const std::string named = "content folder " + echo(dir.path.string()) + " (" + dir.source + ")";
  if (!std::filesystem::exists(dir.path, ec)) return named + " does not exist";
  if (!std::filesystem::is_directory(dir.path, ec)) return named + " is not a folder";
  return "";
}

int fail(int code, const std::string& message) {
  std::fprintf(stderr, "inkcart: %s\n", message.c_str());
  return code;
}

// Real time between windowed frames, capped so that a stall does not make physics leap, and
// the wait that holds the loop to the frame rate when vsync does not.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  explicit FramePacer(int fps)
      : period_(
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps))),
        last_(Clock::now()),
        next_(last_) {}
  float delta() {
    const Clock::time_point now = Clock::now();
    const float d = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    return std::min(d, 0.1f);
  }
  void wait() {
    next_ += period_;
    const Clock::time_point now = Clock::now();
    if (next_ + period_ < now)
      next_ = now;  // far behind: start afresh rather than race
    else
      std::this_thread::sleep_until(next_);
  }

 private:
  Clock::duration period_;
  Clock::time_point last_, next_;
};

// Writes the PNGs asked for this frame; false with error naming the file when one cannot be.
bool takeScreenshots(const Options& options, int64_t frame, const Renderer& renderer,
                     std::string& error) {
  for (const ScreenshotRequest& s : options.screenshots) {
    if (s.frame != frame) continue;
    const Image picture = renderer.captureFrame();
    if (picture.rgba.empty()) {
      error = std::to_string(frame) + ":" + s.file.string() +
              ": the frame could not be drawn (see the engine log)";
      return false;
    }
    if (!writePng(s.file, picture, error)) return false;
  }
  return true;
}

// Empty when the context can draw the whole logical screen.
std::string screenProblem(const Options& options) {
  const PixelSize most = maxRenderTargetSize();
  if (options.screenWidth <= most.width && options.screenHeight <= most.height) return "";
  return std::to_string(options.screenWidth) + "x" + std::to_string(options.screenHeight) +
         " is larger than this renderer supports (at most " + std::to_string(most.width) + "x" +
         std::to_string(most.height) + ")";
}

}  // namespace

int run(const Options& options) {
  std::optional<ScriptPlayer> player;
  if (options.script) {
    std::string error;
    const auto text = readTextFile(*options.script, &error);
    if (!text) return fail(kExitBadScript, "script: " + error);
    ParsedScript parsed = parseInputScript(*text);
    if (!parsed.error.empty())
      return fail(kExitBadScript, "script " + options.script->string() + ": " + parsed.error +
                                      " (the whole script is checked before the run; nothing "
                                      "was played)");
    player.emplace(std::move(parsed.events));
  }
  const ContentDir content = findContentDir();
  if (std::string problem = contentDirProblem(content); !problem.empty())
    return fail(kExitBadResource, problem);
  // Pictures need GL: a window, or an offscreen context when a headless run takes screenshots.
  // A plain headless run never touches GL. Both outlive the engine, whose renderer uses them.
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<HeadlessGl> offscreen;
  if (!options.headless) {
    WindowDef wd;
    wd.logicalWidth = options.screenWidth;
    wd.logicalHeight = options.screenHeight;
    std::string error;
    window = SdlWindow::open(wd, error);
    if (!window)
      return fail(kExitFailure, "cannot play in a window: " + error +
                                    ". Without a display run with --headless (and --frames N or "
                                    "--script); --screenshot FRAME:FILE still writes pictures.");
    keepGlDriversLoaded();
  } else if (!options.screenshots.empty()) {
    std::string error;
    offscreen = HeadlessGl::create(error);
    if (!offscreen) return fail(kExitFailure, "--screenshot: " + error);
  }
  if (std::string problem; (window || offscreen) && !(problem = screenProblem(options)).empty())
    return fail(kExitBadCommandLine, "--screen: " + problem);

  std::error_code ec;
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec)
    return fail(kExitBadResource, "data folder " + options.dataDir.string() + ": " + ec.message());
  // Else every save of the run would fail and the progress of the run be lost.
  if (std::string error; !canCreateFilesIn(options.dataDir, &error))
    return fail(kExitBadResource,
                "data folder " + options.dataDir.string() + " cannot be written: " + error);

  EngineDef def;
  def.dataDir = options.dataDir;
  def.contentDir = content.path;
  def.seed =
      options.seedGiven
          ? options.seed
          : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  def.screenWidth = options.screenWidth;
  def.screenHeight = options.screenHeight;
  if (options.log != "-")
    def.logFile =
        options.log.empty() ? options.dataDir / "engine.log" : std::filesystem::path(options.log);

  try {
    Engine engine(def);
    if (const std::string& error = engine.store().readError(); !error.empty()) {
      // Starting empty would let the next save overwrite progress that is still there.
      return fail(kExitBadResource, "data folder " + options.dataDir.string() +
                                        ": the saved game cannot be read: " + error +
                                        "; it is left untouched");
    }
    engine.log().info("inkcart seed = " + std::to_string(def.seed));
    if (options.nowLocal) engine.time().setLocalNow(*options.nowLocal, options.nowUtcOffset);
    engine.time().setTargetFrameRate(options.fps);
    ServicesConfig services;
    services.channel = options.channel;
    services.cohort = options.cohort;
    services.ads = options.ads;
    services.exitDialogAvailable = options.exitDialog;
    services.moreGamesAvailable = options.moreGames;
    services.dataFolder = options.dataDir;
    installGame(engine, services);
    if (!options.abFlags.empty()) engine.addSystem<ForcedFlags>(options.abFlags);
    GameApp::Binding binding(engine);
    Renderer* renderer = nullptr;
    if (GlContext* gl = window ? static_cast<GlContext*>(window.get()) : offscreen.get()) {
      renderer = &engine.addSystem<Renderer>(engine, *gl);
      if (auto* ui = engine.findSystem<UiSystem>()) renderer->addOverlay(*ui);
      renderer->setDynamicResolutionScale(static_cast<float>(options.renderScale) / 100);
    }
    if (window) engine.input().setEmulateTouch(true);  // the mouse is the finger
    if (std::string error; window && !engine.system<AudioSystem>().openDevice(error))
      engine.log().warning("audio: " + error + "; the game plays on without sound");

    int start = 0;
    if (!options.scene.empty()) {
      start = engine.sceneIndex(options.scene);
      if (start < 0) {
        std::string names;
        for (const auto& s : engine.sceneDefs())
          names += (names.empty() ? "" : ", ") + s.name;
        return fail(kExitBadCommandLine,
                    "--scene: no scene named \"" + options.scene + "\" (scenes: " + names + ")");
      }
    }
    engine.loadSceneNow(start);
    std::optional<Bot> bot;
    if (options.botFights > 0) {
      bot.emplace(engine, options.botFights, def.seed, options.botRecord, options.botStyle);
      if (!player) player.emplace(std::vector<ScriptEvent>{});
    }
    const auto runStarted = std::chrono::steady_clock::now();

    const float dt = 1.0f / static_cast<float>(options.fps);
    FramePacer pacer(options.fps);
    int64_t lastFrame = -1;
    for (int64_t frame = 0; !options.frames || frame < *options.frames; ++frame) {
      if (window) window->pumpEvents(engine);
      if (bot && !bot->step(frame, *player)) break;
      if (player) {
        std::string error;
        if (!player->feed(frame, engine.input(), error)) {
          const std::string message = "script " + options.script->string() + ": " + error +
                                      " (clicks are checked at their frame); the run stops "
                                      "here without saving";
          engine.log().error(message);
          // Stop without the quit-time save: a bad script leaves the store as it was.
          return fail(kExitBadScript, message);
        }
      }
      engine.runFrame(window ? pacer.delta() : dt);
      lastFrame = frame;
      if (std::string error; renderer && !takeScreenshots(options, frame, *renderer, error)) {
        engine.shutdown();
        return fail(kExitFailure, "--screenshot: " + error);
      }
      if (engine.quitRequested() || (player && player->quitRequested())) break;
      if (window) pacer.wait();
    }
    engine.shutdown();
    if (bot) {
      const std::chrono::duration<double> real = std::chrono::steady_clock::now() - runStarted;
      std::printf("%s\n", bot->summary(real.count()).c_str());
      if (!bot->stuck().empty()) {
        engine.log().error(bot->stuck());
        return fail(kExitFailure, bot->stuck());
      }
    }
    for (const ScreenshotRequest& s : options.screenshots)
      if (s.frame > lastFrame)
        return fail(kExitFailure, "--screenshot " + std::to_string(s.frame) + ":" +
                                      s.file.string() + ": the run ended at frame " +
                                      std::to_string(lastFrame) + ", before it");
    return kExitOk;
  } catch (const ResourceError& e) {
    return fail(kExitBadResource, e.what());
  }
}

}  // namespace ink::app
