// Reading object templates and copying them, and a saved-game-sized record round trip: the
// work the JSON codec does when a fight's carts are loaded and when the game is saved.

#include <string>

#include <benchmark/benchmark.h>

#include "engine/base/json_record.h"
#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/layers.h"
#include "engine/core/template_copy.h"
#include "engine/core/template_loader.h"
#include "engine/physics/register_physics.h"
#include "game/save_game.h"

namespace ink {
namespace {

// Sixty pieces carry 59 welds, since the first has no piece before it to join.
constexpr int kPieces = 60;

// A drawn cart: pieces with a body, a box and a weld to the piece before.
std::string cartText() {
  std::string text = R"({"name": "Cart", "position": [1, 2, 0], "children": [)";
  for (int i = 0; i < kPieces; ++i) {
    // Piece 1 is named P1, stands at x = 0.530000 (std::to_string writes six decimals) and is
    // welded to P0; piece 0 gets no weld, as there is no earlier name to give.
    const std::string name = "P" + std::to_string(i);
    if (i > 0) text += ",";
    text += R"({"name": ")" + name + R"(", "position": [)" + std::to_string(i * 0.53f) +
            R"(, 0.25, 0], "rotation": [0, 0, 12.5], "components": [)"
            R"({"type": "Rigidbody2D", "mass": 0.4, "gravityScale": 1, "linearDrag": 0.1},)"
            R"({"type": "BoxCollider2D", "size": [0.5, 0.25], "offset": [0, 0],)"
            R"( "friction": 0.6, "bounciness": 0.1})";
    if (i > 0) {
      text += R"(,{"type": "FixedJoint2D", "connectedBody": "P)" + std::to_string(i - 1) +
              R"(", "enableCollision": false})";
    }
    text += "]}";
  }
  return text + "]}";
}

struct Env {
  Env() { registerPhysicsTypes(types); }
  // Members are initialised in the order they are declared, so types and layers must stay above
  // env, which is made from them. The physics types are registered after that, in the
  // constructor's body.
  ComponentRegistry types;
  LayerTable layers;
  TemplateLoadEnv env{types, layers, nullptr};
};

// Times parsing and building together, with a new value and tree in each pass; the text and the
// type registry are made once, before the loop.
void BM_TemplateParseAndBuild(benchmark::State& state) {
  Env e;
  const std::string text = cartText();
  for (auto _ : state) {
    std::string error;
    std::optional<json::Value> data = json::Value::parse(text, error);
    auto tree = buildObjectTree(*data, e.env, error);
    if (!tree) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TemplateParseAndBuild)->Unit(benchmark::kMicrosecond);

// The source tree is built once before the loop, so the time leaves out the JSON work that
// BM_TemplateParseAndBuild measures.
void BM_TemplateCopy(benchmark::State& state) {
  Env e;
  std::string error;
  std::optional<json::Value> data = json::Value::parse(cartText(), error);
  auto tree = buildObjectTree(*data, e.env, error);
  for (auto _ : state)
    benchmark::DoNotOptimize(copyObjectTree(*tree));
}
BENCHMARK(BM_TemplateCopy)->Unit(benchmark::kMicrosecond);

// One pass dumps the record to text and parses that text back, so the time is the sum of both
// directions.
void BM_SavedRecordRoundTrip(benchmark::State& state) {
  SaveGame saved;
  saved.Coins = 12345;
  saved.enemyData = PairPlayerEnemy{2, nullptr, nullptr, "Bob", 17, 3};
  for (auto _ : state) {
    const std::string text = json::dump(saved);
    auto back = json::parse<SaveGame>(text);
    benchmark::DoNotOptimize(back);
  }
}
BENCHMARK(BM_SavedRecordRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ink

BENCHMARK_MAIN();
