#include <functional>

#include "engine/core/fields.h"
#include "physics_fixture.h"

namespace ink::test {
namespace {

using DestroyTest = PhysicsTest;

// Runs a function in the first physics step after it is armed, before the world steps.
class OnFirstStep : public ComponentT<OnFirstStep> {
 public:
  static constexpr const char* kTypeName = "OnFirstStep";
  std::function<void()> fn;

 protected:
  void fixedUpdate() override {
    if (!fn) return;
    auto run = std::move(fn);
    fn = nullptr;
    run();
  }
};

// A kinematic holder with a box welded beside it, and a box resting on a lone ground collider.
void holderAndGround(Scene& s) {
  GameObject& holder = box(s, "holder", {-5, 5}, {1, 1}, BodyType2D::Kinematic);
  GameObject& hanging = box(s, "hanging", {-3.8f, 5});
  holder.addComponent<FixedJoint2D>().setConnectedBody(hanging.getComponent<Rigidbody2D>());
  box(s, "ground", {5, -0.5f}, {6, 1}, BodyType2D::Static, true);
  box(s, "resting", {5, 0.5f});
  s.createObject("director").addComponent<OnFirstStep>();
}

// Whatever is destroyed in the first step of a long frame lets go at once, not when the frame
// ends: the box it held falls freely through every step of the frame.
TEST_F(DestroyTest, WhatIsDestroyedInAStepStopsActingInThatStep) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> destroy;
    const char* falls;
  };
  const Case cases[] = {
      {"the weld",
       [](Scene& s) { s.engine().destroy(*s.findObject("holder")->getComponent<FixedJoint2D>()); },
       "hanging"},
      {"the holder's object", [](Scene& s) { s.engine().destroy(*s.findObject("holder")); },
       "hanging"},
      {"the holder's body",
       [](Scene& s) { s.engine().destroy(*s.findObject("holder")->getComponent<Rigidbody2D>()); },
       "hanging"},
      {"the ground's collider",
       [](Scene& s) { s.engine().destroy(*s.findObject("ground")->getComponent<Collider2D>()); },
       "resting"},
      {"the ground's object", [](Scene& s) { s.engine().destroy(*s.findObject("ground")); },
       "resting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEngine te;
    te->addSystem<PhysicsWorld2D>(te.engine());
    Scene& s = te.start(holderAndGround);
    te.frames(60);  // the resting box falls asleep
    Rigidbody2D& faller = *s.findObject(c.falls)->getComponent<Rigidbody2D>();
    ASSERT_NEAR(faller.velocity().y, 0, 1e-3f);

    s.findObject("director")->getComponent<OnFirstStep>()->fn = [&] { c.destroy(s); };
    te.frames(1, 0.1f);  // five physics steps
    EXPECT_NEAR(faller.velocity().y, -9.81f * 0.1f, 0.02f);
  }
}

// A rider pulled off one weld and welded again elsewhere in the same step hangs where it was
// put; the old weld does not tug it back for the rest of the frame.
TEST_F(DestroyTest, AWeldReplacedInAStepHoldsAlone) {
  Scene& s = start([](Scene& sc) {
    GameObject& holder = box(sc, "holder", {0, 5}, {1, 1}, BodyType2D::Kinematic);
    GameObject& rider = box(sc, "rider", {1.2f, 5});
    holder.addComponent<FixedJoint2D>().setConnectedBody(rider.getComponent<Rigidbody2D>());
    sc.createObject("director").addComponent<OnFirstStep>();
  });
  t.frames(10);
  GameObject& holder = *s.findObject("holder");
  GameObject& rider = *s.findObject("rider");
  s.findObject("director")->getComponent<OnFirstStep>()->fn = [&] {
    t->destroy(*holder.getComponent<FixedJoint2D>());
    rider.transform().setPosition({0, 6.2f, 0});
    holder.addComponent<FixedJoint2D>().setConnectedBody(rider.getComponent<Rigidbody2D>());
  };
  t.frames(1, 0.1f);
  EXPECT_EQ(world.box2d().GetJointCount(), 1);
  EXPECT_NEAR(rider.transform().position().x, 0, 0.01f);
  EXPECT_NEAR(rider.transform().position().y, 6.2f, 0.01f);
}

// Counts its contacts and removes itself (or its collider) at the first.
class Coin : public ComponentT<Coin> {
 public:
  static constexpr const char* kTypeName = "Coin";
  int heard = 0;
  bool objectGoes = true;

 protected:
  void onTriggerEnter2D(Collider2D&) override {
    ++heard;
    if (objectGoes) {
      engine().destroy(gameObject());
    } else {
      engine().destroy(*gameObject().getComponent<Collider2D>());
    }
  }
};

// Three boxes reach a coin in the same step: the coin is picked up once, and once it is gone no
// one else hears of it, neither the coin nor the boxes.
TEST_F(DestroyTest, ACoinPickedUpHearsNoSecondContact) {
  for (bool objectGoes : {true, false}) {
    SCOPED_TRACE(objectGoes ? "coin destroyed" : "coin's collider destroyed");
    TestEngine te;
    auto& w = te->addSystem<PhysicsWorld2D>(te.engine());
    std::vector<Report> reports;
    Coin* coin = nullptr;
    te.start([&](Scene& s) {
      GameObject& c = box(s, "coin", {0, 0}, {6, 1}, BodyType2D::Static, true);
      c.getComponent<Collider2D>()->setTrigger(true);
      coin = &c.addComponent<Coin>();
      coin->objectGoes = objectGoes;
      for (float x : {-2.0f, 0.0f, 2.0f})
        box(s, "box", {x, 1.2f}).addComponent<ContactLog>().out = &reports;
    });
    te.frames(30);
    if (objectGoes) {
      EXPECT_EQ(te->activeScene().findObject("coin"), nullptr);
    } else {
      EXPECT_EQ(coin->heard, 1);
    }
    // The box whose report came before the coin's may have heard it; no other box did.
    EXPECT_LE(reports.size(), 1u);
    w.syncTransforms();
    EXPECT_EQ(w.box2d().GetBodyCount(), 3);
  }
}

// Destroying things and loading a scene in the same step leaves the new scene's world clean.
TEST_F(DestroyTest, DestroyingThenLoadingASceneInOneStep) {
  t.addScene("first", holderAndGround);
  t.addScene("second", [](Scene& s) {
    ground(s);
    box(s, "box", {0, 2});
  });
  t->loadSceneNow(0);
  t.frames(10);
  Scene& first = t->activeScene();
  first.findObject("director")->getComponent<OnFirstStep>()->fn = [&] {
    t->destroy(*first.findObject("holder"));
    t->destroy(*first.findObject("ground")->getComponent<Collider2D>());
    t->destroy(*first.findObject("resting")->getComponent<Rigidbody2D>());
    t->loadScene("second");
  };
  t.frames(1, 0.1f);
  t.frames(60);
  world.syncTransforms();
  EXPECT_EQ(world.box2d().GetBodyCount(), 2);
  EXPECT_EQ(world.box2d().GetJointCount(), 0);
  EXPECT_NEAR(t->activeScene().findObject("box")->transform().position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace ink::test
