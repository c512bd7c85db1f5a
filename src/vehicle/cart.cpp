/*
 * Holds a vehicle's parts still while it is drawn, then releases them for the fight. AddPiece
 * freezes each new piece through setKinematic, and Activate later reverses this for the body,
 * wheels, weapons and seat. A wheel needs its own FixedJoint2D before Activate runs, or it breaks
 * there; afterwards update breaks a wheel that is too far from the seat.
 */
#include "vehicle/cart.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/rigidbody2d.h"

namespace ink {

void setKinematic(Piece* piece, bool kinematic) {
  if (!piece) return;
  Rigidbody2D* rb = piece->rb ? piece->rb.get() : piece->gameObject().getComponent<Rigidbody2D>();
  if (rb) rb->setKinematic(kinematic);
}

void Cart::AddPiece(Piece& p) {
  pieces.emplace_back(&p);
  setKinematic(&p, true);
}

void Cart::Activate() {
  // The template's own welds hold as rigidly as drawn ones.
  for (FixedJoint2D* j : gameObject().getComponentsInChildren<FixedJoint2D>(true))
    j->setRigid(true);
  for (const Ref<Piece>& p : pieces)
    setKinematic(p.get(), false);
  // Both start at the first wheel and move outward: wheels at x 2, 5 and -1 leave frontWheel at 5
  // and backWheel at -1.
  if (!wheels.empty()) frontWheel = backWheel = wheels[0];
  for (const Ref<Piece>& ref : wheels) {
    Piece* w = ref.get();
    if (!w) continue;
    setKinematic(w, false);
    // Only a joint on the wheel itself counts: one that merely holds it would let it roll off.
    if (!w->gameObject().getComponent<FixedJoint2D>()) w->Hit(w->hp + 1);
    const float x = w->transform().position().x;
    if (backWheel && x < backWheel->transform().position().x) backWheel = w;
    if (frontWheel && x > frontWheel->transform().position().x) frontWheel = w;
  }
  for (const Ref<Piece>& w : weapons)
    setKinematic(w.get(), false);
  setKinematic(seat.get(), false);
  gameObject().setActive(true);
}

void Cart::update() {
  const Piece* s = seat.get();
  if (!s) return;
  const Vec3 seatPos = s->transform().position();
  const float limit = isBoss ? kBossStrayDistance : kStrayDistance;
  for (const Ref<Piece>& ref : wheels) {
    Piece* w = ref.get();
    // One more than hp takes it below zero whatever it was: 40 - 41 = -1, which makes a live wheel
    // break.
    if (w && glm::distance(w->transform().position(), seatPos) > limit) w->Hit(w->hp + 1);
  }
}

void Cart::describe(Fields<Cart>& f) {
  f("thrust", &Cart::thrust)("pieceReferences", &Cart::pieceReferences)("wheels", &Cart::wheels)(
      "weapons", &Cart::weapons)("seat", &Cart::seat)("pieces", &Cart::pieces)(
      "complete", &Cart::complete)("isBoss", &Cart::isBoss);
}

template class ComponentT<Cart>;

}  // namespace ink
