// The engine's frame sweeps over a scene of many components, most of which override one hook
// or none (as the game's do), against the floor: the same hooks called straight from plain
// lists of exactly the components that override them. Game code looks its neighbours up by type
// each frame, so the components do too. Engine and floor runs alternate, round after round, and
// the median of the rounds' ratios prints as "ratio sweep/floor (hooks) = R". A counting
// allocator shows what the steady frames allocate: "allocations per frame (hooks) = N".

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "counting_allocator.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "support/temp_dir.h"

namespace ink {
namespace {

constexpr int kObjects = 400;
constexpr int kFrames = 600;
constexpr int kRounds = 9;  // odd, for a plain median

// What a drawn piece's helpers look like to the sweeps: one hook each, or none.
struct Health : ComponentT<Health> {
  static constexpr const char* kTypeName = "BenchHealth";
  float hp = 100;
};
struct Mover : ComponentT<Mover> {
  static constexpr const char* kTypeName = "BenchMover";
  float x = 0;
  void fixedUpdate() override { x += 0.02f; }
};
struct Looker : ComponentT<Looker> {
  static constexpr const char* kTypeName = "BenchLooker";
  float seen = 0;
  void update() override {
    if (const Health* h = gameObject().getComponent<Health>()) seen += h->hp;
  }
};
struct Follower : ComponentT<Follower> {
  static constexpr const char* kTypeName = "BenchFollower";
  float lag = 0;
  void lateUpdate() override {
    if (const Mover* m = gameObject().getComponent<Mover>()) lag = m->x;
  }
};
struct Quiet : ComponentT<Quiet> {
  static constexpr const char* kTypeName = "BenchQuiet";
  int n = 0;
};

struct Lists {
  std::vector<Mover*> fixed;
  std::vector<Looker*> update;
  std::vector<Follower*> late;
};

void build(Scene& s, Lists& lists) {
  for (int i = 0; i < kObjects; ++i) {
    GameObject& go = s.createObject("piece" + std::to_string(i));
    go.addComponent<Quiet>();
    go.addComponent<Health>();
    lists.fixed.push_back(&go.addComponent<Mover>());
    lists.update.push_back(&go.addComponent<Looker>());
    lists.late.push_back(&go.addComponent<Follower>());
    go.addComponent<Quiet>();
  }
}

template <class Fn>
double secondsOf(Fn&& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Round {
  double engine = 0, floor = 0;
  unsigned long long allocations = 0;
};

Round runRound(bool engineFirst) {
  test::TempDir dir;
  EngineDef def;
  def.dataDir = dir.path() / "data";
  def.contentDir = dir.path() / "content";
  Engine engine(def);
  Lists lists;
  engine.addScene(SceneDef{"pieces", [&](Scene& s) { build(s, lists); }});
  engine.loadSceneNow(0);
  engine.runFrame(1.0f / 60.0f);  // starts
  Round r;
  auto runEngine = [&] {
    bench::startCountingAllocations();
    r.engine = secondsOf([&] {
      for (int i = 0; i < kFrames; ++i)
        engine.runFrame(1.0f / 60.0f);
    });
    r.allocations = bench::stopCountingAllocations();
  };
  // The floor runs the frames' fixed steps as the engine's clock gives them: 5 per 6 frames.
  auto runFloor = [&] {
    r.floor = secondsOf([&] {
      for (int i = 0; i < kFrames; ++i) {
        if (i % 6 != 5)
          for (Mover* m : lists.fixed)
            m->fixedUpdate();
        for (Looker* l : lists.update)
          l->update();
        for (Follower* f : lists.late)
          f->lateUpdate();
      }
    });
  };
  if (engineFirst) {
    runEngine();
    runFloor();
  } else {
    runFloor();
    runEngine();
  }
  return r;
}

std::vector<double> gRatios;
std::vector<double> gAllocationsPerFrame;

void BM_Sweeps(benchmark::State& state) {
  std::vector<double> engine, floor;
  for (auto _ : state) {
    const Round r = runRound(gRatios.size() % 2 == 0);
    state.SetIterationTime(r.engine);
    engine.push_back(r.engine);
    floor.push_back(r.floor);
    gRatios.push_back(r.engine / r.floor);
    gAllocationsPerFrame.push_back(static_cast<double>(r.allocations) / kFrames);
  }
  state.counters["engine_ms"] = median(engine) * 1e3;
  state.counters["floor_ms"] = median(floor) * 1e3;
  state.counters["ratio"] = median(gRatios);
  state.counters["allocs_per_frame"] = median(gAllocationsPerFrame);
}

}  // namespace
}  // namespace ink

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("BM_Sweeps/hooks", ink::BM_Sweeps)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(ink::kRounds);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("ratio sweep/floor (hooks) = %.2f\n", ink::median(ink::gRatios));
  std::printf("allocations per frame (hooks) = %.2f\n", ink::median(ink::gAllocationsPerFrame));
  return 0;
}
