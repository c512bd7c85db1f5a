// Finalising a stroke: every new piece scans the cart's pieces and its own stroke for
// neighbours, and the link marks are then recomputed for every piece on the cart, so the cost
// grows with the square of the pieces drawn.

#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/physics_world2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/timing/timing_systems.h"
#include "scenes/game_types.h"
#include "vehicle/cart.h"
#include "vehicle/draw.h"

namespace ink {
namespace {

// Args: points in the stroke (0.25 apart), pieces drawn before it.
void BM_FinalizeStroke(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const int earlier = static_cast<int>(state.range(1));
  // The engine wants a data folder; this run's own, removed at the end.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("inkcart-bench-draw-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  EngineDef def;
  def.dataDir = dir / "data";
  def.contentDir = dir / "content";
  Engine engine(def);
  engine.log().toFile(dir / "engine.log");
  registerTimingSystems(engine);
  engine.addSystem<PhysicsWorld2D>(engine);
  registerGameTypes(engine.componentTypes());
  engine.addScene(SceneDef{"draw", [](Scene&) {}});
  engine.loadSceneNow(0);
  Scene& scene = engine.activeScene();

  GameObject& tmpl = scene.createObject("PieceTemplate");
  tmpl.setActive(false);
  tmpl.addComponent<Rigidbody2D>().setKinematic(true);
  tmpl.addComponent<BoxCollider2D>();
  Piece& pieceTemplate = tmpl.addComponent<Piece>();
  GameObject& root = scene.createObject("Cart");
  Cart& cart = root.addComponent<Cart>();
  cart.pieceReferences = {&pieceTemplate};
  // Earlier strokes: a zigzag field of pieces the new stroke runs through.
  for (int i = 0; i < earlier; ++i) {
    GameObject& p =
        scene.instantiate(tmpl, {0.55f * static_cast<float>(i % 40), (i / 40) * 0.8f, 0},
                          kQuatIdentity, &root.transform());
    p.setActive(true);
    cart.AddPiece(*p.getComponent<Piece>());
  }
  Draw& draw = scene.createObject("Draw").addComponent<Draw>();
  draw.line = &scene.createObject("line").addComponent<LineRenderer>();
  draw.cart = &cart;
  std::vector<Vec3> stroke;
  for (int i = 0; i < points; ++i)
    stroke.push_back({0.25f * static_cast<float>(i), 0.4f, -2});
  const size_t before = cart.pieces.size();

  for (auto _ : state) {
    draw.line->setPositions(stroke);
    draw.FinalizeDraw(false);
    state.PauseTiming();
    for (size_t i = before; i < cart.pieces.size(); ++i)
      engine.destroy(cart.pieces[i]->gameObject());
    cart.pieces.resize(before);
    engine.runFrame(1.0f / 60.0f);
    state.ResumeTiming();
  }
  state.counters["pieces"] = static_cast<double>(points / 3);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FinalizeStroke)
    ->Args({40, 0})
    ->Args({40, 200})
    ->Args({160, 200})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ink

BENCHMARK_MAIN();
