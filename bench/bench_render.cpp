// First the game's own screens at 1080x1920 offscreen, each frame's rendering against a floor:
// a bare clear and present of the same size on the same context, timed in alternating rounds
// in the same run, so the ratio holds whatever else the machine is doing. Then one rendered
// frame of a sandbox-like scene (a ground, 60 boxes, a wheel, an ink line, dust particles and a
// few overlay quads). Frames include glFinish, so wall time covers the rasteriser's own
// threads; CPU time is the game thread's share.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "camera/multiple_target_camera.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/camera_registry.h"
#include "engine/render/egl_context.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"
#include "game/game_fixture.h"
#include "levels/level_manager.h"
#include "screens/ui_manager.h"
#include "vehicle/cart.h"

namespace ink {
namespace {

// A panel, a button, a slider and a textured caption, as the sandbox's user interface has.
class BenchOverlay : public Overlay2D {
 public:
  BenchOverlay() {
    auto img = std::make_shared<Image>();
    img->width = 256;
    img->height = 64;
    img->rgba.assign(static_cast<size_t>(img->width) * img->height * 4, 200);
    caption_ = img;
  }
  void collectOverlay(DrawList2D& out, int, int) override {
    add(out, 220, 260, 860, 440, {0.2f, 0.2f, 0.2f, 0.7f}, nullptr);
    add(out, 300, 300, 780, 400, {1, 0.85f, 0.2f, 1}, caption_);
    add(out, 190, 1360, 890, 1400, {0.25f, 0.25f, 0.3f, 1}, nullptr);
    add(out, 200, 1370, 540, 1390, {0.3f, 0.9f, 0.4f, 1}, nullptr);
    add(out, 515, 1340, 565, 1420, {1, 1, 1, 1}, nullptr);
    add(out, 330, 1520, 750, 1660, {0.2f, 0.6f, 1, 1}, nullptr);
    add(out, 380, 1560, 700, 1620, {1, 1, 1, 1}, caption_);
  }

 private:
  static void add(DrawList2D& out, float x0, float y0, float x1, float y1, Color c, ImagePtr img) {
    out.quads.push_back(Quad2D::rect(x0, y0, x1, y1, c, std::move(img)));
  }
  ImagePtr caption_;
};

void buildScene(Scene& s) {
  GameObject& cam = s.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition({0, 1.8f, -10});
  cam.transform().setEulerAngles({8, 0, 0});
  cam.addComponent<Camera>();
  s.createObject("Light").transform().setEulerAngles({50, -30, 0});
  s.findObject("Light")->addComponent<Light>();

  GameObject& ground = s.createObject("Ground");
  ground.transform().setPosition({0, -7, 3});
  ground.transform().setLocalScale({40, 13, 8});
  ground.addComponent<MeshRenderer>().material().color = {0.45f, 0.55f, 0.38f, 1};

  for (int i = 0; i < 60; ++i) {
    GameObject& box = s.createObject("Box" + std::to_string(i));
    box.transform().setPosition({-2.5f + (i % 10) * 0.55f, -0.3f + (i / 10) * 0.6f, 0});
    box.transform().setEulerAngles({0, 0, static_cast<float>(i * 7 % 30)});
    box.transform().setLocalScale({0.55f, 0.3f, 0.6f});
    box.addComponent<MeshRenderer>().material().color = hsvToRgb(0.07f, 0.55f, 0.85f);
  }
  GameObject& wheel = s.createObject("Wheel");
  wheel.transform().setPosition({2.5f, 0, 0});
  wheel.transform().setLocalScale({1, 1, 0.5f});
  MeshRenderer& w = wheel.addComponent<MeshRenderer>();
  w.setMesh(MeshKind::Cylinder);
  w.material().color = {0.2f, 0.2f, 0.22f, 1};

  LineRenderer& line = s.createObject("Ink").addComponent<LineRenderer>();
  line.setWidth(0.08f);
  for (int i = 0; i < 200; ++i)
    line.addPosition({-3 + i * 0.03f, 3 + 0.5f * std::sin(i * 0.2f), -1});

  ParticleSystem& dust = s.createObject("Dust").addComponent<ParticleSystem>();
  dust.transform().setPosition({0, -0.4f, -0.6f});
  dust.setLooping(true);
  dust.setBurstCount(0);
  dust.setEmissionRate(400);
  dust.setStartLifetime(0.6f);
  dust.setStartColorRange({0.55f, 0.47f, 0.36f, 0.9f}, {0.75f, 0.68f, 0.55f, 0.9f});
  dust.setPlayOnAwake(true);
}

void BM_SandboxFrame(benchmark::State& state) {
  std::string error;
  auto gl = HeadlessGl::create(error);
  if (!gl) {
    state.SkipWithError(error.c_str());
    return;
  }
  BenchOverlay overlay;
  auto engine = std::make_unique<Engine>(EngineDef{});
  engine->log().toFile("/dev/null");
  Renderer& renderer = engine->addSystem<Renderer>(*engine, *gl);
  renderer.addOverlay(overlay);
  engine->addScene(SceneDef{"bench", buildScene});
  engine->loadSceneNow(0);
  for (int i = 0; i < 60; ++i)
    engine->runFrame(1 / 60.0f);  // particles up to steady state
  glFinish();

  for (auto _ : state) {
    engine->runFrame(1 / 60.0f);
    glFinish();
  }
  const RenderStats& st = renderer.stats();
  state.counters["meshes"] = st.meshes;
  state.counters["blended"] = st.blendedItems;
  state.counters["overlay_quads"] = st.overlayQuads;
  state.counters["draw_calls"] = st.drawCalls;
  state.counters["px"] = renderer.width() * renderer.height();
  engine.reset();  // GL objects before the context
}
BENCHMARK(BM_SandboxFrame)->Unit(benchmark::kMillisecond);

// Finding the main camera in a scene of range(0) objects, the camera made last: the cost should
// not grow with the scene.
void BM_CameraMain(benchmark::State& state) {
  auto engine = std::make_unique<Engine>(EngineDef{});
  engine->log().toFile("/dev/null");
  engine->addSystem<CameraRegistry>();
  const int objects = static_cast<int>(state.range(0));
  engine->addScene(SceneDef{"bench", [objects](Scene& s) {
                              for (int i = 0; i < objects; ++i)
                                s.createObject("Object" + std::to_string(i));
                              s.createObject("Other camera").addComponent<Camera>();
                              createMainCamera(s);
                            }});
  engine->loadSceneNow(0);
  Scene& scene = engine->activeScene();
  for (auto _ : state)
    benchmark::DoNotOptimize(Camera::main(scene));
}
BENCHMARK(BM_CameraMain)->Arg(100)->Arg(10000);

// ---- The game's screens ----

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// For each kind of frame, the median over the rounds of its time over the first kind's in the
// same round: in wall time, and in the CPU time of every thread of the process (the
// rasteriser's included), which a busy machine disturbs less.
struct Ratios {
  std::vector<double> wall, cpu;
  double firstMs = 0;  // the first kind's wall time per frame
};

// Each kind drawn kFrames times in turn, with glFinish after each frame, for kRounds rounds.
Ratios ratiosToFirst(const std::vector<std::function<void()>>& kinds) {
  constexpr int kRounds = 11, kFrames = 8;
  std::vector<std::vector<double>> wall(kinds.size()), cpu(kinds.size());
  std::vector<double> firstMs;
  for (int round = -1; round < kRounds; ++round) {  // round -1 warms caches and the driver
    std::vector<double> w, c;
    for (const auto& frame : kinds) {
      const Clock::time_point t0 = Clock::now();
      const double c0 = processCpuSeconds();
      for (int i = 0; i < kFrames; ++i) {
        frame();
        glFinish();
      }
      c.push_back(processCpuSeconds() - c0);
      w.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    if (round < 0) continue;
    firstMs.push_back(w[0] * 1000 / kFrames);
    for (size_t k = 0; k < kinds.size(); ++k) {
      wall[k].push_back(w[k] / w[0]);
      cpu[k].push_back(c[k] / c[0]);
    }
  }
  Ratios out;
  for (size_t k = 0; k < kinds.size(); ++k) {
    out.wall.push_back(median(wall[k]));
    out.cpu.push_back(median(cpu[k]));
  }
  out.firstMs = median(firstMs);
  return out;
}

// A whole game on an offscreen context at 1080x1920, driven through input events as a player.
class ScreenRun {
 public:
  static constexpr int kWidth = 1080, kHeight = 1920;

  explicit ScreenRun(HeadlessGl& gl) : gl_(gl), floor_(kWidth, kHeight) {
    renderer_ = &world_->addSystem<Renderer>(world_.engine(), gl_);
    renderer_->addOverlay(world_->system<UiSystem>());
  }
  ~ScreenRun() { renderer_->removeOverlay(world_->system<UiSystem>()); }

  Renderer& renderer() { return *renderer_; }
  GameController& gc() { return world_.controller(); }

  /// The drawing screen with a plank drawn under the seat, as a first stroke makes it.
  bool toDrawing() {
    world_.startGame();
    world_.seconds(0.5);
    const float seatX = gc().levelManager->player->seat->transform().position().x;
    world_.drawStroke(seatX - 1.8f, seatX + 1.8f, 1.1f);
    return gc().State == GameController::States::draw;
  }
  /// The fight once the camera's flight from the drawing board is over.
  bool toFight() {
    if (!world_.click("draw_fightBtn")) return false;
    for (int i = 0; i < 600 && gc().drawingCamera->activeSelf(); ++i)
      world_.frames(1);
    world_.seconds(0.5);
    return gc().State == GameController::States::play && !gc().drawingCamera->activeSelf();
  }
  /// Charges at the opponent until the fight is won, then waits for the win screen.
  bool toWin() {
    Input& in = world_->input();
    for (int i = 0; i < 60 && gc().State == GameController::States::play; ++i) {
      in.pushPointerDown({300, 1500});
      world_.frames(1);
      for (int j = 1; j <= 10; ++j) {
        in.pushPointerMove({300 + 30.0f * static_cast<float>(j), 1500});
        world_.frames(1);
      }
      world_.frames(48);
      in.pushPointerUp();
      world_.frames(1);
    }
    world_.seconds(1.5);
    return gc().State == GameController::States::win && UIManager::instance->WinLayer->activeSelf();
  }

  /// The screen as it stands, drawn again (the game does not move on).
  void drawFrame() { renderer_->render(); }
  /// The least a frame of this size costs: a clear and a present.
  void drawFloor() {
    glBindFramebuffer(GL_FRAMEBUFFER, floor_.framebuffer());
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.5f, 0.7f, 0.9f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl_.present(floor_.framebuffer(), kWidth, kHeight);
  }

 private:
  HeadlessGl& gl_;
  test::GameWorld world_;
  Renderer* renderer_ = nullptr;
  RenderTarget floor_;
};

void printScreen(ScreenRun& run, const char* screen) {
  const Ratios r = ratiosToFirst({[&] { run.drawFloor(); }, [&] { run.drawFrame(); }});
  const RenderStats& st = run.renderer().stats();
  std::printf(
      "ratio frame/floor (%s) = %.2f   [cpu time %.2f; floor %.2f ms; cameras %d, meshes %d, "
      "draw calls %d]\n",
      screen, r.wall[1], r.cpu[1], r.firstMs, st.cameras, st.meshes, st.drawCalls);
}

// Returns false when a screen could not be reached (the game changed under the bench).
bool benchScreens() {
  std::string error;
  auto gl = HeadlessGl::create(error);
  if (!gl) {
    std::printf("screens: no offscreen GL: %s\n", error.c_str());
    return false;
  }
  ScreenRun run(*gl);
  std::printf("screens at %dx%d, %s\n", ScreenRun::kWidth, ScreenRun::kHeight,
              gl->description().c_str());
  if (!run.toDrawing()) return std::printf("screens: the drawing screen was not reached\n"), false;
  printScreen(run, "drawing");
  if (!run.toFight()) return std::printf("screens: the fight was not reached\n"), false;
  printScreen(run, "fight");
  {
    // Dynamic resolution on the fight camera, as the cohort flag allows it.
    Camera& fightView = *run.gc().multiCamera->gameObject().getComponent<Camera>();
    const bool allowed = fightView.allowDynamicResolution();
    fightView.setAllowDynamicResolution(true);
    auto scaled = [&](float s) {
      return [&run, s] {
        run.renderer().setDynamicResolutionScale(s);
        run.drawFrame();
      };
    };
    const Ratios r =
        ratiosToFirst({[&] { run.drawFloor(); }, scaled(1), scaled(0.5f), scaled(0.25f)});
    for (int i : {2, 3})
      std::printf("ratio frame/floor (fight, render scale %d%%) = %.2f   [cpu time %.2f]\n",
                  i == 2 ? 50 : 25, r.wall[i], r.cpu[i]);
    for (int i : {2, 3})
      std::printf("ratio render scale %d%%/100%% (fight) = %.2f   [cpu time %.2f]\n",
                  i == 2 ? 50 : 25, r.wall[i] / r.wall[1], r.cpu[i] / r.cpu[1]);
    run.renderer().setDynamicResolutionScale(1);
    fightView.setAllowDynamicResolution(allowed);
  }
  if (!run.toWin()) return std::printf("screens: the win screen was not reached\n"), false;
  printScreen(run, "win");
  return true;
}

}  // namespace
}  // namespace ink

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bool screens = ink::benchScreens();
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return screens ? 0 : 1;
}
