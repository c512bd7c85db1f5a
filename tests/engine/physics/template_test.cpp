/*
 * Loads one JSON template that uses each physics component type and checks that its fields arrive
 * in the live objects. The text is parsed, built into an object tree with the registered component
 * types, instantiated into a running scene and synced, after which both the components and the
 * Box2D objects behind them can be read. No frame runs, so the positions in the template still
 * hold at the end.
 */
#include "engine/core/template_loader.h"
#include "engine/physics/register_physics.h"
#include "physics_fixture.h"

namespace ink::test {
namespace {

using TemplateTest = PhysicsTest;

// The field names templates use, for every physics component, and the weld's reference into
// the template resolved in the copy.
TEST_F(TemplateTest, PhysicsComponentsLoadFromTemplates) {
  // The types must be registered before the tree is built, since the template names its components
  // by type.
  registerPhysicsTypes(t->componentTypes());
  std::string error;
  const auto data = json::Value::parse(R"({
    "name": "Cart",
    "children": [
      {"name": "a", "position": [0, 3, 0], "components": [
        {"type": "Rigidbody2D", "bodyType": 0, "mass": 3, "gravityScale": 0.5, "linearDrag": 0.1,
         "angularDrag": 0.2, "freezeRotation": true, "continuous": true},
        {"type": "BoxCollider2D", "size": [2, 1], "offset": [0.5, 0], "density": 2,
         "friction": 0.7, "bounciness": 0.3, "isTrigger": false},
        {"type": "FixedJoint2D", "connectedBody": "b", "enableCollision": true}]},
      {"name": "b", "position": [2, 3, 0], "components": [
        {"type": "Rigidbody2D"},
        {"type": "CircleCollider2D", "radius": 0.25},
        {"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 1]], "isTrigger": true}]}
    ]})",
                                       error);
  ASSERT_TRUE(data) << error;
  auto tree =
      buildObjectTree(*data, TemplateLoadEnv{t->componentTypes(), t->layers(), nullptr}, error);
  ASSERT_TRUE(tree) << error;

  Scene& s = start([](Scene&) {});
  GameObject& cart = s.instantiate(*tree);
  world.syncTransforms();
  const Rigidbody2D& a = *cart.find("a")->getComponent<Rigidbody2D>();
  EXPECT_FLOAT_EQ(a.mass(), 3);
  // The shape's area of 2 at density 2 would weigh 4, so 3 shows that the template's mass reached
  // Box2D.
  EXPECT_FLOAT_EQ(a.body()->GetMass(), 3);
  EXPECT_FLOAT_EQ(a.gravityScale(), 0.5f);
  EXPECT_FLOAT_EQ(a.linearDrag(), 0.1f);
  EXPECT_FLOAT_EQ(a.angularDrag(), 0.2f);
  EXPECT_TRUE(a.freezeRotation());
  EXPECT_TRUE(a.continuous());
  const auto& box = *cart.find("a")->getComponent<BoxCollider2D>();
  EXPECT_EQ(box.size(), Vec2(2, 1));
  EXPECT_EQ(box.offset(), Vec2(0.5f, 0));
  EXPECT_FLOAT_EQ(box.density(), 2);
  EXPECT_FLOAT_EQ(box.friction(), 0.7f);
  EXPECT_FLOAT_EQ(box.bounciness(), 0.3f);
  const auto& joint = *cart.find("a")->getComponent<FixedJoint2D>();
  EXPECT_TRUE(joint.enableCollision());
  // "b" stands after "a" in the template, so the reference points forward and must end at the body
  // of this copy.
  EXPECT_EQ(joint.connectedBody(), cart.find("b")->getComponent<Rigidbody2D>());
  EXPECT_NE(joint.joint(), nullptr);
  EXPECT_FLOAT_EQ(cart.find("b")->getComponent<CircleCollider2D>()->radius(), 0.25f);
  const auto& poly = *cart.find("b")->getComponent<PolygonCollider2D>();
  EXPECT_EQ(poly.points().size(), 3u);
  EXPECT_TRUE(poly.isTrigger());
  // Seen from b this is (0.2, 0.2): 0.28 from the centre, outside the circle of radius 0.25 but
  // inside the triangle. Only the trigger polygon can answer.
  EXPECT_NE(world.overlapPoint({2.2f, 3.2f}), nullptr);
}

}  // namespace
}  // namespace ink::test
