// Two carts of welded pieces meeting in the middle: the engine's whole frame against bare Box2D
// doing the same physics. In "collide" the carts charge into each other and come to rest (most
// bodies fall asleep); in "push" their wheels drive them against each other the whole time, so
// every body stays awake. In "fight" a recorded fight of the game itself is replayed (see
// fight_replay.h) against the same physics on bare Box2D. The engine and Box2D runs of a case
// alternate, round after round, and the median of the rounds' ratios is printed as "ratio
// engine/box2d (CASE) = R": a busy machine slows both sides of a round alike. In "CASE rigid"
// the engine's welds are rigid, as the game's carts are, so each cart is one body, while the
// Box2D side still solves every weld: the ratio shows what rigid welds save.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>
#include "engine/core/fields.h"
#include "engine/timing/scheduler.h"
#include "engine/timing/timing_systems.h"
#include "engine/timing/tweens.h"

#include "engine/core/engine.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/physics_world2d.h"
#include "engine/physics/rigidbody2d.h"
#include "fight_replay.h"

namespace ink {
namespace {

constexpr int kEngineFrames = 600;  // 10 s at 60 Hz: 500 fixed steps
constexpr int kBox2dSteps = 500;
constexpr float kStep = 0.02f;
constexpr int kRounds = 15;  // odd, for a plain median

// --- The scene, as plain data both cases build from.

struct Piece {
  Vec2 local;  // in the cart's space
  bool wheel = false;
};

struct CartShape {
  std::vector<Piece> pieces;
  std::vector<std::pair<int, int>> welds;
};

constexpr int kCols = 12;
constexpr int kRows = 5;
constexpr Vec2 kPieceSize{0.5f, 0.25f};
constexpr Vec2 kPitch{0.53f, 0.28f};  // small gaps: neighbours only meet through their welds
constexpr float kWheelRadius = 0.4f;
constexpr float kCartX = 7.0f;  // the carts face each other from either side of x = 0
constexpr float kCartY = 0.9f;
constexpr float kCharge = 3.0f;  // speed they start towards each other at (collide)
// What each wheel gets every step towards the other cart (push).
constexpr float kDriveForce = 30.0f;   // newtons
constexpr float kDriveTorque = 12.0f;  // newton-metres

enum class Case { Collide, Push };

const char* caseName(Case c) {
  return c == Case::Collide ? "collide" : "push";
}
float startSpeed(Case c) {
  return c == Case::Collide ? kCharge : 0.0f;
}

// A drawn block of 60 pieces welded to their neighbours (103 welds), and two wheels welded to
// the three pieces above each (6 more).
CartShape cartShape() {
  CartShape c;
  for (int r = 0; r < kRows; ++r)
    for (int col = 0; col < kCols; ++col)
      c.pieces.push_back({{col * kPitch.x, r * kPitch.y}});
  auto at = [](int r, int col) { return r * kCols + col; };
  for (int r = 0; r < kRows; ++r)
    for (int col = 0; col < kCols; ++col) {
      if (col + 1 < kCols) c.welds.emplace_back(at(r, col), at(r, col + 1));
      if (r + 1 < kRows) c.welds.emplace_back(at(r, col), at(r + 1, col));
    }
  for (int first : {0, kCols - 3}) {
    const int wheel = static_cast<int>(c.pieces.size());
    c.pieces.push_back(
        {{(first + 1) * kPitch.x, -kPieceSize.y * 0.5f - kWheelRadius + 0.05f}, true});
    for (int k = 0; k < 3; ++k)
      c.welds.emplace_back(at(0, first + k), wheel);
  }
  return c;
}

// Cart 0 stands left of the middle facing right; cart 1 is its mirror image.
Vec2 cartOrigin(int cart) {
  return {cart == 0 ? -kCartX : kCartX, kCartY};
}
float cartFlip(int cart) {
  return cart == 0 ? 1.0f : -1.0f;
}

int awakeBodies(const b2World& w) {
  int n = 0;
  for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext())
    if (b->GetType() == b2_dynamicBody && b->IsEnabled() && b->IsAwake()) ++n;
  return n;
}

template <class Fn>
double secondsOf(Fn&& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// What a run leaves, to show both sides did the same work.
struct Outcome {
  double seconds = 0;
  int awake = 0;
  float damage = 0;
};

// --- The engine.

class PieceBrain : public ComponentT<PieceBrain> {
 public:
  static constexpr const char* kTypeName = "PieceBrain";
  float damage = 0;
  int frames = 0;
  int steps = 0;

 protected:
  void update() override { ++frames; }
  void fixedUpdate() override { ++steps; }
  void onCollisionEnter2D(const Collision2D& c) override {
    damage += glm::length(c.relativeVelocity);
  }
};

// Drives a wheel towards the other cart every physics step, as a player's thrust would.
class WheelDrive : public ComponentT<WheelDrive> {
 public:
  static constexpr const char* kTypeName = "WheelDrive";
  float direction = 1;

 protected:
  void fixedUpdate() override {
    auto* rb = gameObject().getComponent<Rigidbody2D>();
    rb->addForce({kDriveForce * direction, 0});
    rb->addTorque(-kDriveTorque * direction);
  }
};

void buildCarts(Scene& s, Case which, bool rigid) {
  GameObject& ground = s.createObject("ground");
  ground.transform().setLocalPosition({0, -0.5f, 0});
  ground.addComponent<BoxCollider2D>().setSize({40, 1});

  const CartShape shape = cartShape();
  for (int cart = 0; cart < 2; ++cart) {
    GameObject& root = s.createObject("cart" + std::to_string(cart));
    const Vec2 o = cartOrigin(cart);
    root.transform().setLocalPosition({o.x, o.y, 0});
    root.transform().setLocalScale({cartFlip(cart), 1, 1});
    std::vector<Rigidbody2D*> bodies;
    for (const Piece& p : shape.pieces) {
      GameObject& go = s.createObject(p.wheel ? "wheel" : "piece", &root.transform());
      go.transform().setLocalPosition({p.local.x, p.local.y, 0});
      Rigidbody2D& rb = go.addComponent<Rigidbody2D>();
      rb.setVelocity({startSpeed(which) * cartFlip(cart), 0});
      if (p.wheel) {
        go.addComponent<CircleCollider2D>().setRadius(kWheelRadius);
        if (which == Case::Push) go.addComponent<WheelDrive>().direction = cartFlip(cart);
      } else {
        go.addComponent<BoxCollider2D>().setSize(kPieceSize);
      }
      go.addComponent<PieceBrain>();
      bodies.push_back(&rb);
    }
    for (auto [a, b] : shape.welds) {
      auto& weld = bodies[static_cast<size_t>(a)]->gameObject().addComponent<FixedJoint2D>();
      weld.setRigid(rigid);
      weld.setConnectedBody(bodies[static_cast<size_t>(b)]);
    }
  }
}

std::filesystem::path makeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "inkcart-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return pattern;
}

Outcome runEngine(Case which, bool rigid, const std::filesystem::path& dir) {
  EngineDef def;
  def.dataDir = dir / "data";
  def.contentDir = dir / "content";
  Engine engine(def);
  registerTimingSystems(engine);
  PhysicsWorld2D& world = engine.addSystem<PhysicsWorld2D>(engine);
  engine.addScene(SceneDef{"carts", [which, rigid](Scene& s) { buildCarts(s, which, rigid); }});
  engine.loadSceneNow(0);
  // What a fight keeps running beside the physics: a repeating call, delayed calls and tweens.
  GameObject& decor = engine.activeScene().createObject("decor");
  Scheduler& scheduler = engine.system<Scheduler>();
  Tweens& tweens = engine.system<Tweens>();
  int ticks = 0;
  scheduler.repeating(
      1.5, 1.0, [&ticks] { ++ticks; }, TimeMode::Game, &decor);
  for (int i = 0; i < 10; ++i) {
    scheduler.delayedCall(
        0.5 * i, [] {}, TimeMode::Real);
    tweens.punchScale(decor.transform(), {0.25f, 0.25f, 0.25f}, 0.5f).setDelay(0.9f * i);
  }
  tweens.moveY(decor.transform(), 55, 1.0f);

  Outcome out;
  out.seconds = secondsOf([&] {
    for (int i = 0; i < kEngineFrames; ++i)
      engine.runFrame(1.0f / 60.0f);
  });
  out.awake = awakeBodies(world.box2d());
  for (PieceBrain* p : engine.activeScene().findObjectsOfType<PieceBrain>())
    out.damage += p->damage;
  return out;
}

// --- The same bodies, welds and drive in a bare Box2D world.

Outcome runBox2d(Case which) {
  b2World world(b2Vec2(0, -9.81f));
  b2BodyDef gd;
  gd.position.Set(0, -0.5f);
  b2PolygonShape groundBox;
  groundBox.SetAsBox(20, 0.5f);
  b2FixtureDef gfd;
  gfd.shape = &groundBox;
  gfd.density = 1;
  gfd.friction = 0.4f;
  world.CreateBody(&gd)->CreateFixture(&gfd);

  const CartShape shape = cartShape();
  b2PolygonShape pieceBox;
  pieceBox.SetAsBox(kPieceSize.x * 0.5f, kPieceSize.y * 0.5f);
  b2CircleShape wheel;
  wheel.m_radius = kWheelRadius;
  std::vector<std::pair<b2Body*, float>> wheels;
  for (int cart = 0; cart < 2; ++cart) {
    std::vector<b2Body*> bodies;
    for (const Piece& p : shape.pieces) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      bd.position.Set(cartOrigin(cart).x + cartFlip(cart) * p.local.x,
                      cartOrigin(cart).y + p.local.y);
      bd.linearVelocity.Set(startSpeed(which) * cartFlip(cart), 0);
      bd.angularDamping = 0.05f;
      b2Body* b = world.CreateBody(&bd);
      b2FixtureDef fd;
      fd.shape = p.wheel ? static_cast<const b2Shape*>(&wheel) : &pieceBox;
      fd.density = 1;
      fd.friction = 0.4f;
      b->CreateFixture(&fd);
      // Mass 1 per body, as the engine sets it.
      b2MassData md;
      b->GetMassData(&md);
      md.I *= 1.0f / md.mass;
      md.mass = 1;
      b->SetMassData(&md);
      bodies.push_back(b);
      if (p.wheel && which == Case::Push) wheels.emplace_back(b, cartFlip(cart));
    }
    for (auto [ia, ib] : shape.welds) {
      b2Body* a = bodies[static_cast<size_t>(ia)];
      b2Body* b = bodies[static_cast<size_t>(ib)];
      b2WeldJointDef jd;
      jd.Initialize(a, b, 0.5f * (a->GetWorldCenter() + b->GetWorldCenter()));
      world.CreateJoint(&jd);
    }
  }

  Outcome out;
  out.seconds = secondsOf([&] {
    for (int i = 0; i < kBox2dSteps; ++i) {
      for (auto [b, direction] : wheels) {
        b->ApplyForceToCenter(b2Vec2(kDriveForce * direction, 0), true);
        b->ApplyTorque(-kDriveTorque * direction, true);
      }
      world.Step(kStep, 8, 3);
    }
  });
  out.awake = awakeBodies(world);
  return out;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One iteration is a round: an engine run and a Box2D run, in turns first, so that neither
// side always meets a warm or a cold machine. The reported time is the engine's; e and b keep
// the last round's outcomes.
template <class Result, class Engine, class Box2d>
void runRounds(benchmark::State& state, Engine&& engine, Box2d&& box2d, Result& e, Result& b) {
  std::vector<double> engineSeconds, box2dSeconds, ratios;
  for (auto _ : state) {
    if (ratios.size() % 2 == 0) {
      e = engine();
      b = box2d();
    } else {
      b = box2d();
      e = engine();
    }
    state.SetIterationTime(e.seconds);
    engineSeconds.push_back(e.seconds);
    box2dSeconds.push_back(b.seconds);
    ratios.push_back(e.seconds / b.seconds);
  }
  state.counters["engine_ms"] = median(engineSeconds) * 1e3;
  state.counters["box2d_ms"] = median(box2dSeconds) * 1e3;
  state.counters["ratio"] = median(ratios);
}

void BM_EngineVsBox2d(benchmark::State& state, Case which, bool rigid) {
  const std::filesystem::path dir = makeTempDir();
  Outcome e, b;
  runRounds(
      state, [&] { return runEngine(which, rigid, dir); }, [&] { return runBox2d(which); }, e, b);
  std::filesystem::remove_all(dir);
  state.counters["awake_engine"] = e.awake;
  state.counters["awake_box2d"] = b.awake;
  state.counters["damage"] = e.damage;
  state.SetLabel(std::string(caseName(which)) + (rigid ? " rigid" : ""));
}

// --- A recorded fight of the game itself.

// A bot's scribble with the ink of upgrade level 60, driven at the opponent, recorded from the
// saved game beside it with --bot 1 --seed 7 --now 2026-12-20T08:00:00Z --bot-draw scribble
// --bot-drive hold --bot-record. The fight starts at frame 821; ten seconds of it are measured.
constexpr const char* kFightScript = INK_SOURCE_DIR "/bench/fight_worst.jsonl";
constexpr const char* kFightStore = INK_SOURCE_DIR "/bench/fight_worst_store.json";
constexpr int64_t kFightFrom = 880;
constexpr int64_t kFightTo = 1480;
constexpr int kFightRounds = 11;  // odd, for a plain median

// The fight's ratio is of processor time on the main thread, where the game runs its frames:
// a round of it lasts tens of milliseconds, which a machine busy with other work stretches by
// whole time slices. The wall-time ratio is printed beside it.
void BM_Fight(benchmark::State& state) {
  bench::FightReplay replay(kFightScript, kFightStore, kFightFrom, kFightTo);
  replay.record();
  bench::FightOutcome e, b;
  std::vector<double> engineWall, box2dWall;
  // Each side's run, timed by processor time, its wall time kept aside.
  auto byCpu = [](bench::FightOutcome o, std::vector<double>& wall) {
    wall.push_back(o.seconds);
    o.seconds = o.cpuSeconds;
    return o;
  };
  runRounds(
      state, [&] { return byCpu(replay.runEngine(), engineWall); },
      [&] { return byCpu(replay.runBox2d(), box2dWall); }, e, b);
  std::vector<double> wallRatios;
  for (size_t i = 0; i < engineWall.size() && i < box2dWall.size(); ++i)
    wallRatios.push_back(engineWall[i] / box2dWall[i]);
  state.counters["wall_ratio"] = median(wallRatios);
  state.counters["bodies"] = e.bodies;
  state.counters["bodies_box2d"] = b.bodies;
  state.counters["welds"] = e.joints;
  state.counters["welds_box2d"] = b.joints;
  state.counters["steps"] = b.steps;
  state.counters["awake_engine"] = e.awake;
  state.counters["awake_box2d"] = b.awake;
  state.counters["contacts"] = e.contacts / std::max(1, e.steps);
  state.counters["contacts_box2d"] = b.contacts / std::max(1, b.steps);
  state.counters["world_bodies"] = e.worldBodies;
  state.counters["world_bodies_box2d"] = b.worldBodies;
  state.counters["drift_m"] = bench::FightReplay::meanDrift(e, b);
  state.SetLabel("fight");
}

// Keeps each case's median ratio as the runs are printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // No colours: the ratio lines must come out clean for scripts that read them.
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) {
        auto it = r.counters.find("ratio");
        if (it != r.counters.end()) ratios_.emplace_back(r.report_label, it->second.value);
      }
    ConsoleReporter::ReportRuns(runs);
  }
  const std::vector<std::pair<std::string, double>>& ratios() const { return ratios_; }

 private:
  std::vector<std::pair<std::string, double>> ratios_;
};

}  // namespace
}  // namespace ink

int main(int argc, char** argv) {
  for (bool rigid : {false, true})
    for (ink::Case c : {ink::Case::Collide, ink::Case::Push})
      benchmark::RegisterBenchmark(
          (std::string("BM_EngineVsBox2d/") + ink::caseName(c) + (rigid ? "_rigid" : "")).c_str(),
          ink::BM_EngineVsBox2d, c, rigid)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(ink::kRounds);
  benchmark::RegisterBenchmark("BM_EngineVsBox2d/fight", ink::BM_Fight)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(ink::kFightRounds);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ink::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const auto& [name, ratio] : reporter.ratios())
    std::printf("ratio engine/box2d (%s) = %.2f\n", name.c_str(), ratio);
  return 0;
}
