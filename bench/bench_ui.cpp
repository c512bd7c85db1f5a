// One frame of the user interface over a world of N plain objects: the UI system's update and
// late update (pointer routing, text fits), its overlay quads, and a control looked up by name
// as input scripts do. The interface is the same at every N, so its cost should not grow with
// the world.

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"

namespace ink {
namespace {

void BM_UiFrame(benchmark::State& state) {
  const int worldObjects = static_cast<int>(state.range(0));
  EngineDef def;
  const auto dir =
      std::filesystem::temp_directory_path() / ("ink_bench_ui_" + std::to_string(::getpid()));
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

}  // namespace
}  // namespace ink

BENCHMARK_MAIN();
