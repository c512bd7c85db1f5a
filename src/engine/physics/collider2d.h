#pragma once

#include <string>
#include <vector>

#include "engine/core/affine2d.h"
#include "engine/core/component_t.h"
#include "engine/core/math.h"
#include "engine/physics/pose_link.h"
#include "engine/physics/shape_builder.h"

class b2Body;
class b2Fixture;
struct b2Transform;

namespace ink {

class PhysicsWorld2D;
class Rigidbody2D;

/// Base of the colliders. A collider joins the nearest Rigidbody2D on its object or above it;
/// with none it gets a static body of its own. Its geometry follows the world scale of its
/// object, mirrored scales included, and is rebuilt when that changes. It collides as its
/// object's layer.
class Collider2D : public Component {
 public:
  Collider2D() = default;
  Collider2D(const Collider2D&) = default;
  ~Collider2D() override;

  /// A trigger reports overlaps but lets bodies pass through.
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  /// Centre of the shape in the object's own space, in metres before the object's scale.
  Vec2 offset() const { return offset_; }
  void setOffset(const Vec2& offset);
  /// Kilograms per square metre. Only spreads the body's mass, which sets its inertia; see
  /// Rigidbody2D.
  float density() const { return density_; }
  void setDensity(float density);
  /// Friction coefficient, usually in [0, 1].
  float friction() const { return friction_; }
  void setFriction(float friction);
  /// Restitution, usually in [0, 1]: 0 stops dead, 1 bounces back at full speed.
  float bounciness() const { return bounciness_; }
  void setBounciness(float bounciness);

  /// Its object's layer, 0..31.
  int layer() const;
  /// The body this collider belongs to; null when it stands alone on its own static body.
  Rigidbody2D* attachedRigidbody();
  /// The same as it stands, bringing nothing in line first (safe inside the physics step).
  Rigidbody2D* rigidbodyNow() const { return live_.value.rigidbody; }
  /// True when a world point (metres) lies inside one of the collider's shapes.
  bool overlapPoint(const Vec2& point) const;
  /// The Box2D fixtures that make the collider now; empty while it is not in the world.
  const std::vector<b2Fixture*>& fixtures() const { return live_.value.fixtures; }

 protected:
  template <class T>
  static void describeCommon(Fields<T>& f) {
    f("isTrigger", &Collider2D::isTrigger_)("offset", &Collider2D::offset_)(
        "density", &Collider2D::density_)("friction", &Collider2D::friction_)(
        "bounciness", &Collider2D::bounciness_);
  }

  /// Appends the shapes of the collider mapped by `toBody` (object space to body space, metres).
  /// Returns false with `error` set when the collider's own settings cannot make a shape; a
  /// map that squashes the shape flat just appends nothing.
  virtual bool makeShapes(const Affine2D& toBody, std::vector<Shape2D>& out,
                          std::string& error) const = 0;
  /// Derived setters call this after changing the geometry.
  void shapeChanged();

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void onLayerChanged() override;
  void onHierarchyChanged() override;

 private:
  friend class PhysicsWorld2D;

  /// Makes the fixtures on `body` from the settings and the object's placement on it.
  void buildFixtures(b2Body& body);
  /// Rebuilds the shapes when the object moved relative to the body (or always). Shapes of the
  /// same kinds are edited in place, so touching contacts carry on.
  void reshape(b2Body& body, bool always);
  void destroyFixtures(b2Body& body);
  /// Makes the fixtures again on `to`, where `fromTo` maps the frame of `from` (metres): the
  /// shapes stay where they are, whatever the transform says by now.
  void moveFixtures(b2Body& from, b2Body& to, const b2Transform& fromTo);
  /// The shapes under a map into the body; remembers the map.
  std::vector<Shape2D> shapesFor(const Affine2D& toBody);
  void addFixtures(b2Body& body, std::vector<Shape2D>& shapes);
  /// The body the fixtures are on, or null.
  b2Body* box2dBody() const;

  enum class List { None, Standalone, Compound };
  struct Live {
    PhysicsWorld2D* world = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // the body joined, or null
    b2Body* ownBody = nullptr;         // static body of a lone collider
    PoseLink ownLink;
    std::vector<b2Fixture*> fixtures;
    Affine2D built;         // object-to-body map the fixtures were made with
    uint64_t relStamp = 0;  // stamp of the object relative to its body's (compound)
    List list = List::None;
    int slot = -1;
    bool attached = false;
    bool pending = false;
    bool shapeDirty = false;
    bool reported = false;  // a settings problem was logged already
  };

  NotCopied<Live> live_;
  bool isTrigger_ = false;
  Vec2 offset_{0, 0};
  float density_ = 1;
  float friction_ = 0.4f;
  float bounciness_ = 0;
};

}  // namespace ink
