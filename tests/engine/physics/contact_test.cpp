#include "physics_fixture.h"

#include "engine/core/fields.h"

namespace ink::test {
namespace {

using ContactTest = PhysicsTest;

std::vector<Report> reportsTo(const std::vector<Report>& all, const std::string& receiver) {
  std::vector<Report> out;
  for (const Report& r : all)
    if (r.receiver == receiver) out.push_back(r);
  return out;
}

TEST_F(ContactTest, BothSidesHearOfTheImpactWithTheSpeedItHadBefore) {
  std::vector<Report> reports;
  start([&](Scene& s) {
    ground(s).addComponent<ContactLog>().out = &reports;
    GameObject& b = box(s, "box", {0, 2});
    b.addComponent<ContactLog>().out = &reports;
    auto& rb = *b.getComponent<Rigidbody2D>();
    rb.setGravityScale(0);
    rb.setVelocity({0, -5});
  });
  t.frames(60);
  ASSERT_EQ(reports.size(), 2u);
  const auto box = reportsTo(reports, "box");
  const auto gnd = reportsTo(reports, "ground");
  ASSERT_EQ(box.size(), 1u);
  ASSERT_EQ(gnd.size(), 1u);
  EXPECT_EQ(box[0].other, "ground");
  EXPECT_EQ(gnd[0].other, "box");
  // The other's velocity minus the receiver's, before the solver stopped the box.
  EXPECT_NEAR(box[0].relativeVelocity.x, 0, 1e-4f);
  EXPECT_NEAR(box[0].relativeVelocity.y, 5, 1e-3f);
  EXPECT_NEAR(gnd[0].relativeVelocity.y, -5, 1e-3f);
  // Normals point from the other side towards the receiver.
  EXPECT_NEAR(box[0].normal.y, 1, 1e-4f);
  EXPECT_NEAR(gnd[0].normal.y, -1, 1e-4f);
}

TEST_F(ContactTest, ReportsReachTheBodysObjectWhenTheColliderIsBelowIt) {
  std::vector<Report> reports;
  start([&](Scene& s) {
    ground(s);
    GameObject& cart = s.createObject("cart");
    cart.transform().setLocalPosition({0, 1, 0});
    cart.addComponent<Rigidbody2D>();
    cart.addComponent<ContactLog>().out = &reports;
    GameObject& piece =
        box(s, "piece", {0, 0}, {1, 1}, BodyType2D::Dynamic, true, &cart.transform());
    piece.addComponent<ContactLog>().out = &reports;
  });
  t.frames(60);
  EXPECT_EQ(reportsTo(reports, "cart").size(), 1u);
  EXPECT_EQ(reportsTo(reports, "piece").size(), 1u);
  for (const Report& r : reports)
    EXPECT_EQ(r.other, "ground");
}

TEST_F(ContactTest, TriggersReportToBothSidesAndLetThingsThrough) {
  std::vector<Report> reports;
  GameObject* b = nullptr;
  start([&](Scene& s) {
    GameObject& zone = box(s, "zone", {0, 0}, {4, 1}, BodyType2D::Static, true);
    zone.getComponent<Collider2D>()->setTrigger(true);
    zone.addComponent<ContactLog>().out = &reports;
    b = &box(s, "box", {0, 2});
    b->addComponent<ContactLog>().out = &reports;
  });
  t.frames(90);
  ASSERT_EQ(reports.size(), 2u);
  for (const Report& r : reports)
    EXPECT_TRUE(r.trigger);
  EXPECT_EQ(reportsTo(reports, "zone")[0].other, "box");
  EXPECT_EQ(reportsTo(reports, "box")[0].other, "zone");
  EXPECT_LT(b->transform().position().y, -1);
}

// Each side destroys the other on impact: whichever hears first, the other hears nothing.
class Smasher : public ComponentT<Smasher> {
 public:
  static constexpr const char* kTypeName = "Smasher";
  int* heard = nullptr;

 protected:
  void onCollisionEnter2D(const Collision2D& c) override {
    ++*heard;
    engine().destroy(c.gameObject());
  }
};

TEST_F(ContactTest, AnObjectDestroyedByAnEarlierReportHearsNoMore) {
  int heard = 0;
  start([&](Scene& s) {
    ground(s).addComponent<Smasher>().heard = &heard;
    box(s, "box", {0, 1}).addComponent<Smasher>().heard = &heard;
  });
  t.frames(60);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(world.box2d().GetBodyCount(), 1);
}

// A handler that turns its body kinematic, moves itself to another layer and destroys what it
// hit, while other reports of the same step are still to come.
class Upender : public ComponentT<Upender> {
 public:
  static constexpr const char* kTypeName = "Upender";

 protected:
  void onCollisionEnter2D(const Collision2D& c) override {
    if (auto* rb = gameObject().getComponent<Rigidbody2D>()) rb->setKinematic(true);
    gameObject().setLayer(3);
    engine().destroy(c.gameObject());
  }
};

TEST_F(ContactTest, HandlersMayChangeBodiesLayersAndObjects) {
  std::vector<Report> reports;
  GameObject* a = nullptr;
  start([&](Scene& s) {
    // Two boxes land on each other and on the ground in one step.
    ground(s).addComponent<ContactLog>().out = &reports;
    a = &box(s, "a", {0, 0.6f});
    a->addComponent<Upender>();
    box(s, "b", {0, 1.7f}).addComponent<ContactLog>().out = &reports;
  });
  t.frames(120);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->getComponent<Rigidbody2D>()->isKinematic());
  EXPECT_EQ(a->layer(), 3);
  EXPECT_EQ(world.overlapPoint({0, -0.5f}), nullptr);  // the ground went
}

// Layers 8 and 0 (the ground's) ignore each other; 9 and 0 do not.
TEST_F(ContactTest, LayerMatrixDecidesWhatCollides) {
  struct Case {
    int layer;
    bool fallsThrough;
  };
  for (const Case c : {Case{0, false}, Case{8, true}, Case{9, false}}) {
    SCOPED_TRACE(c.layer);
    TestEngine te;
    auto& w = te->addSystem<PhysicsWorld2D>(te.engine());
    w.setLayerCollision(8, 0, false);
    EXPECT_FALSE(w.layerCollides(0, 8));
    GameObject* b = nullptr;
    te.start([&](Scene& s) {
      ground(s);
      b = &box(s, "box", {0, 1});
      b->setLayer(c.layer);
    });
    te.frames(90);
    EXPECT_EQ(b->transform().position().y < -1, c.fallsThrough);
  }
}

// A box that has come to rest (and fallen asleep) drops through the ground as soon as its
// layer, or the matrix, says the two no longer collide.
TEST_F(ContactTest, RestingBoxFallsThroughOnceItsLayerIgnoresTheGround) {
  for (bool byMatrix : {false, true}) {
    SCOPED_TRACE(byMatrix ? "matrix changed" : "layer changed");
    TestEngine te;
    auto& w = te->addSystem<PhysicsWorld2D>(te.engine());
    w.setLayerCollision(8, 0, false);
    GameObject* b = nullptr;
    te.start([&](Scene& s) {
      ground(s);
      b = &box(s, "box", {0, 0.5f});
    });
    te.frames(120);
    Rigidbody2D& rb = *b->getComponent<Rigidbody2D>();
    ASSERT_FALSE(rb.isAwake());
    ASSERT_NEAR(b->transform().position().y, 0.5f, 0.02f);
    if (byMatrix) {
      w.setLayerCollision(0, 0, false);
    } else {
      b->setLayer(8);
    }
    te.frames(60);
    EXPECT_LT(b->transform().position().y, -1);
  }
}

TEST_F(ContactTest, ReshapingATouchingColliderIsNoNewCollision) {
  std::vector<Report> reports;
  GameObject* b = nullptr;
  start([&](Scene& s) {
    ground(s);
    b = &box(s, "box", {0, 0.6f});
    b->addComponent<ContactLog>().out = &reports;
  });
  t.frames(60);
  ASSERT_EQ(reports.size(), 1u);
  // A punch-scale across the resting box (not up, which would lift it off and drop it again).
  for (float sc : {1.3f, 1.6f, 1.3f, 1.0f}) {
    b->transform().setLocalScale({sc, 1, 1});
    t.frames(2);
  }
  t.frames(30);
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace ink::test
