#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/resources.h"
#include "engine/physics/rigidbody2d.h"
#include "levels/level_manager.h"
#include "vehicle/cart.h"
#include "vehicle/piece.h"
#include "vehicle_fixture.h"

namespace ink {
namespace {

using test::VehicleWorld;

/// A straight stroke as the drawing leaves it: copies of the cart's piece template in a row
/// from the seat forward at its height, each welded to the one before (the chain link of a
/// stroke), and the seat welded to the nearest (what the fight start adds). Only the drawn
/// pieces are set loose; the seat stays where it is, held level.
struct Beam {
  Beam(VehicleWorld& v, int count, float spacing) {
    Resources& res = v.engine().resources();
    GameObject& root =
        v.scene().instantiate(res.requireTemplate("Prefabs/Blueprints/PlayerCart_Jouster"),
                              LevelManager::kPlayerStart, kQuatIdentity);
    Cart& cart = *root.getComponent<Cart>();
    seat = cart.seat.get();
    const GameObject& piece = cart.pieceReferences.at(0)->gameObject();
    const Vec3 at = seat->transform().position();
    for (int k = 1; k <= count; ++k) {
      GameObject& go =
          v.scene().instantiate(piece, {at.x + 0.4f + spacing * static_cast<float>(k), at.y, 0},
                                kQuatIdentity, &root.transform());
      go.setActive(true);
      Piece& p = *go.getComponent<Piece>();
      if (!pieces.empty()) p.Join(*pieces.back());
      pieces.push_back(&p);
    }
    seat->Join(*pieces.front());
    v.frames(1);
    for (Piece* p : pieces)
      p->rb->setKinematic(false);
    rest = pieces.back()->rb->position();
    length = rest.x - at.x;
  }

  /// How far the tip has come down from where it was drawn, in metres.
  float sag() const { return rest.y - pieces.back()->rb->position().y; }

  Piece* seat = nullptr;
  std::vector<Piece*> pieces;
  Vec2 rest{0, 0};
  float length = 0;  // metres, seat to tip
};

// A drawn solid holds its shape: a long beam out from the seat bends by a few per cent at most,
// however fast the stroke was drawn (a fast one leaves its pieces further apart), from the
// moment it is let go; a soft chain first drops, then bobs up and down for good.
TEST(DrawnSolids, AStraightBeamOfTwelvePiecesHoldsLevel) {
  for (float spacing : {0.6f, 0.75f}) {
    SCOPED_TRACE("pieces " + std::to_string(spacing) + " apart");
    VehicleWorld v;
    Beam beam(v, 12, spacing);
    float worst = 0;
    for (int frame = 0; frame < 600; ++frame) {
      v.frames(1);
      worst = std::max(worst, std::abs(beam.sag()));
    }
    EXPECT_LT(worst, 0.05f * beam.length) << "over 10 s, of a beam " << beam.length << " long";
  }
}

}  // namespace
}  // namespace ink
