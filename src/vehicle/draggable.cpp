/*
 * Moves an object with the pointer across the plane z = 0. A drag starts when the press hits this
 * object's own collider and lasts until the release; each held frame goes to dragTo, which moves
 * the object and refreshes the linked state. Draw::sample starts no stroke on a press that hits a
 * Draggable, so one press never does both.
 */
#include "vehicle/draggable.h"

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/game_hub.h"
#include "vehicle/cart.h"
#include "vehicle/draw.h"
#include "vehicle/pointer_world.h"

namespace ink {

void Draggable::start() {
  if (gameObject().getComponent<Piece>()) {
    engine().destroy(*this);
    return;
  }
  rb = gameObject().getComponent<Rigidbody2D>();
}

void Draggable::update() {
  Input& in = engine().input();
  if (in.pointerDown()) {
    const std::optional<Vec3> p = pointerToWorld(engine(), 0);
    const Collider2D* hit = p ? colliderAt(engine(), {p->x, p->y}) : nullptr;
    dragging_.value = hit && &hit->gameObject() == &gameObject();
  }
  if (!in.pointerHeld()) {
    dragging_.value = false;
    return;
  }
  if (!dragging_.value) return;
  if (const std::optional<Vec3> p = pointerOnPlaneZ0(engine())) dragTo(*p);
}

void Draggable::dragTo(const Vec3& p) {
  transform().setPosition(p);
  const GameHub* gc = GameHub::current.get();
  const Draw* draw = gc ? gc->drawSystem.get() : nullptr;
  if (!draw || !draw->cart) return;
  if (!cart) cart = draw->cart;
  bool near = false;
  for (const Ref<Piece>& piece : cart->pieces) {
    if (!piece) continue;
    const Vec3 q = piece->transform().position();
    // Depth is left out: a piece offset by (1, 1) is about 1.41 away and links, whatever its z.
    if (glm::distance(Vec2(q.x, q.y), Vec2(p.x, p.y)) < kLinkRadius) near = true;
  }
  linked_.value = near;
}

void Draggable::describe(Fields<Draggable>& f) {
  f("cart", &Draggable::cart);
}

template class ComponentT<Draggable>;

}  // namespace ink
