#include "app/application.h"

#include <chrono>
#include <cstdio>

#include "app/input_script.h"
#include "engine/base/files.h"
#include "engine/core/engine.h"
#include "game/game_app.h"
#include "scenes/scenes.h"
#include "services/services_config.h"

#ifndef INK_DEFAULT_CONTENT_DIR
#define INK_DEFAULT_CONTENT_DIR "content"
#endif

namespace ink::app {
namespace {

std::filesystem::path findContentDir() {
  if (const char* env = std::getenv("INKCART_CONTENT_DIR"); env && *env) return env;
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const auto& c :
         {exe.parent_path() / "content", exe.parent_path() / "../share/inkcart/content"})
      if (std::filesystem::is_directory(c, ec)) return c;
  }
  return INK_DEFAULT_CONTENT_DIR;
}

int fail(int code, const std::string& message) {
  std::fprintf(stderr, "inkcart: %s\n", message.c_str());
  return code;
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
      return fail(kExitBadScript, "script " + options.script->string() + ": " + parsed.error);
    player.emplace(std::move(parsed.events));
  }
  if (!options.headless) {
    return fail(kExitFailure,
                "this build has no window yet; run with --headless (and --frames N or a script)");
  }

  std::error_code ec;
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec)
    return fail(kExitBadResource, "data folder " + options.dataDir.string() + ": " + ec.message());

  EngineDef def;
  def.dataDir = options.dataDir;
  def.contentDir = findContentDir();
  def.seed =
      options.seedGiven
          ? options.seed
          : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  def.screenWidth = options.screenWidth;
  def.screenHeight = options.screenHeight;

  try {
    Engine engine(def);
    if (options.log == "-") {
      engine.log().toStderr();
    } else {
      engine.log().toFile(options.log.empty() ? options.dataDir / "engine.log"
                                              : std::filesystem::path(options.log));
    }
    engine.log().info("inkcart seed = " + std::to_string(def.seed));
    if (options.nowLocal) engine.time().setLocalNow(*options.nowLocal, options.nowUtcOffset);
    engine.time().setTargetFrameRate(options.fps);
    ServicesConfig services;
    services.channel = options.channel;
    services.cohort = options.cohort;
    services.ads = options.ads;
    services.dataFolder = options.dataDir;
    installGame(engine, services);
    GameApp::Binding binding(engine);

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

    const float dt = 1.0f / static_cast<float>(options.fps);
    for (int64_t frame = 0; !options.frames || frame < *options.frames; ++frame) {
      if (player) {
        std::string error;
        if (!player->feed(frame, engine.input(), error)) {
          engine.log().error("script " + options.script->string() + ": " + error);
          // Stop without the quit-time save: a bad script leaves the store as it was.
          return fail(kExitBadScript, "script " + options.script->string() + ": " + error);
        }
      }
      engine.runFrame(dt);
      if (engine.quitRequested() || (player && player->quitRequested())) break;
    }
    engine.shutdown();
    return kExitOk;
  } catch (const ResourceError& e) {
    return fail(kExitBadResource, e.what());
  }
}

}  // namespace ink::app
