// One rendered frame of a sandbox-like scene at 1080x1920 offscreen: a ground, 60 boxes, a
// wheel, an ink line, dust particles and a few overlay quads. The frame includes glFinish, so
// wall time covers the rasteriser's own threads; CPU time is the game thread's share.

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/camera_registry.h"
#include "engine/render/egl_context.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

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

}  // namespace
}  // namespace ink

BENCHMARK_MAIN();
