#pragma once

#include <string>
#include <vector>

#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include "engine/core/fields.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/physics_world2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "support/test_engine.h"

namespace ink::test {

/// One contact report as a component saw it.
struct Report {
  std::string receiver;  // object the component is on
  std::string other;     // the other collider's object
  bool trigger = false;
  Vec2 relativeVelocity{0, 0};
  Vec2 normal{0, 0};
};

/// Writes every contact report it gets into a shared list.
class ContactLog : public ComponentT<ContactLog> {
 public:
  static constexpr const char* kTypeName = "ContactLog";
  std::vector<Report>* out = nullptr;

 protected:
  void onCollisionEnter2D(const Collision2D& c) override {
    out->push_back({gameObject().name, c.gameObject().name, false, c.relativeVelocity,
                    c.contactCount > 0 ? c.contacts[0].normal : Vec2(0, 0)});
  }
  void onTriggerEnter2D(Collider2D& other) override {
    out->push_back({gameObject().name, other.gameObject().name, true, {0, 0}, {0, 0}});
  }
};

/// A box object at pos; with a body of the given type unless noBody.
inline GameObject& box(Scene& s, std::string name, Vec2 pos, Vec2 size = {1, 1},
                       BodyType2D type = BodyType2D::Dynamic, bool noBody = false,
                       Transform* parent = nullptr) {
  GameObject& go = s.createObject(std::move(name), parent);
  go.transform().setLocalPosition({pos.x, pos.y, 0});
  if (!noBody) go.addComponent<Rigidbody2D>().setBodyType(type);
  go.addComponent<BoxCollider2D>().setSize(size);
  return go;
}
/// A wide static ground whose top is at y = 0.
inline GameObject& ground(Scene& s, float width = 40) {
  return box(s, "ground", {0, -0.5f}, {width, 1}, BodyType2D::Static, true);
}

/// An engine with a physics world, running a scene at 60 frames a second.
class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : world(t->addSystem<PhysicsWorld2D>(t.engine())) {}

  Scene& start(std::function<void(Scene&)> build) { return t.start(std::move(build)); }

  static Vec2 xy(const Vec3& v) { return {v.x, v.y}; }

  static bool logged(const LogCapture& log, LogLevel level, std::string_view text) {
    for (const LogEntry& e : log.entries())
      if (e.level == level && e.text == text) return true;
    return false;
  }

  /// True when each corner of the box as drawn (the object's matrix applied to its local
  /// corners) is a corner of the box as simulated.
  static ::testing::AssertionResult drawnMatchesSimulated(const GameObject& go, Vec2 half) {
    const auto* col = go.getComponent<BoxCollider2D>();
    if (col->fixtures().size() != 1) return ::testing::AssertionFailure() << "no single fixture";
    const b2Fixture& f = *col->fixtures()[0];
    const auto& poly = *static_cast<const b2PolygonShape*>(f.GetShape());
    for (Vec2 sign : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
      const Vec2 local = col->offset() + half * sign;
      const Vec3 drawn = go.transform().transformPoint({local.x, local.y, 0});
      bool found = false;
      for (int i = 0; i < poly.m_count; ++i) {
        const b2Vec2 v = f.GetBody()->GetWorldPoint(poly.m_vertices[i]);
        if (std::abs(v.x - drawn.x) < 2e-3f && std::abs(v.y - drawn.y) < 2e-3f) found = true;
      }
      if (!found)
        return ::testing::AssertionFailure()
               << "drawn corner (" << drawn.x << ", " << drawn.y << ") is not on the body";
    }
    return ::testing::AssertionSuccess();
  }

  TestEngine t;
  PhysicsWorld2D& world;
};

}  // namespace ink::test
