#include "app/application.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <thread>

#include "app/bot.h"
#include "app/frame_stats.h"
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
#include "screens/language.h"
#include "services/services_config.h"

#ifndef INK_DEFAULT_CONTENT_DIR
#define INK_DEFAULT_CONTENT_DIR "content"
#endif
#ifndef INK_DEFAULT_LOCALE_DIR
#define INK_DEFAULT_LOCALE_DIR "locale"
#endif

namespace ink::app {
namespace {

// The content folder and where its path came from, for messages.
struct ContentDir {
  std::filesystem::path path;
  std::string source;
};

// The first of these folders under the executable's own that exists.
std::optional<std::filesystem::path> besideExecutable(std::initializer_list<const char*> folders) {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  for (const char* f : folders)
    if (std::filesystem::is_directory(exe.parent_path() / f, ec)) return exe.parent_path() / f;
  return std::nullopt;
}

ContentDir findContentDir() {
  if (const char* env = std::getenv("INKCART_CONTENT_DIR"); env && *env)
    return {env, "INKCART_CONTENT_DIR"};
  if (auto found = besideExecutable({"content", "../share/inkcart/content"}))
    return {*found, "next to the executable"};
  return {INK_DEFAULT_CONTENT_DIR, "the source tree's"};
}

// The compiled caption catalogs: in the build folder beside the game, or in the installed
// prefix's share/locale.
std::filesystem::path findCatalogDir() {
  return besideExecutable({"locale", "../share/locale"}).value_or(INK_DEFAULT_LOCALE_DIR);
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
  /// After a pause: the next frame is timed from now.
  void restart() { last_ = next_ = Clock::now(); }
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

// What start-up finds before the engine exists: the script to play, the content, the GL context
// pictures need and how to make the engine. The window and the context outlive the engine,
// whose renderer uses them.
struct Prepared {
  std::optional<ScriptPlayer> player;
  ContentDir content;
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<HeadlessGl> offscreen;
  EngineDef def;
  /// A warning for the log once it is open: the kept window place could not be read.
  std::string windowNote;
};

// What lives with the engine for the run and goes before it: the bot first.
struct Session {
  std::optional<GameApp::Binding> binding;
  Renderer* renderer = nullptr;  ///< owned by the engine; null without GL
  std::optional<Bot> bot;
  std::chrono::steady_clock::time_point started;  ///< of the frame loop, for the bot's speed
  std::optional<FrameStats> frameStats;           ///< with --frame-stats
};

// How the frame loop ended.
struct LoopEnd {
  int64_t lastFrame = -1;  ///< the last frame run; -1 before the first
  int exitCode = kExitOk;  ///< else the run failed, saying message
  std::string message;
  /// Shut the engine down, with the quit-time save, before stopping. A bad script leaves the
  /// store as it was.
  bool shutDown = true;
};

int loadScript(const Options& options, std::optional<ScriptPlayer>& player) {
  if (!options.script) return kExitOk;
  std::string error;
  const auto text = readTextFile(*options.script, &error);
  if (!text) return fail(kExitBadScript, "script: " + error);
  ParsedScript parsed = parseInputScript(*text);
  if (!parsed.error.empty())
    return fail(kExitBadScript, "script " + options.script->string() + ": " + parsed.error +
                                    " (the whole script is checked before the run; nothing "
                                    "was played)");
  player.emplace(std::move(parsed.events));
  return kExitOk;
}

// Pictures need GL: a window, or an offscreen context when a headless run takes screenshots.
// A plain headless run never touches GL.
// The window's place and size of the last run, kept in the data folder.
std::filesystem::path windowFile(const Options& options) {
  return options.dataDir / "window.json";
}

std::optional<WindowPlace> keptWindowPlace(const Options& options, std::string& note) {
  const std::filesystem::path file = windowFile(options);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::string error;
  std::optional<WindowPlace> place;
  if (const std::optional<std::string> text = readTextFile(file, &error))
    place = readWindowPlace(*text, error);
  if (!place)
    note = "window place " + file.string() + ": " + error + "; the window opens in the middle";
  return place;
}

int openGl(const Options& options, Prepared& ready) {
  if (!options.headless) {
    WindowDef wd;
    wd.logicalWidth = options.screenWidth;
    wd.logicalHeight = options.screenHeight;
    wd.place = keptWindowPlace(options, ready.windowNote);
    std::string error;
    ready.window = SdlWindow::open(wd, error);
    if (!ready.window)
      return fail(kExitFailure, "cannot play in a window: " + error +
                                    ". Without a display run with --headless (and --frames N or "
                                    "--script); --screenshot FRAME:FILE still writes pictures.");
    keepGlDriversLoaded();
  } else if (!options.screenshots.empty()) {
    std::string error;
    ready.offscreen = HeadlessGl::create(error);
    if (!ready.offscreen) return fail(kExitFailure, "--screenshot: " + error);
  }
  if (std::string problem;
      (ready.window || ready.offscreen) && !(problem = screenProblem(options)).empty())
    return fail(kExitBadCommandLine, "--screen: " + problem);
  return kExitOk;
}

int prepareDataFolder(const Options& options) {
  std::error_code ec;
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec)
    return fail(kExitBadResource, "data folder " + options.dataDir.string() + ": " + ec.message());
  // Else every save of the run would fail and the progress of the run be lost.
  if (std::string error; !canCreateFilesIn(options.dataDir, &error))
    return fail(kExitBadResource,
                "data folder " + options.dataDir.string() + " cannot be written: " + error);
  return kExitOk;
}

EngineDef engineDefOf(const Options& options, const ContentDir& content) {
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
  return def;
}

// Everything the engine needs that can be checked before it starts.
int prepare(const Options& options, Prepared& ready) {
  if (const int code = loadScript(options, ready.player); code != kExitOk) return code;
  ready.content = findContentDir();
  if (std::string problem = contentDirProblem(ready.content); !problem.empty())
    return fail(kExitBadResource, problem);
  if (const int code = openGl(options, ready); code != kExitOk) return code;
  if (const int code = prepareDataFolder(options); code != kExitOk) return code;
  ready.def = engineDefOf(options, ready.content);
  return kExitOk;
}

// The clock, the services and the game, as the options say.
void installGameAsAsked(const Options& options, const EngineDef& def, Engine& engine) {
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
}

// The renderer when there is GL to draw with, the mouse as the finger and the sound device in a
// window.
Renderer* attachOutputs(const Options& options, const Prepared& ready, Engine& engine) {
  Renderer* renderer = nullptr;
  if (GlContext* gl =
          ready.window ? static_cast<GlContext*>(ready.window.get()) : ready.offscreen.get()) {
    renderer = &engine.addSystem<Renderer>(engine, *gl);
    if (auto* ui = engine.findSystem<UiSystem>()) renderer->addOverlay(*ui);
    renderer->setDynamicResolutionScale(static_cast<float>(options.renderScale) / 100);
  }
  if (ready.window) engine.input().setEmulateTouch(true);  // the mouse is the finger
  if (std::string error; ready.window && !engine.system<AudioSystem>().openDevice(error))
    engine.log().warning("audio: " + error + "; the game plays on without sound");
  return renderer;
}

// Loads the scene the options name, else the first; kExitBadCommandLine after saying that no
// scene has that name.
int loadFirstScene(const Options& options, Engine& engine) {
  const int start = options.scene.empty() ? 0 : engine.sceneIndex(options.scene);
  if (start < 0) {
    std::string names;
    for (const auto& s : engine.sceneDefs())
      names += (names.empty() ? "" : ", ") + s.name;
    return fail(kExitBadCommandLine,
                "--scene: no scene named \"" + options.scene + "\" (scenes: " + names + ")");
  }
  engine.loadSceneNow(start);
  return kExitOk;
}

// Once the engine exists: the saved game checked, the game installed and its first scene
// loaded, the bot (when asked for) ready to play.
int startGame(const Options& options, Prepared& ready, Engine& engine, Session& session) {
  if (const std::string& error = engine.store().readError(); !error.empty()) {
    // Starting empty would let the next save overwrite progress that is still there.
    return fail(kExitBadResource, "data folder " + options.dataDir.string() +
                                      ": the saved game cannot be read: " + error +
                                      "; it is left untouched");
  }
  engine.log().info("content folder " + ready.content.path.string() + " (" + ready.content.source +
                    ")");
  if (!ready.windowNote.empty()) engine.log().warning(ready.windowNote);
  installGameAsAsked(options, ready.def, engine);
  session.binding.emplace(engine);
  startLanguage(engine, findCatalogDir(), options.language);
  session.renderer = attachOutputs(options, ready, engine);
  if (const int code = loadFirstScene(options, engine); code != kExitOk) return code;
  if (options.botFights > 0) {
    session.bot.emplace(engine, options.botFights, ready.def.seed, options.botRecord,
                        options.botStyle);
    if (!ready.player) ready.player.emplace(std::vector<ScriptEvent>{});
  }
  if (options.frameStats) session.frameStats.emplace();
  session.started = std::chrono::steady_clock::now();
  return kExitOk;
}

// Away from the window: the game's clock and its sound hold until the player is back, or quits.
void holdWhileAway(SdlWindow& window, Engine& engine) {
  AudioSystem* audio = engine.findSystem<AudioSystem>();
  const bool wasPaused = audio && audio->paused();
  if (audio) audio->setPaused(true);
  while (!window.focused() && !engine.quitRequested()) {
    window.waitForEvent(100);
    window.pumpEvents(engine);
  }
  if (audio && !wasPaused) audio->setPaused(false);
}

void countFrame(FrameStats& stats, Engine& engine,
                std::chrono::steady_clock::time_point frameStart) {
  const std::chrono::duration<double, std::milli> took =
      std::chrono::steady_clock::now() - frameStart;
  stats.add(took.count());
  if (!stats.seenGameFrame() && engine.activeScene().name() == "Game")
    if (const std::optional<double> age = FrameStats::msSinceProcessStart())
      stats.firstGameFrame(*age);
}

// Frames until --frames, a quit, the bot's last fight or a failure, one step() at a time.
class FrameLoop {
 public:
  FrameLoop(const Options& options, Prepared& ready, Engine& engine, Session& session,
            bool hostPaced)
      : options_(options),
        ready_(ready),
        engine_(engine),
        session_(session),
        hostPaced_(hostPaced),
        pacer_(options.fps) {}

  /// One frame; false once the loop has ended (end() says how).
  bool step() {
    if (options_.frames && frame_ >= *options_.frames) return false;
    const float dt = 1.0f / static_cast<float>(options_.fps);
    auto frameStart = std::chrono::steady_clock::now();
    SdlWindow* window = ready_.window.get();
    std::optional<ScriptPlayer>& player = ready_.player;
    if (window) window->pumpEvents(engine_);
    if (window && !window->focused()) {
      if (hostPaced_) return awayForAFrame();
      holdWhileAway(*window, engine_);
      pacer_.restart();
      frameStart = std::chrono::steady_clock::now();  // time away is no frame's
      if (engine_.quitRequested()) return false;
    } else if (away_) {
      backAgain();
      frameStart = std::chrono::steady_clock::now();
    }
    if (session_.bot && !session_.bot->step(frame_, *player)) return false;
    if (std::string error; player && !player->feed(frame_, engine_.input(), error)) {
      end_.message = "script " + options_.script->string() + ": " + error +
                     " (clicks are checked at their frame); the run stops here without saving";
      engine_.log().error(end_.message);
      end_.exitCode = kExitBadScript;
      end_.shutDown = false;
      return false;
    }
    engine_.runFrame(window ? pacer_.delta() : dt);
    end_.lastFrame = frame_;
    if (std::string error;
        session_.renderer && !takeScreenshots(options_, frame_, *session_.renderer, error)) {
      end_.exitCode = kExitFailure;
      end_.message = "--screenshot: " + error;
      return false;
    }
    if (session_.frameStats) countFrame(*session_.frameStats, engine_, frameStart);
    ++frame_;
    return !engine_.quitRequested() && !(player && player->quitRequested());
  }

  /// Holds a window to its frame rate when its swaps do not and nothing else paces the loop.
  void pace() {
    if (ready_.window && !hostPaced_) pacer_.wait();
  }

  const LoopEnd& end() const { return end_; }

 private:
  // A host that calls once a frame may not be held up: away from the focus each call is a frame
  // skipped, the clock and the sound waiting as holdWhileAway has them wait.
  bool awayForAFrame() {
    if (!away_) {
      away_ = true;
      AudioSystem* audio = engine_.findSystem<AudioSystem>();
      audioWasPaused_ = audio && audio->paused();
      if (audio) audio->setPaused(true);
    }
    return !engine_.quitRequested();
  }
  void backAgain() {
    away_ = false;
    if (AudioSystem* audio = engine_.findSystem<AudioSystem>(); audio && !audioWasPaused_)
      audio->setPaused(false);
    pacer_.restart();
  }

  const Options& options_;
  Prepared& ready_;
  Engine& engine_;
  Session& session_;
  bool hostPaced_;
  FramePacer pacer_;
  int64_t frame_ = 0;
  bool away_ = false;
  bool audioWasPaused_ = false;
  LoopEnd end_;
};

// The engine shut down as the loop's end asks, then what the run owes: the bot's summary, and
// a failure for a screenshot of a frame never reached.
int shutDown(const Options& options, Engine& engine, const Session& session, const LoopEnd& end,
             const SdlWindow* window) {
  if (std::string error;
      window && end.shutDown &&
      !writeFileAtomically(windowFile(options), windowPlaceText(window->place()), &error))
    engine.log().warning("window place: " + error);
  if (end.shutDown) engine.shutdown();
  if (end.exitCode != kExitOk) return fail(end.exitCode, end.message);
  if (session.frameStats)
    std::printf("%s\n", session.frameStats->line(FrameStats::peakRssMb()).c_str());
  if (session.bot) {
    const std::chrono::duration<double> real = std::chrono::steady_clock::now() - session.started;
    std::printf("%s\n", session.bot->summary(real.count()).c_str());
    if (!session.bot->stuck().empty()) {
      engine.log().error(session.bot->stuck());
      return fail(kExitFailure, session.bot->stuck());
    }
  }
  for (const ScreenshotRequest& s : options.screenshots)
    if (s.frame > end.lastFrame)
      return fail(kExitFailure, "--screenshot " + std::to_string(s.frame) + ":" + s.file.string() +
                                    ": the run ended at frame " + std::to_string(end.lastFrame) +
                                    ", before it");
  return kExitOk;
}

}  // namespace

struct Run::State {
  explicit State(const Options& o) : options(o) {}
  Options options;
  Prepared ready;
  std::optional<Engine> engine;
  std::optional<Session> session;
  std::optional<FrameLoop> loop;
  int exitCode = kExitOk;
  bool over = false;
};

Run::Run(const Options& options, bool hostPaced) : state_(std::make_unique<State>(options)) {
  State& s = *state_;
  if (const int code = prepare(s.options, s.ready); code != kExitOk) {
    finish(code);
    return;
  }
  try {
    Engine& engine = s.engine.emplace(s.ready.def);
    Session& session = s.session.emplace();
    if (const int code = startGame(s.options, s.ready, engine, session); code != kExitOk) {
      finish(code);
      return;
    }
    s.loop.emplace(s.options, s.ready, engine, session, hostPaced);
  } catch (const ResourceError& e) {
    finish(kExitBadResource, e.what());
  }
}

Run::~Run() = default;

bool Run::step() {
  State& s = *state_;
  if (s.over) return false;
  try {
    if (s.loop->step()) return true;
    finish(shutDown(s.options, *s.engine, *s.session, s.loop->end(), s.ready.window.get()));
  } catch (const ResourceError& e) {
    finish(kExitBadResource, e.what());
  }
  return false;
}

void Run::pace() {
  if (!state_->over) state_->loop->pace();
}

int Run::exitCode() const {
  return state_->exitCode;
}

void Run::finish(int code, const std::string& message) {
  State& s = *state_;
  s.over = true;
  // The engine goes first, as it would leaving its scope, and only then is the failure said.
  s.loop.reset();
  s.session.reset();
  s.engine.reset();
  s.exitCode = message.empty() ? code : fail(code, message);
}

}  // namespace ink::app
