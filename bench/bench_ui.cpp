// The user interface's per-frame pass: the UI system's update (pointer routing), late update
// (text fits) and overlay quads.
//
// BM_UiFrame: one frame over a world of N plain objects; the interface is the same at every N,
// so its cost should not grow with the world.
//
// The fight screen: the game's own scene in a fight, with the pointer held as a driving player
// holds it. Round after round, in turns first, three runs of the same length: the UI pass on a
// steady screen; the UI pass with the screen's height changing by a pixel before each pass, so
// that every canvas and rectangle is placed again and every fit that depends on them is applied
// again; and the engine's whole headless frame. The medians of the rounds' ratios are printed
// as "ratio steady/changed (fight screen UI) = R" and "ratio ui pass/frame (fight screen) = R",
// with the allocations, placements and fits of a steady pass.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "controller/game_controller.h"
#include "counting_allocator.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "game/game_app.h"
#include "scenes/scenes.h"
#include "screens/ui_manager.h"
#include "services/services_config.h"

namespace ink {
namespace {

std::filesystem::path benchDir(const char* what) {
  return std::filesystem::temp_directory_path() /
         ("ink_bench_ui_" + std::string(what) + "_" + std::to_string(::getpid()));
}

void BM_UiFrame(benchmark::State& state) {
  const int worldObjects = static_cast<int>(state.range(0));
  EngineDef def;
  const auto dir = benchDir("world");
  def.dataDir = dir / "data";
  def.contentDir = dir / "content";
  {
    Engine engine(def);
    UiSystem& ui = engine.addSystem<UiSystem>(engine);
    engine.addScene(SceneDef{"bench", [&](Scene& s) {
                               for (int i = 0; i < worldObjects; ++i) {
                                 GameObject& go = s.createObject("piece" + std::to_string(i));
                                 s.createObject("part", &go.transform());
                               }
                               GameObject& canvas = addCanvas(s, "canvas");
                               for (int i = 0; i < 30; ++i) {
                                 GameObject& b = addUiObject(
                                     s, "button" + std::to_string(i), canvas,
                                     RectLayout::at({0.5f, 0}, {300, 50}, {0, 60.0f * i}));
                                 b.addComponent<UiImage>();
                                 b.addComponent<Button>();
                               }
                             }});
    engine.loadSceneNow(0);
    engine.runFrame(1.0f / 60);
    DrawList2D list;
    for (auto _ : state) {
      engine.runFrame(1.0f / 60);
      list.quads.clear();
      ui.collectOverlay(list, engine.screenWidth(), engine.screenHeight());
      benchmark::DoNotOptimize(engine.input().controlCentre("button29"));
      benchmark::DoNotOptimize(list.quads.size());
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_UiFrame)->Arg(0)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

constexpr int kRounds = 15;  // odd, for a plain median
constexpr int kPasses = 300;
constexpr int kFrames = 8;  // a round's frames: the fight must last all the rounds

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

template <class Fn>
double secondsOf(int runs, Fn&& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i)
    fn(i);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct FightFigures {
  double steadyOverChanged = 0, uiOverFrame = 0;
  double steadyUs = 0, changedUs = 0, frameUs = 0;
  size_t quads = 0;
  bool fightOn = false;  // still fighting after the last round
  double allocationsPerPass = 0, placementsPerPass = 0, refitsPerPass = 0;
};

FightFigures fightScreen() {
  const auto dir = benchDir("fight");
  FightFigures out;
  {
    EngineDef def;
    def.dataDir = dir / "data";
    def.contentDir = std::filesystem::path(INK_SOURCE_DIR) / "content";
    def.seed = 7;
    Engine engine(def);
    engine.log().toFile(dir / "engine.log");
    ServicesConfig services;
    services.dataFolder = def.dataDir;
    services.promoPort = 0;
    installGame(engine, services);
    GameApp::Binding binding(engine);
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i)
        engine.runFrame(1.0f / 60);
    };
    engine.loadSceneNow(engine.sceneIndex("Game"));
    frames(30);
    // A plank drawn from wheel to wheel, the fight button, then a drag towards the opponent
    // held, as the bot plays (screen pixels of the default 1080x1920 screen).
    Input& in = engine.input();
    in.pushPointerDown({289, 1213});
    frames(1);
    for (float x = 332; x <= 1014; x += 43) {
      in.pushPointerMove({x, 1213});
      frames(1);
    }
    in.pushPointerUp();
    frames(45);
    const auto fight = in.controlCentre("draw_fightBtn");
    if (!fight) {
      std::fprintf(stderr, "bench_ui: no fight button on the drawing screen\n");
      std::exit(1);
    }
    in.pushPointerDown(*fight);
    frames(1);
    in.pushPointerUp();
    frames(35);
    in.pushPointerDown({397, 1336});
    frames(1);
    for (float x = 460; x <= 839; x += 63) {
      in.pushPointerMove({x, 1336});
      frames(1);
    }
    frames(1);

    UiSystem& ui = engine.system<UiSystem>();
    DrawList2D list;
    const int w = engine.screenWidth(), h = engine.screenHeight();
    auto pass = [&] {
      ui.update();
      ui.lateUpdate();
      list.quads.clear();
      ui.collectOverlay(list, w, h);
      benchmark::DoNotOptimize(list.quads.data());
    };
    auto steady = [&](int) { pass(); };
    auto changed = [&](int i) {
      engine.setScreenSize(w, h + (i % 2 == 0 ? 1 : 0));
      pass();
    };
    auto frame = [&](int) { engine.runFrame(1.0f / 60); };
    pass();
    out.quads = list.quads.size();

    // What one steady pass costs besides time.
    const UiStats before = ui.stats();
    bench::startCountingAllocations();
    for (int i = 0; i < kPasses; ++i)
      pass();
    const unsigned long long allocations = bench::stopCountingAllocations();
    const UiStats after = ui.stats();
    out.allocationsPerPass = static_cast<double>(allocations) / kPasses;
    out.placementsPerPass = static_cast<double>(after.placements - before.placements) / kPasses;
    out.refitsPerPass = static_cast<double>(after.refits - before.refits) / kPasses;

    std::vector<double> s, c, f, steadyChanged, uiFrame;
    for (int round = 0; round < kRounds; ++round) {
      double ts = 0, tc = 0, tf = 0;
      if (round % 2 == 0) {
        ts = secondsOf(kPasses, steady) / kPasses;
        tc = secondsOf(kPasses, changed) / kPasses;
        tf = secondsOf(kFrames, frame) / kFrames;
      } else {
        tf = secondsOf(kFrames, frame) / kFrames;
        tc = secondsOf(kPasses, changed) / kPasses;
        ts = secondsOf(kPasses, steady) / kPasses;
      }
      engine.setScreenSize(w, h);
      pass();
      s.push_back(ts);
      c.push_back(tc);
      f.push_back(tf);
      steadyChanged.push_back(ts / tc);
      uiFrame.push_back(ts / tf);
    }
    out.steadyOverChanged = median(steadyChanged);
    out.uiOverFrame = median(uiFrame);
    out.steadyUs = median(s) * 1e6;
    out.changedUs = median(c) * 1e6;
    out.frameUs = median(f) * 1e6;
    out.fightOn = GameController::inst->State == GameController::States::play;
  }
  std::filesystem::remove_all(dir);
  return out;
}

}  // namespace
}  // namespace ink

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const ink::FightFigures f = ink::fightScreen();
  std::printf(
      "fight screen (%zu quads%s): steady UI pass %.1f us, changed %.1f us, headless frame %.1f "
      "us\n",
      f.quads, f.fightOn ? "" : ", the fight ended before the last round", f.steadyUs, f.changedUs,
      f.frameUs);
  std::printf("steady UI pass (fight screen): %.2f allocations, %.2f placements, %.2f fits\n",
              f.allocationsPerPass, f.placementsPerPass, f.refitsPerPass);
  std::printf("ratio steady/changed (fight screen UI) = %.2f\n", f.steadyOverChanged);
  std::printf("ratio ui pass/frame (fight screen) = %.3f\n", f.uiOverFrame);
  return 0;
}
