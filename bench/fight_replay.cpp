/*
 * Runs one scripted fight both as the whole game and as bare Box2D, so that the two costs can be
 * compared. record plays the game up to from_, copies its bodies, fixtures and welds into a
 * Recording, then plays on to to_ while a StepRecorder stores a StepState per physics step.
 * runEngine times a fresh game over the same frames; runBox2d rebuilds the copy in an empty world
 * and steps it through the stored states. Both read rec_, so record must come first. meanDrift
 * then compares their final positions, matched by creation order.
 */
#include "fight_replay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "app/input_script.h"
#include "engine/core/engine.h"
#include "engine/physics/box2d_links.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world2d.h"
#include "game/game_fixture.h"

namespace ink::bench {
namespace {

using Shape = std::variant<b2PolygonShape, b2CircleShape, b2EdgeShape>;

// The shape is held by value because the game's fixtures, and their shapes with them, are gone
// once record returns.
struct FixtureCopy {
  Shape shape;
  b2FixtureDef def;  // shape filled in when built; userData: the collider's layer + 1, or 0
};

struct BodyCopy {
  b2BodyDef def;
  b2MassData mass;
  std::vector<FixtureCopy> fixtures;
};

struct WeldCopy {
  int a = 0, b = 0;  // indices into the bodies
  b2WeldJointDef def;
};

// What the game did to the copied bodies in one step, seen after it: the copy's next step
// starts from the same velocities, and loses the welds and bodies the game lost.
struct StepState {
  // The per-body vectors run parallel to Recording::bodies and weldPresent to Recording::welds, so
  // one index means the same body or weld in every step.
  std::vector<b2Vec2> velocity;
  std::vector<float> spin;
  std::vector<uint8_t> awake;
  std::vector<uint8_t> present;
  std::vector<uint8_t> weldPresent;
  int contacts = 0;  // touching, after the step
  int bodies = 0;    // in the whole world, after the step
};

// Box2D's contact list also holds pairs whose bounding boxes merely overlap, hence the IsTouching
// test.
int touching(const b2World& w) {
  int n = 0;
  for (const b2Contact* c = w.GetContactList(); c; c = c->GetNext())
    n += c->IsTouching();
  return n;
}

// Building the copy in this order gives its lists the same order as the game's, which matters
// because Box2D's solver works through them in sequence.
template <class T>
std::vector<T*> inCreationOrder(T* head) {
  // Box2D puts what is made first last in its lists.
  std::vector<T*> out;
  for (T* p = head; p; p = p->GetNext())
    out.push_back(p);
  return {out.rbegin(), out.rend()};
}

// Records, after each physics step of the measured frames, the state of the copied bodies.
class StepRecorder : public EngineSystem {
 public:
  StepRecorder(const b2World& world, std::vector<StepState>& out) : world_(world), out_(out) {}
  std::vector<const b2Body*> bodies;
  std::vector<const b2Joint*> welds;
  bool on = false;

  void fixedStep() override {
    if (!on) return;
    // The game may have destroyed a copied body or weld since, so the stored pointers are looked
    // up in the world's current lists, and a body is read only if it is found there.
    std::unordered_set<const b2Body*> liveBodies;
    for (const b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
      liveBodies.insert(b);
    std::unordered_set<const b2Joint*> liveJoints;
    for (const b2Joint* j = world_.GetJointList(); j; j = j->GetNext())
      liveJoints.insert(j);
    StepState& s = out_.emplace_back();
    s.contacts = touching(world_);
    s.bodies = world_.GetBodyCount();
    for (const b2Body* b : bodies) {
      const bool here = liveBodies.count(b) > 0;
      s.present.push_back(here);
      // A lost body still gets an entry, with zero velocity and awake false, so that later bodies
      // keep their index.
      s.velocity.push_back(here ? b->GetLinearVelocity() : b2Vec2_zero);
      s.spin.push_back(here ? b->GetAngularVelocity() : 0.0f);
      s.awake.push_back(here && b->IsAwake());
    }
    for (const b2Joint* j : welds)
      s.weldPresent.push_back(liveJoints.count(j) > 0);
  }

 private:
  const b2World& world_;
  std::vector<StepState>& out_;
};

// What the engine's contact listener keeps of each begin, done alike on the bare side.
class BeginRecorder : public b2ContactListener {
 public:
  struct Begin {
    b2Fixture* a;
    b2Fixture* b;
    b2WorldManifold manifold;
  };
  std::vector<Begin> begins;
  void BeginContact(b2Contact* c) override {
    Begin& b = begins.emplace_back();
    b.a = c->GetFixtureA();
    b.b = c->GetFixtureB();
    // Sensor contacts begin with no manifold points, so there is nothing to work out for them.
    if (c->GetManifold()->pointCount > 0) c->GetWorldManifold(&b.manifold);
  }
};

// The game's rule for which fixtures touch: by their colliders' layers, through the table of
// the world they came from.
class LayerRule : public b2ContactFilter {
 public:
  explicit LayerRule(const LayerMatrix& m) : matrix_(m) {}
  // Undoes the + 1 from record: pointers 1 and 9 ask the matrix about layers 0 and 8. A zero on
  // either side means no collider was found, and the pair may touch. The fixtures' own filter data
  // plays no part here.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    const uintptr_t la = a->GetUserData().pointer;
    const uintptr_t lb = b->GetUserData().pointer;
    if (!la || !lb) return true;
    return matrix_.collides(static_cast<int>(la) - 1, static_cast<int>(lb) - 1);
  }

 private:
  const LayerMatrix& matrix_;
};

// Wall time and this thread's processor time, from a start.
struct Clocks {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  double cpu = threadSeconds();

  static double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  // Adds to the totals instead of setting them, so runBox2d can start a new Clocks for each step
  // and leave out what happens between them.
  void addTo(FightOutcome& out) const {
    out.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    out.cpuSeconds += threadSeconds() - cpu;
  }
};

std::vector<app::ScriptEvent> loadScript(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  app::ParsedScript parsed = app::parseInputScript(text.str());
  // A file that did not open leaves the stream failed, which is tested only here, after parsing;
  // the parser's message is preferred when there is one.
  if (!in || !parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", file.string().c_str(),
                 parsed.error.empty() ? "cannot be read" : parsed.error.c_str());
    std::exit(1);
  }
  return parsed.events;
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", file.string().c_str());
    std::exit(1);
  }
  return text.str();
}

// 2026-12-20T08:00:00Z, the --now of the recording.
constexpr int64_t kRecordedAt = 1797753600;

// The game on a data folder holding the saved game, from its first scene, playing the script
// frame by frame as the application does.
class Game {
 public:
  Game(const std::filesystem::path& script, const std::string& store)
      : store_(dir_.write("data/store.json", store)),
        world_(ServicesConfig{}, &dir_),
        player_(loadScript(script)) {
    // The wall clock the fight was recorded at: what the game offers at start depends on it.
    world_.engine().time().setLocalNow(kRecordedAt, 0);
    world_.engine().loadSceneNow(0);
  }
  Engine& engine() { return world_.engine(); }
  PhysicsWorld2D& physics() { return engine().system<PhysicsWorld2D>(); }
  // Feeds the script's input for the current frame before running that frame, so the events act in
  // the frame they are written for.
  void frame() {
    std::string error;
    if (!player_.feed(frame_, engine().input(), error)) {
      std::fprintf(stderr, "fight script: %s\n", error.c_str());
      std::exit(1);
    }
    engine().runFrame(1.0f / 60.0f);
    ++frame_;
  }
  // Stops before the given frame: from frame 0, playTo(3) runs frames 0, 1 and 2 and leaves 3 as
  // the next. A target already reached runs nothing.
  void playTo(int64_t frame) {
    while (frame_ < frame)
      this->frame();
  }

 private:
  // The order of these members matters: store_ writes the saved game into dir_ before world_
  // starts on that folder, and on destruction the world goes before the folder.
  test::TempDir dir_;
  std::filesystem::path store_;
  test::GameWorld world_;
  app::ScriptPlayer player_;
  int64_t frame_ = 0;
};

// A null body becomes a NaN position, which keeps the indexes aligned and tells meanDrift to skip
// it.
std::vector<b2Vec2> positionsOf(const std::vector<b2Body*>& bodies) {
  std::vector<b2Vec2> out;
  for (const b2Body* b : bodies)
    out.push_back(b ? b->GetPosition() : b2Vec2(NAN, NAN));
  return out;
}

}  // namespace

struct FightReplay::Recording {
  b2Vec2 gravity;
  bool allowSleeping = true, warmStarting = true, continuous = true, subStepping = false;
  LayerMatrix layers;
  float step = 0.02f;
  int velocityIterations = 8, positionIterations = 3;
  std::vector<BodyCopy> bodies;
  std::vector<WeldCopy> welds;
  std::vector<StepState> steps;
  int skipped = 0;  // fixtures or joints of a kind not copied
};

// The saved game is read once into memory, and each Game writes its own copy to its own folder, so
// one run's saving cannot change the next run's start.
FightReplay::FightReplay(std::filesystem::path script, const std::filesystem::path& store,
                         int64_t from, int64_t to)
    : script_(std::move(script)), store_(readFile(store)), from_(from), to_(to) {}

// Defaulted here because destroying what rec_ owns needs the full definition of Recording.
FightReplay::~FightReplay() = default;

void FightReplay::record() {
  rec_ = std::make_unique<Recording>();
  Recording& r = *rec_;
  Game game(script_, store_);
  b2World& w = game.physics().box2d();
  StepRecorder& recorder = game.engine().addSystem<StepRecorder>(w, r.steps);
  game.playTo(from_);

  r.gravity = w.GetGravity();
  r.allowSleeping = w.GetAllowSleeping();
  r.warmStarting = w.GetWarmStarting();
  r.continuous = w.GetContinuousPhysics();
  r.subStepping = w.GetSubStepping();
  r.step = game.engine().time().fixedDeltaTime();
  // The game keeps the engine's solver settings.
  r.velocityIterations = PhysicsWorldDef{}.velocityIterations;
  r.positionIterations = PhysicsWorldDef{}.positionIterations;
  for (int a = 0; a < LayerMatrix::kLayers; ++a)
    for (int b = 0; b < LayerMatrix::kLayers; ++b)
      r.layers.set(a, b, game.physics().layerCollides(a, b));
  // Maps each game body to its index in r.bodies, so that welds can name their ends without
  // pointers into the game's world.
  std::unordered_map<const b2Body*, int> index;
  for (b2Body* b : inCreationOrder(w.GetBodyList())) {
    index[b] = static_cast<int>(r.bodies.size());
    recorder.bodies.push_back(b);
    BodyCopy& c = r.bodies.emplace_back();
    c.def.type = b->GetType();
    c.def.position = b->GetPosition();
    c.def.angle = b->GetAngle();
    c.def.linearVelocity = b->GetLinearVelocity();
    c.def.angularVelocity = b->GetAngularVelocity();
    c.def.linearDamping = b->GetLinearDamping();
    c.def.angularDamping = b->GetAngularDamping();
    c.def.allowSleep = b->IsSleepingAllowed();
    c.def.awake = b->IsAwake();
    c.def.fixedRotation = b->IsFixedRotation();
    c.def.bullet = b->IsBullet();
    c.def.enabled = b->IsEnabled();
    c.def.gravityScale = b->GetGravityScale();
    b->GetMassData(&c.mass);
    for (b2Fixture* f : inCreationOrder(b->GetFixtureList())) {
      FixtureCopy fc;
      const b2Shape* s = f->GetShape();
      if (s->GetType() == b2Shape::e_polygon)
        fc.shape = *static_cast<const b2PolygonShape*>(s);
      else if (s->GetType() == b2Shape::e_circle)
        fc.shape = *static_cast<const b2CircleShape*>(s);
      else if (s->GetType() == b2Shape::e_edge)
        fc.shape = *static_cast<const b2EdgeShape*>(s);
      else {
        ++r.skipped;
        continue;
      }
      fc.def.friction = f->GetFriction();
      fc.def.restitution = f->GetRestitution();
      fc.def.restitutionThreshold = f->GetRestitutionThreshold();
      fc.def.density = f->GetDensity();
      fc.def.isSensor = f->IsSensor();
      fc.def.filter = f->GetFilterData();
      // Layer 0 is stored as 1, which leaves 0 to mean a fixture without a collider.
      if (const Collider2D* col = colliderOf(*f))
        fc.def.userData.pointer = static_cast<uintptr_t>(col->layer() + 1);
      c.fixtures.push_back(std::move(fc));
    }
  }
  for (b2Joint* j : inCreationOrder(w.GetJointList())) {
    if (j->GetType() != e_weldJoint) {
      ++r.skipped;
      continue;
    }
    // The joint's own anchors and angle are copied. Deriving them from the bodies' present poses,
    // as b2WeldJointDef::Initialize does, would lose any strain already in the weld.
    const auto* weld = static_cast<const b2WeldJoint*>(j);
    WeldCopy& c = r.welds.emplace_back();
    c.a = index.at(j->GetBodyA());
    c.b = index.at(j->GetBodyB());
    c.def.localAnchorA = weld->GetLocalAnchorA();
    c.def.localAnchorB = weld->GetLocalAnchorB();
    c.def.referenceAngle = weld->GetReferenceAngle();
    c.def.stiffness = weld->GetStiffness();
    c.def.damping = weld->GetDamping();
    c.def.collideConnected = j->GetCollideConnected();
    // Skipped joints enter neither list, so recorder.welds and r.welds stay parallel.
    recorder.welds.push_back(j);
  }
  // Recording starts only now, with both lists filled, so the first StepState belongs to the first
  // step after the copied moment.
  recorder.on = true;
  game.playTo(to_);
  recorder.on = false;
  if (r.skipped > 0) std::fprintf(stderr, "fight: %d shapes or joints not copied\n", r.skipped);
}

FightOutcome FightReplay::runEngine() const {
  Game game(script_, store_);
  game.playTo(from_);
  FightOutcome out;
  b2World& w = game.physics().box2d();
  std::vector<b2Body*> bodies = inCreationOrder(w.GetBodyList());
  for (const b2Body* b : bodies)
    out.bodies += b->GetType() == b2_dynamicBody;
  out.joints = w.GetJointCount();
  // Whole game frames are timed here, input and every system included, not physics alone.
  const Clocks start;
  game.playTo(to_);
  start.addTo(out);
  // A body the game destroyed meanwhile is no longer in the list.
  std::unordered_set<const b2Body*> live;
  // The live set must be complete before positionsOf runs, since it reads each body that is not
  // null.
  for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
    live.insert(b);
    out.awake += b->GetType() == b2_dynamicBody && b->IsAwake();
  }
  for (b2Body*& b : bodies)
    if (!live.count(b)) b = nullptr;
  out.positions = positionsOf(bodies);
  // Steps, contacts and the largest body count come from the recording, which covers the same
  // frames, so counting them adds nothing to the timed run.
  out.steps = static_cast<int>(rec_->steps.size());
  for (const StepState& st : rec_->steps) {
    out.contacts += st.contacts;
    out.worldBodies = std::max(out.worldBodies, st.bodies);
  }
  return out;
}

FightOutcome FightReplay::runBox2d() const {
  const Recording& r = *rec_;
  b2World world(r.gravity);
  world.SetAllowSleeping(r.allowSleeping);
  world.SetWarmStarting(r.warmStarting);
  world.SetContinuousPhysics(r.continuous);
  world.SetSubStepping(r.subStepping);
  BeginRecorder listener;
  world.SetContactListener(&listener);
  LayerRule rule(r.layers);
  world.SetContactFilter(&rule);
  FightOutcome out;
  std::vector<b2Body*> bodies;
  for (const BodyCopy& c : r.bodies) {
    b2Body* b = world.CreateBody(&c.def);
    for (const FixtureCopy& f : c.fixtures) {
      b2FixtureDef d = f.def;
      // The definition points at the recording's shape only for the call; CreateFixture clones it.
      std::visit([&](const auto& shape) { d.shape = &shape; }, f.shape);
      b->CreateFixture(&d);
    }
    if (c.def.type == b2_dynamicBody) {
      // Adding fixtures with density makes Box2D recompute the body's mass, so the recorded mass
      // is set after the last of them.
      b->SetMassData(&c.mass);
      ++out.bodies;
    }
    bodies.push_back(b);
  }
  std::vector<b2Joint*> welds;
  for (const WeldCopy& c : r.welds) {
    b2WeldJointDef d = c.def;
    d.bodyA = bodies[static_cast<size_t>(c.a)];
    d.bodyB = bodies[static_cast<size_t>(c.b)];
    welds.push_back(world.CreateJoint(&d));
  }
  out.joints = world.GetJointCount();

  const StepState* before = nullptr;
  // Here after is the state this step should lead to and before the one it starts from. In the
  // first step before is null, and the bodies keep the velocities they were copied with.
  for (const StepState& after : r.steps) {
    const Clocks start;
    // The game's own changes come before its step: what it lost, and its bodies' velocities
    // as the last step left them (its drivers' pushes are in those).
    for (size_t i = 0; i < welds.size(); ++i)
      if (welds[i] && !after.weldPresent[i]) {
        // Welds go before bodies: DestroyBody also destroys the joints attached to it, which would
        // leave dangling pointers in welds.
        world.DestroyJoint(welds[i]);
        welds[i] = nullptr;
      }
    for (size_t i = 0; i < bodies.size(); ++i) {
      b2Body* b = bodies[i];
      if (!b) continue;
      if (!after.present[i]) {
        world.DestroyBody(b);
        bodies[i] = nullptr;
        continue;
      }
      // Setting a non-zero velocity wakes a sleeping body in Box2D, so bodies that slept in the
      // game are left alone.
      if (before && b->GetType() == b2_dynamicBody && before->awake[i]) {
        b->SetLinearVelocity(before->velocity[i]);
        b->SetAngularVelocity(before->spin[i]);
      }
    }
    world.Step(r.step, r.velocityIterations, r.positionIterations);
    // Clearing keeps the vector's capacity, so later steps can reuse its memory.
    listener.begins.clear();
    start.addTo(out);
    out.contacts += touching(world);  // untimed, as the recording counted the game's
    before = &after;
  }
  out.steps = static_cast<int>(r.steps.size());
  for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
    out.awake += b->GetType() == b2_dynamicBody && b->IsAwake();
  out.positions = positionsOf(bodies);
  // This is the count left at the end, while runEngine gives the largest over the steps.
  out.worldBodies = world.GetBodyCount();
  return out;
}

// A body missing from either run makes the difference NaN and is left out of sum and count:
// distances 0.1 and 0.3 plus one missing body give 0.4 / 2 = 0.2. With no pair left the result is
// 0.
double FightReplay::meanDrift(const FightOutcome& a, const FightOutcome& b) {
  double sum = 0;
  int n = 0;
  for (size_t i = 0; i < a.positions.size() && i < b.positions.size(); ++i) {
    const b2Vec2 d = a.positions[i] - b.positions[i];
    if (std::isnan(d.x)) continue;
    sum += d.Length();
    ++n;
  }
  return n ? sum / n : 0;
}

}  // namespace ink::bench
