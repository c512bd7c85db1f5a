/*
 * Checks where 2D colliders really are by asking the physics world which shape covers a point.
 * Scenes are built in the start callback, then transforms, parents or bodies are changed and the
 * same points are asked for again. Covered are mirrored and scaled hierarchies, concave outlines,
 * refused geometry and the choice of the body a collider belongs to. Tests that go through several
 * cases create an engine for each, so that one case's shapes or log entries cannot answer for
 * another's.
 */
#include "physics_fixture.h"

namespace ink::test {
namespace {

using ColliderTest = PhysicsTest;

// A cart at x = 10 flipped with scale (-1, 1, 1): a child shape drawn at local +x must be
// found at world -x of the cart, whether the cart carries a body or the shape stands alone.
TEST_F(ColliderTest, MirroredParentPutsChildShapesOnTheMirroredSide) {
  struct Case {
    const char* name;
    std::function<void(GameObject&)> add;
    Vec2 localInside;  // a point inside the shape, in the child's space
  };
  const Case cases[] = {
      {"box with offset",
       [](GameObject& go) {
         // The box spans x from 0 to 1 in the child's space. If its offset were not mirrored it
         // would lie wholly on the other side of the piece and miss the tested point.
         auto& c = go.addComponent<BoxCollider2D>();
         c.setSize({1, 0.5f});
         c.setOffset({0.5f, 0});
       },
       {0.9f, 0.1f}},
      {"circle with offset",
       [](GameObject& go) {
         // The circle covers x from 0.3 to 0.9, so it too lies entirely on one side of the piece.
         auto& c = go.addComponent<CircleCollider2D>();
         c.setRadius(0.3f);
         c.setOffset({0.6f, 0});
       },
       {0.8f, 0}},
      // A right triangle leaning to +x: mirroring must also fix its winding.
      {"polygon",
       [](GameObject& go) {
         // The slanted edge runs where x / 2 + y = 1. The tested point gives 0.6 + 0.2 = 0.8 and
         // is therefore inside.
         go.addComponent<PolygonCollider2D>().setPoints({{0, 0}, {2, 0}, {0, 1}});
       },
       {1.2f, 0.2f}},
  };
  for (bool cartHasBody : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << c.name << (cartHasBody ? " on the cart's body" : " alone"));
      TestEngine te;
      auto& w = te->addSystem<PhysicsWorld2D>(te.engine());
      te.start([&](Scene& s) {
        GameObject& cart = s.createObject("cart");
        cart.transform().setLocalPosition({10, 0, 0});
        cart.transform().setLocalScale({-1, 1, 1});
        if (cartHasBody) cart.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
        GameObject& piece = s.createObject("piece", &cart.transform());
        piece.transform().setLocalPosition({2, 1, 0});
        c.add(piece);
      });
      // In the cart's space the box's point is (2 + 0.9, 1 + 0.1) = (2.9, 1.1). Mirrored at x = 10
      // that is world x 7.1, while 12.9, where it would be without the flip, must be empty.
      const Vec2 p = Vec2(2, 1) + c.localInside;
      EXPECT_NE(w.overlapPoint({10 - p.x, p.y}), nullptr);
      EXPECT_EQ(w.overlapPoint({10 + p.x, p.y}), nullptr);
    }
  }
}

// The shape as simulated stays where it is drawn while mirrored pieces tumble.
TEST_F(ColliderTest, TumblingMirroredPiecesStayWhereTheyAreDrawn) {
  std::vector<GameObject*> pieces;
  start([&](Scene& s) {
    ground(s);
    for (int i = 0; i < 3; ++i) {
      // The three carts stand 4 units apart and are tilted by 0, 20 and 40 degrees, so the
      // mirroring is combined with different parent rotations.
      GameObject& cart = s.createObject("cart" + std::to_string(i));
      cart.transform().setLocalPosition({4.0f * i, 0, 0});
      cart.transform().setLocalEulerAngles({0, 0, 20.0f * i});
      cart.transform().setLocalScale({-1, 1, 1});
      GameObject& p =
          box(s, "piece", {0.5f, 2}, {1, 0.5f}, BodyType2D::Dynamic, false, &cart.transform());
      p.transform().setLocalEulerAngles({0, 0, 15});
      // The offset moves the shape away from the piece's origin. Without it a shape mirrored the
      // wrong way would be hard to tell from a right one.
      p.getComponent<BoxCollider2D>()->setOffset({0.3f, 0});
      p.getComponent<Rigidbody2D>()->setAngularVelocity(200);
      pieces.push_back(&p);
    }
  });
  t.frames(90);
  for (GameObject* p : pieces) {
    // The vector holds half of the box's size of 1 by 0.5.
    EXPECT_TRUE(drawnMatchesSimulated(*p, {0.5f, 0.25f}));
    EXPECT_GT(std::abs(p->getComponent<Rigidbody2D>()->rotation()), 20);  // it did turn
  }
}

TEST_F(ColliderTest, ChangingTheWorldScaleRebuildsTheShape) {
  GameObject* b = nullptr;
  start([&](Scene& s) {
    GameObject& parent = s.createObject("parent");
    b = &box(s, "box", {0, 0}, {1, 1}, BodyType2D::Kinematic, false, &parent.transform());
  });
  t.frames(3);
  // The box reaches 0.5 from its centre, so 0.8 is outside until the width is doubled.
  EXPECT_EQ(world.overlapPoint({0.8f, 0}), nullptr);
  b->transform().parent()->setLocalScale({2, 1, 1});  // the parent's scale is the piece's too
  t.frames(2);
  EXPECT_NE(world.overlapPoint({0.8f, 0}), nullptr);
  // Only x was scaled, so the box still ends at 0.5 in y.
  EXPECT_EQ(world.overlapPoint({0, 0.8f}), nullptr);
  b->transform().setLocalScale({0, 0, 1});  // squashed flat: no shape, no complaint
  // No frame runs between the change and the query, so the query itself has to take the new scale
  // into account. The same goes for the return to full size below.
  EXPECT_EQ(world.overlapPoint({0, 0}), nullptr);
  b->transform().setLocalScale({1, 1, 1});
  EXPECT_NE(world.overlapPoint({0, 0}), nullptr);
}

TEST_F(ColliderTest, ConcavePolygonKeepsItsNotchOpen) {
  start([&](Scene& s) {
    GameObject& go = s.createObject("l");
    // An L, clockwise.
    go.addComponent<PolygonCollider2D>().setPoints(
        {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}});
  });
  // The first two points lie in the arms of the L and the third in its notch, where x and y are
  // both above 1. Physics shapes are convex, so the outline has to be split for the notch to stay
  // empty.
  EXPECT_NE(world.overlapPoint({0.5f, 1.5f}), nullptr);
  EXPECT_NE(world.overlapPoint({1.5f, 0.5f}), nullptr);
  EXPECT_EQ(world.overlapPoint({1.5f, 1.5f}), nullptr);
}

TEST_F(ColliderTest, BadGeometryIsReportedByNameOnce) {
  struct Case {
    const char* object;
    std::function<void(GameObject&)> add;
    const char* message;
  };
  const Case cases[] = {
      {"flat",
       [](GameObject& go) {
         go.addComponent<BoxCollider2D>().setSize({0, 1});
       },
       "BoxCollider2D on 'cart/flat': size must be above zero on both axes, got (0, 1)"},
      {"dot", [](GameObject& go) { go.addComponent<CircleCollider2D>().setRadius(-0.5f); },
       "CircleCollider2D on 'cart/dot': radius must be above zero, got -0.5"},
      {"line",
       [](GameObject& go) {
         go.addComponent<PolygonCollider2D>().setPoints({{0, 0}, {1, 1}});
       },
       "PolygonCollider2D on 'cart/line': needs at least 3 distinct points (2 points)"},
      {"bowtie",
       [](GameObject& go) {
         // The edge from (0, 0) to (1, 1) and the one from (1, 0) to (0, 1) meet at (0.5, 0.5), so
         // the outline has no single inside.
         go.addComponent<PolygonCollider2D>().setPoints({{0, 0}, {1, 1}, {1, 0}, {0, 1}});
       },
       "PolygonCollider2D on 'cart/bowtie': its outline crosses itself (4 points)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    TestEngine te;
    te->addSystem<PhysicsWorld2D>(te.engine());
    // The capture starts before the scene is built, so that a report made while components are
    // being added is caught too.
    LogCapture log = te->log().capture();
    te.start([&](Scene& s) {
      GameObject& cart = s.createObject("cart");
      // The object is placed under a cart because the message must give the whole path, as in
      // cart/flat, and not just the object's name.
      GameObject& go = s.createObject(c.object, &cart.transform());
      go.addComponent<Rigidbody2D>();
      c.add(go);
    });
    // If the fault were reported again on each frame or each attempt to build the shape, 30 frames
    // would leave more than one entry.
    te.frames(30);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
    EXPECT_EQ(log.entries()[0].text, c.message);
  }
}

TEST_F(ColliderTest, LoneColliderMovesWithItsTransform) {
  GameObject *g = nullptr, *b = nullptr;
  start([&](Scene& s) {
    g = &ground(s);
    b = &box(s, "box", {0, 0.5f});
  });
  t.frames(60);
  ASSERT_NEAR(b->transform().position().y, 0.5f, 0.02f);
  // The ground has no body, so no body's motion could carry its shape along. The collider has to
  // follow the transform by itself.
  EXPECT_EQ(g->getComponent<Collider2D>()->attachedRigidbody(), nullptr);
  g->transform().setPosition({0, -3, 0});  // the floor drops away under the sleeping box
  t.frames(60);
  // The box has to wake up when its support goes and come to rest again on the lowered floor, 2.5
  // below where it lay.
  EXPECT_NEAR(b->transform().position().y, -2, 0.05f);
}

// A collider joins the nearest body up its hierarchy, and moves on when that changes.
TEST_F(ColliderTest, CollidersFollowTheNearestBody) {
  GameObject *cart = nullptr, *piece = nullptr;
  start([&](Scene& s) {
    cart = &s.createObject("cart");
    cart->transform().setLocalPosition({0, 5, 0});
    // Neither box gets a body of its own here, so both are free to join one that is added to the
    // cart.
    piece = &box(s, "piece", {1, 0}, {1, 1}, BodyType2D::Dynamic, true, &cart->transform());
    box(s, "other", {-1, 0}, {1, 1}, BodyType2D::Dynamic, true, &cart->transform());
  });
  Collider2D& col = *piece->getComponent<Collider2D>();
  EXPECT_EQ(col.attachedRigidbody(), nullptr);

  Rigidbody2D& rb = cart->addComponent<Rigidbody2D>();
  // Without gravity the cart stays at y = 5 through the frames run below, and the final query can
  // use a fixed point.
  rb.setGravityScale(0);
  // Adding a body takes effect at once, with no frame in between, for the colliders already below
  // it.
  EXPECT_EQ(col.attachedRigidbody(), &rb);
  EXPECT_EQ(rb.colliders().size(), 2u);
  // The boxes sit at x = -1 and x = 1 with equal size, so their shared centre is the cart's own
  // position.
  EXPECT_NEAR(rb.worldCenterOfMass().x, 0, 1e-4f);  // two equal boxes either side
  EXPECT_NEAR(rb.worldCenterOfMass().y, 5, 1e-4f);

  Rigidbody2D& own = piece->addComponent<Rigidbody2D>();
  // The piece's own body is nearer than the cart's, so it takes this collider away and leaves the
  // cart's body with the other one.
  EXPECT_EQ(col.attachedRigidbody(), &own);
  EXPECT_EQ(rb.colliders().size(), 1u);

  piece->removeComponent(own);
  // After a removal a frame is run before the new owner is checked, unlike after an addition.
  t.frames(1);
  EXPECT_EQ(col.attachedRigidbody(), &rb);
  cart->removeComponent(rb);
  t.frames(1);
  EXPECT_EQ(col.attachedRigidbody(), nullptr);
  EXPECT_EQ(world.overlapPoint({1, 5}), &col);  // still there, standing alone
}

}  // namespace
}  // namespace ink::test
