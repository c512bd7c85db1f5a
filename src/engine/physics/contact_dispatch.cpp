#include "engine/physics/contact_dispatch.h"

#include <algorithm>
#include <utility>

#include <box2d/b2_contact.h>

#include "engine/core/game_object.h"
#include "engine/physics/b2_convert.h"
#include "engine/physics/box2d_links.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/rigidbody2d.h"

namespace ink {
namespace {

// One side of a contact, held weakly: a handler may destroy anything, or load a scene at once.
struct Side {
  Ref<Collider2D> collider;
  Ref<Rigidbody2D> body;  // the body the fixture was on, if any
  bool hadBody = false;
  b2Vec2 velocity;

  Side(b2Fixture& f, const b2Vec2& v)
      : collider(colliderOf(f)), body(collider ? collider->rigidbodyNow() : nullptr), velocity(v) {
    hadBody = body.get() != nullptr;
  }
  // Still there and not on its way out.
  bool live() const {
    if (!collider || isDoomed(*collider)) return false;
    return !hadBody || (body && !isDoomed(*body));
  }
};

// Every component on the receiver's collider object, and on its body's object when that is
// another, while both sides stay live.
template <class Fn>
void callReceivers(const Side& self, const Side& other, Fn&& fn) {
  auto callOn = [&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    for (Component* c : go.getComponents<Component>()) {
      if (!self.live() || !other.live()) return;
      if (c->isActiveAndEnabled() && !c->isBeingDestroyed()) fn(*c);
    }
  };
  if (!self.live() || !other.live()) return;
  GameObject& go = self.collider->gameObject();
  callOn(go);
  if (self.hadBody && self.live() && &self.body->gameObject() != &go)
    callOn(self.body->gameObject());
}

// The velocity of the fixture's own body: in a rigid group, that of the member's centre.
b2Vec2 velocityOf(b2Fixture& f) {
  const Collider2D* c = colliderOf(f);
  const Rigidbody2D* rb = c ? c->rigidbodyNow() : nullptr;
  return rb ? toB2(rb->velocity()) : f.GetBody()->GetLinearVelocity();
}

}  // namespace

void ContactDispatch::carryOver(Collider2D* a, Collider2D* b) {
  const std::pair<Collider2D*, Collider2D*> key = std::minmax(a, b);
  if (std::find(carried_.begin(), carried_.end(), key) == carried_.end()) carried_.push_back(key);
}

void ContactDispatch::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (!carried_.empty()) {
    Collider2D* ca = colliderOf(*fa);
    Collider2D* cb = colliderOf(*fb);
    const std::pair<Collider2D*, Collider2D*> key = std::minmax(ca, cb);
    if (std::find(carried_.begin(), carried_.end(), key) != carried_.end()) return;
  }
  ContactBegin& b = begins_.emplace_back();
  b.fixtureA = fa;
  b.fixtureB = fb;
  b.velocityA = velocityOf(*fa);
  b.velocityB = velocityOf(*fb);
  b.pointCount = contact->GetManifold()->pointCount;
  if (b.pointCount > 0) contact->GetWorldManifold(&b.manifold);
}

void ContactDispatch::dispatch() {
  carried_.clear();
  if (begins_.empty()) return;
  dispatching_.swap(begins_);
  begins_.clear();

  // Resolve both sides before any handler runs: handlers may switch fixtures off.
  struct Item {
    Side a, b;
    const ContactBegin* begin;
    bool trigger;
  };
  std::vector<Item> items;
  items.reserve(dispatching_.size());
  std::vector<std::pair<Collider2D*, Collider2D*>> multiPairs;
  for (const ContactBegin& cb : dispatching_) {
    Collider2D* ca = colliderOf(*cb.fixtureA);
    Collider2D* cc = colliderOf(*cb.fixtureB);
    if (!ca || !cc) continue;
    // A collider of several fixtures can begin touching another through more than one of
    // them in a step; report the pair once.
    if (ca->fixtures().size() > 1 || cc->fixtures().size() > 1) {
      const std::pair<Collider2D*, Collider2D*> key = std::minmax(ca, cc);
      if (std::find(multiPairs.begin(), multiPairs.end(), key) != multiPairs.end()) continue;
      multiPairs.push_back(key);
    }
    items.push_back(Item{Side(*cb.fixtureA, cb.velocityA), Side(*cb.fixtureB, cb.velocityB), &cb,
                         ca->isTrigger() || cc->isTrigger()});
  }

  for (const Item& it : items) {
    if (it.trigger) {
      auto deliver = [](const Side& self, const Side& other) {
        callReceivers(self, other,
                      [&](Component& c) { ComponentCalls::triggerEnter(c, *other.collider); });
      };
      deliver(it.a, it.b);
      deliver(it.b, it.a);
      continue;
    }
    // Box2D's normal points from A to B; each side gets it pointing at itself.
    auto deliver = [&](const Side& self, const Side& other, float normalSign) {
      if (!self.live() || !other.live()) return;
      Collision2D col;
      col.collider = other.collider.get();
      col.otherCollider = self.collider.get();
      col.rigidbody = other.body.get();
      col.otherRigidbody = self.body.get();
      col.relativeVelocity = toVec2(other.velocity - self.velocity);
      col.contactCount = it.begin->pointCount;
      for (int i = 0; i < col.contactCount; ++i) {
        ContactPoint2D& p = col.contacts[static_cast<size_t>(i)];
        p.point = toVec2(it.begin->manifold.points[i]);
        p.normal = toVec2(normalSign * it.begin->manifold.normal);
        p.separation = it.begin->manifold.separations[i];
      }
      callReceivers(self, other, [&](Component& c) { ComponentCalls::collisionEnter(c, col); });
    };
    deliver(it.a, it.b, -1.0f);
    deliver(it.b, it.a, 1.0f);
  }
  dispatching_.clear();
}

}  // namespace ink
