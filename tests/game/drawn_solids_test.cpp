#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "controller/game_controller.h"
#include "engine/core/resources.h"
#include "engine/physics/rigidbody2d.h"
#include "game/game_layers.h"
#include "game_fixture.h"
#include "levels/level_manager.h"
#include "vehicle/cart.h"
#include "vehicle/draw.h"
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

// A piece that breaks leaves the solid: what it held up falls away, each part on its own, while
// what still holds to the seat stays level.
TEST(DrawnSolids, ABrokenPieceLetsTheRestOfTheBeamFall) {
  VehicleWorld v;
  Beam beam(v, 12, 0.6f);
  v.frames(30);
  Piece& broken = *beam.pieces[5];
  broken.Hit(broken.hp + 1);
  const float heightAtBreak = broken.rb->position().y;
  v.frames(60);
  EXPECT_EQ(broken.gameObject().layer(), GameLayers::DeadParts);
  EXPECT_LT(broken.rb->position().y, heightAtBreak - 1) << "it falls on its own";
  EXPECT_NEAR(beam.pieces[4]->rb->position().y, beam.rest.y, 0.01f) << "still held to the seat";
  EXPECT_GT(beam.sag(), 1) << "the tip went down with the far part";
  EXPECT_NE(beam.pieces[6]->rb->group(), beam.pieces[4]->rb->group());
}

// A drawing that spends all the ink is heavy, and the wheels slide on the floor with a grip
// that grows with the weight while the swipe's push does not: the cart must still drive, or a
// fight against it locks for good.
TEST(DrawnSolids, ACartDrawnWithAllTheInkStillDrives) {
  test::GameWorld w;
  GameController& gc = w.startGame();
  const Vec3 seat = gc.levelManager->player->seat->transform().position();
  for (float y = 0.9f; gc.drawSystem->Ink() > 0.5f && y < 2.6f; y += 0.35f)
    w.drawStroke(seat.x - 2.2f, seat.x + 2.2f, y);
  ASSERT_LT(gc.drawSystem->Ink(), 0.5f) << "all the ink is spent";
  ASSERT_TRUE(w.click("draw_fightBtn"));
  w.seconds(0.5);
  const float from = gc.levelManager->player->seat->transform().position().x;
  Input& in = w->input();
  in.pushPointerDown({300, 1500});
  w.frames(1);
  for (int i = 1; i <= 10; ++i) {
    in.pushPointerMove({300.0f + 30.0f * static_cast<float>(i), 1500});
    w.frames(1);
  }
  w.seconds(1.5);
  ASSERT_EQ(gc.State, GameController::States::play);
  EXPECT_GT(gc.levelManager->player->seat->transform().position().x - from, 3.0f)
      << "metres driven in 1.5 s";
}

}  // namespace
}  // namespace ink
