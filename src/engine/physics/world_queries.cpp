/*
 * Answers point and ray questions through local callback objects: Box2D proposes fixtures, and the
 * callbacks drop those without a collider or off the layer mask.
 */
#include "engine/physics/world_queries.h"

#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "engine/physics/b2_convert.h"
#include "engine/physics/box2d_links.h"
#include "engine/physics/collider2d.h"

namespace ink {
namespace {

// layer must be 0 to 31, as a wider shift is undefined. Mask 5 accepts layers 0 and 2.
bool onMask(uint32_t mask, int layer) {
  return (mask >> layer) & 1u;
}

}  // namespace

Collider2D* queryPoint(const b2World& world, const Vec2& point, uint32_t layerMask) {
  struct Query final : b2QueryCallback {
    b2Vec2 p;
    uint32_t mask;
    Collider2D* found = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = colliderOf(*f);
      // The query matches bounding boxes only, so the exact shape test has to decide.
      if (c && onMask(mask, c->layer()) && f->TestPoint(p)) {
        found = c;
        return false;
      }
      return true;
    }
  } q;
  q.p = toB2(point);
  q.mask = layerMask;
  const b2Vec2 e(b2_linearSlop, b2_linearSlop);
  world.QueryAABB(&q, b2AABB{q.p - e, q.p + e});
  return q.found;
}

RaycastHit2D castRay(const b2World& world, const Vec2& origin, const Vec2& unitDirection,
                     float reach, uint32_t layerMask) {
  struct Cast final : b2RayCastCallback {
    uint32_t mask;
    RaycastHit2D hit;
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                        float frac) override {
      Collider2D* c = colliderOf(*f);
      // -1 tells Box2D to ignore this fixture and leave the ray's length alone.
      if (!c || !onMask(mask, c->layer())) return -1;
      // Overwriting is right: returning frac shortens the ray, so the last report is the nearest.
      hit.collider = c;
      hit.point = toVec2(point);
      hit.normal = toVec2(normal);
      fraction = frac;
      return frac;  // keep looking for a nearer one
    }
  } cast;
  cast.mask = layerMask;
  world.RayCast(&cast, toB2(origin), toB2(origin + unitDirection * reach));
  if (cast.hit) cast.hit.distance = cast.fraction * reach;
  return cast.hit;
}

}  // namespace ink
