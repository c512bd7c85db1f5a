#include <gtest/gtest.h>

#include <cmath>

#include "controller/game_controller.h"
#include "engine/base/log.h"
#include "engine/ui/text.h"
#include "vehicle/draggable.h"
#include "vehicle/draw.h"
#include "vehicle/weapon.h"
#include "vehicle_fixture.h"

namespace ink {
namespace {

using test::VehicleWorld;

/// A drawing screen over a blueprint: seat at (0, 2), wheels at (-2, 0) and (2, 0), a lance
/// at (1.5, 2.5) as the first weapon, a built-in deck at (-4, 2) and a piece template.
/// Pointer positions pass through the camera and come back a few millionths off, so strokes
/// move in steps of about 0.3, clear of the 0.25 and 0.5 thresholds.
class DrawWorld : public test::VehicleWorld {
 public:
  DrawWorld() {
    scene().createObject("GameController").addComponent<GameController>();
    GameObject& drawObject = scene().createObject("Draw");
    draw = &drawObject.addComponent<Draw>();
    GameObject& lineObject = scene().createObject("line");
    draw->line = &lineObject.addComponent<LineRenderer>();
    draw->cursor = &scene().createObject("cursor");
    GameObject& gauge = scene().createObject("inkPot");
    draw->inkPot = &gauge.addComponent<Slider>();
    inkText = &scene().createObject("InkText", &gauge.transform()).addComponent<Text>();
    outInkText = &scene().createObject("OutInkText", &gauge.transform()).addComponent<Text>();

    GameObject& tmpl = scene().createObject("PieceTemplate");
    tmpl.setActive(false);
    tmpl.addComponent<Rigidbody2D>();
    tmpl.addComponent<BoxCollider2D>();
    Piece& pieceTemplate = tmpl.addComponent<Piece>();

    GameObject& root = cartObject("Blueprint");
    cart = &cartOf(root);
    seat = &piece("seat", {0, 2, 0}, &root);
    back = &piece("back", {-2, 0, 0}, &root);
    front = &piece("front", {2, 0, 0}, &root);
    lance = &piece("lance", {1.5f, 2.5f, 0}, &root);
    lance->gameObject().addComponent<Weapon>();
    deck = &piece("deck", {-4, 2, 0}, &root);
    cart->pieces = {deck};
    cart->seat = seat;
    cart->wheels = {back, front};
    cart->weapons = {lance};
    cart->pieceReferences = {&pieceTemplate};
    frames(1);  // the controller starts and enters the drawing state
    draw->cart = cart;
    draw->Init();
  }

  Input& input() { return engine().input(); }
  void press(Vec2 p) {
    input().pushPointerDown(pointerAt({p.x, p.y, 0}));
    frames(1);
  }
  void moveTo(Vec2 p) {
    input().pushPointerMove(pointerAt({p.x, p.y, 0}));
    frames(1);
  }
  void release() {
    input().pushPointerUp();
    frames(1);
  }
  /// Presses at the first point, moves through the rest a frame each, releases.
  void stroke(const std::vector<Vec2>& points) {
    press(points.front());
    for (size_t i = 1; i < points.size(); ++i)
      moveTo(points[i]);
    release();
  }
  /// A straight stroke from a to b in equal steps of at most 0.3.
  void straight(Vec2 a, Vec2 b) {
    std::vector<Vec2> pts;
    const int n = static_cast<int>(std::ceil(glm::distance(a, b) / 0.3f));
    for (int i = 0; i <= n; ++i)
      pts.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(n)));
    stroke(pts);
  }
  /// The pieces added by strokes, in order.
  std::vector<Piece*> drawn() const {
    std::vector<Piece*> out;
    for (size_t i = 1; i < cart->pieces.size(); ++i)
      out.push_back(cart->pieces[i].get());
    return out;
  }
  const std::vector<Vec3>& line() const { return draw->line->positions(); }
  /// An object that the finger drags instead of drawing, started.
  void draggable(Vec3 at) {
    GameObject& handle = scene().createObject("handle");
    handle.transform().setPosition(at);
    handle.addComponent<BoxCollider2D>();
    handle.addComponent<Draggable>();
    frames(1);
  }

  Draw* draw = nullptr;
  Text* inkText = nullptr;
  Text* outInkText = nullptr;
  Cart* cart = nullptr;
  Piece *seat = nullptr, *back = nullptr, *front = nullptr, *lance = nullptr, *deck = nullptr;
};

TEST(Draw, InkFillsByLevel) {
  DrawWorld d;
  EXPECT_EQ(d.draw->Ink(), 20);
  EXPECT_EQ(d.draw->inkPot->maxValue(), 20);
  EXPECT_TRUE(d.inkText->gameObject().activeSelf());
  EXPECT_FALSE(d.outInkText->gameObject().activeSelf());
  GameController::inst->loadedData.lvlInk = 3;
  d.draw->Init();
  EXPECT_EQ(d.draw->Ink(), 24);
  EXPECT_EQ(d.draw->inkPot->value(), 24);
  EXPECT_TRUE(d.seat->gameObject().getComponent<Rigidbody2D>()->isKinematic());
}

TEST(Draw, PointerStepsAddPointsAndSpendInk) {
  const struct {
    float move;
    std::vector<float> addedX;  // x of the points a single move appends
    float inkSpent;
  } cases[] = {
      {0.2499f, {}, 0},
      {0.4f, {0.4f}, 0.4f},
      {0.6f, {0, 0.25f}, 0.25f},
      {1.0f, {0, 0.25f, 0.5f, 0.75f}, 0.75f},
  };
  for (const auto& c : cases) {
    DrawWorld d;
    d.press({0, -4});
    ASSERT_EQ(d.line().size(), 1u);
    EXPECT_NEAR(glm::distance(d.line()[0], Vec3(0, -4, -2)), 0, 1e-5f);
    d.moveTo({c.move, -4});
    ASSERT_EQ(d.line().size(), 1 + c.addedX.size()) << "move " << c.move;
    for (size_t i = 0; i < c.addedX.size(); ++i)
      EXPECT_NEAR(d.line()[i + 1].x, c.addedX[i], 1e-5f) << "move " << c.move;
    EXPECT_NEAR(d.draw->Ink(), 20 - c.inkSpent, 1e-5f) << "move " << c.move;
  }
}

TEST(Draw, RunningOutMidStrokeStopsItAndShakesTheGauge) {
  DrawWorld d;
  d.draw->Ink(2.1f);
  d.press({-3, -4});
  for (int i = 1; i <= 24; ++i)
    d.moveTo({-3 + 0.4f * static_cast<float>(i), -4});
  EXPECT_FALSE(d.draw->isNowDrawing);
  EXPECT_EQ(d.draw->Ink(), 0);
  const size_t pointsWhenDry = d.line().size();
  EXPECT_EQ(pointsWhenDry, 7u) << "five steps of 0.4 fit, the sixth overdraws";
  EXPECT_FALSE(d.inkText->gameObject().activeSelf());
  EXPECT_TRUE(d.outInkText->gameObject().activeSelf());
  EXPECT_EQ(d.inkText->color(), Draw::kLowInkColor);
  d.moveTo({3, -3});
  EXPECT_EQ(d.line().size(), pointsWhenDry) << "no more points once dry";
  d.release();
  EXPECT_EQ(d.drawn().size(), 3u) << "the stroke is still finalised";

  d.press({0, -5});
  EXPECT_TRUE(d.line().empty() || d.line().front().y != -5) << "no stroke without ink";
  EXPECT_FALSE(d.draw->isNowDrawing);
}

TEST(Draw, CaptionTurnsBlueOnlyOnceBelowAThird) {
  DrawWorld d;
  d.draw->Ink(6);
  EXPECT_NE(d.inkText->color(), Draw::kLowInkColor) << "the gauge stood at 20 before";
  d.draw->Ink(5.9f);
  EXPECT_EQ(d.inkText->color(), Draw::kLowInkColor);
  d.draw->Ink(19);
  EXPECT_EQ(d.inkText->color(), Draw::kLowInkColor) << "stays until a clear";
  d.draw->ClrScr();
  EXPECT_EQ(d.inkText->color(), Color(1, 1, 1, 1));
}

TEST(Draw, PiecesSitAlongTheStrokeOneAfterAnother) {
  DrawWorld d;
  d.straight({-3, -5}, {0, -5});
  const std::vector<Piece*> pieces = d.drawn();
  // Points every 0.3: a piece at the first point more than 0.55 on, two points apart.
  ASSERT_EQ(pieces.size(), 5u);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Vec3 p = pieces[i]->transform().position();
    EXPECT_NEAR(p.x, -3 + 0.6f * static_cast<float>(i + 1), 1e-4f);
    EXPECT_NEAR(p.z, 0, 1e-6f);
    EXPECT_EQ(pieces[i]->gameObject().activeSelf(), i == 0) << "one after another, 0.025 s apart";
    EXPECT_TRUE(pieces[i]->check);
    EXPECT_TRUE(pieces[i]->gameObject().getComponent<Rigidbody2D>()->isKinematic());
    if (i > 0) {
      EXPECT_TRUE(VehicleWorld::joined(*pieces[i], *pieces[i - 1]));
    }
  }
  EXPECT_NEAR(d.line().back().z, 0, 1e-6f) << "the finished line moves to z 0";
  d.w.seconds(0.2);
  for (Piece* p : pieces)
    EXPECT_TRUE(p->gameObject().activeSelf());
  EXPECT_TRUE(d.line().empty());
}

TEST(Draw, NewPiecesJoinEarlierStrokesButNeverThePredefinedParts) {
  DrawWorld d;
  d.straight({-3, -5}, {0, -5});
  d.w.seconds(0.3);
  const std::vector<Piece*> first = d.drawn();
  LogCapture log(d.engine().log());
  d.straight({0.5f, -4.6f}, {0.5f, -2});
  const std::vector<Piece*> all = d.drawn();
  ASSERT_GT(all.size(), first.size());
  // Its first piece, at (0.5, -4), has two pieces of the first stroke within reach and takes
  // the nearer, the one at (0, -5).
  EXPECT_TRUE(VehicleWorld::joined(*all[first.size()], *first.back()));
  EXPECT_FALSE(VehicleWorld::joined(*all[first.size()], *first[first.size() - 2]));
  EXPECT_TRUE(log.contains("attach last piece"));
  d.w.seconds(0.3);

  d.straight({-4.5f, 1}, {-3, 1});  // passes under the deck
  for (Piece* p : d.drawn())
    EXPECT_FALSE(VehicleWorld::joined(*p, *d.deck)) << "built-in parts are never candidates";
  d.draw->Activate();
  EXPECT_TRUE(VehicleWorld::joined(*d.deck, *d.drawn().back()) ||
              VehicleWorld::joined(*d.deck, *d.drawn()[d.drawn().size() - 2]))
      << "activation welds the deck to its nearest drawn piece";
}

TEST(Draw, ClosesALoopOnTheSecondPiece) {
  const struct { bool closed; } cases[] = {{true}, {false}};
  for (const auto& c : cases) {
    DrawWorld d;
    // A square of side 2.4 walked in steps of 0.3, or three sides of it.
    const Vec2 corners[] = {{-1, -6}, {1.4f, -6}, {1.4f, -3.6f}, {-1, -3.6f}, {-1, -6}};
    std::vector<Vec2> pts;
    const int sides = c.closed ? 4 : 3;
    for (int side = 0; side < sides; ++side)
      for (int i = 0; i < 8; ++i)
        pts.push_back(corners[side] + (corners[side + 1] - corners[side]) * (i / 8.0f));
    pts.push_back(corners[sides]);
    d.stroke(pts);
    const std::vector<Piece*> s = d.drawn();
    ASSERT_EQ(s.size(), c.closed ? 16u : 12u);
    EXPECT_EQ(VehicleWorld::joined(*s.back(), *s[1]), c.closed);
  }
}

TEST(Draw, LoopPartnersAreElevenOrMorePlacesBack) {
  DrawWorld d;
  // Two turns of a circle whose length is 10.3 piece spacings: each piece lies 0.18 from the
  // piece ten places back and 0.42 from the one eleven back.
  const float spacing = 0.6f;
  const float radius = 10.3f * spacing / (2 * 3.14159265f);
  std::vector<Vec2> pts;
  for (int i = 0; i <= 41; ++i) {
    const float angle = 0.3f * static_cast<float>(i) / radius;
    pts.push_back(Vec2(0, -4) + radius * Vec2(std::cos(angle), std::sin(angle)));
  }
  d.stroke(pts);
  const std::vector<Piece*> s = d.drawn();
  ASSERT_EQ(s.size(), 20u);
  for (size_t i = 11; i < s.size(); ++i) {
    EXPECT_FALSE(VehicleWorld::joined(*s[i], *s[i - 10])) << i;
    EXPECT_TRUE(VehicleWorld::joined(*s[i], *s[i - 11])) << i;
  }
  EXPECT_FALSE(VehicleWorld::joined(*s[10], *s[0])) << "ten back, the nearest, is not searched";
}

TEST(Draw, OneStrokeOfOnePieceDoesNotOfferTheFight) {
  const struct {
    float toX;
    size_t pieces;
    bool offered;
  } cases[] = {{-2.5f, 0, false}, {-2.3f, 1, false}, {-1.7f, 2, true}};
  for (const auto& c : cases) {
    DrawWorld d;
    d.straight({-3, -5}, {-1.5f, -5});  // earlier pieces do not count
    d.w.seconds(0.3);
    const size_t before = d.drawn().size();
    d.press({-3, -3});
    for (float x = -2.7f; x < c.toX + 0.01f; x += 0.3f)
      d.moveTo({x, -3});
    // Offering the fight hides the drawing tutorial; show it again after the short moves.
    GameObject& tutorial = d.scene().createObject("tutorial");
    GameController::inst->tutorialObject = &tutorial;
    d.release();
    EXPECT_EQ(d.drawn().size(), before + c.pieces);
    d.w.seconds(0.3);
    EXPECT_TRUE(d.line().empty());
    EXPECT_EQ(tutorial.activeSelf(), !c.offered) << c.pieces << " pieces";
  }
}

TEST(Draw, LinkMarksLightUpOnceAndFollowThePieces) {
  DrawWorld d;
  d.press({0, 2.5f});  // over the seat: the seat and the first weapon light up
  EXPECT_TRUE(d.seat->check);
  EXPECT_TRUE(d.lance->check);
  EXPECT_TRUE(d.seat->punching());
  d.w.seconds(0.6);
  EXPECT_FALSE(d.seat->punching());
  d.moveTo({0, 2.25f});
  d.moveTo({0, 2.5f});
  EXPECT_FALSE(d.seat->punching()) << "passing over again while linked does not punch";
  EXPECT_FALSE(d.back->check);
  d.release();
  // Too short for a piece: recomputing the marks clears them again.
  EXPECT_FALSE(d.seat->check);
  EXPECT_FALSE(d.lance->check);

  d.w.seconds(0.1);
  d.straight({-1.5f, 1.5f}, {1.5f, 1.5f});
  EXPECT_TRUE(d.seat->check) << "a drawn piece within 1.6 of the seat";
  EXPECT_TRUE(d.lance->check) << "the first weapon follows the seat";
  EXPECT_FALSE(d.back->check) << "no drawn piece within the wheel's own reach";
}

TEST(Draw, ClearingRemovesDrawnPiecesRefillsInkAndWithdrawsTheFight) {
  DrawWorld d;
  d.straight({-1.5f, 1.5f}, {1.5f, 1.5f});
  const std::vector<Piece*> drawn = d.drawn();
  ASSERT_FALSE(drawn.empty());
  Ref<Piece> one(drawn[0]);
  const float left = d.draw->Ink();
  EXPECT_LT(left, 20);
  d.draw->ClrScr();
  EXPECT_EQ(d.draw->Ink(), 20);
  ASSERT_EQ(d.cart->pieces.size(), 1u) << "back to the predefined parts";
  EXPECT_EQ(d.cart->pieces[0].get(), d.deck);
  EXPECT_FALSE(d.seat->check);
  d.w.seconds(0.6);
  EXPECT_FALSE(one) << "drawn pieces are destroyed";
  EXPECT_EQ(d.draw->inkPot->value(), 20);
}

TEST(Draw, ActivateWeldsThePredefinedPartsToTheDrawing) {
  DrawWorld d;
  d.straight({-2, 1}, {2, 1});
  d.w.seconds(0.3);
  const std::vector<Piece*> drawn = d.drawn();
  d.draw->Activate();
  EXPECT_GE(VehicleWorld::joints(*d.back), 1) << "a wheel joins every drawn piece in reach";
  EXPECT_GE(VehicleWorld::joints(*d.front), 1);
  EXPECT_EQ(VehicleWorld::joints(*d.seat), 1);
  EXPECT_TRUE(VehicleWorld::joined(*d.lance, *d.seat));
  for (Piece* p : drawn)
    EXPECT_FALSE(VehicleWorld::joined(*d.seat, *p) && VehicleWorld::joined(*p, *d.seat));
}

TEST(Draw, APokingFirstWeaponIsNotFixedToTheSeat) {
  DrawWorld d;
  d.lance->gameObject().getComponent<Weapon>()->poking = true;
  d.straight({-1, 1.5f}, {1, 1.5f});
  d.draw->Activate();
  EXPECT_EQ(VehicleWorld::joints(*d.lance), 0);
}

TEST(Draw, PressOnADraggableStartsNoStroke) {
  DrawWorld d;
  d.draggable({3, -3, 0});
  d.press({3, -3});
  EXPECT_FALSE(d.draw->isNowDrawing);
  EXPECT_TRUE(d.line().empty());
}

TEST(Draw, ANewStrokeBeforeTheLastLineEmptiedKeepsItsPoints) {
  DrawWorld d;
  // Some fifteen pieces: the first stroke's line empties some 0.4 s after its release.
  d.straight({-4, -5}, {4, -5});
  const size_t first = d.drawn().size();
  ASSERT_GE(first, 12u);
  d.press({-3, -3});
  d.moveTo({-2.7f, -3});
  d.w.seconds(0.6);
  EXPECT_EQ(d.line().size(), 2u) << "the earlier stroke's emptying is not this stroke's";
  for (float x = -2.4f; x <= 0.01f; x += 0.3f)
    d.moveTo({x, -3});
  d.release();
  EXPECT_GE(d.drawn().size(), first + 4) << "the second stroke becomes pieces";
  d.w.seconds(0.3);
  EXPECT_TRUE(d.line().empty()) << "and its own emptying still comes";
}

// Only a stroke in progress is finalised: a release after a press that started none must not
// cut the line still on screen into pieces a second time.
TEST(Draw, AReleaseWithoutAStrokeMakesNoPieces) {
  for (bool onDraggable : {true, false}) {
    SCOPED_TRACE(onDraggable ? "press on a draggable" : "press without ink");
    DrawWorld d;
    d.draggable({3, -3, 0});
    d.straight({-4, -5}, {4, -5});
    const size_t pieces = d.drawn().size();
    ASSERT_FALSE(d.line().empty()) << "the line is still waiting to empty";
    if (!onDraggable) d.draw->Ink(0.4f);
    d.press(onDraggable ? Vec2{3, -3} : Vec2{0, 3});
    d.release();
    EXPECT_EQ(d.drawn().size(), pieces);
  }
}

// Space held on the drawing screen welds every frame; each pair must still get one joint, and
// a piece drawn after it is welded at the fight start all the same.
TEST(Draw, HoldingSpaceWeldsOnce) {
  DrawWorld d;
  d.straight({-2, 1}, {2, 1});
  d.w.seconds(0.3);
  d.draw->Activate();
  auto joints = [&] {
    int n = 0;
    for (Piece* p : d.cart->gameObject().getComponentsInChildren<Piece>())
      n += VehicleWorld::joints(*p);
    return n;
  };
  const int once = joints();
  d.input().pushKey(Key::Space, true);
  d.w.seconds(1);
  d.input().pushKey(Key::Space, false);
  d.frames(1);
  EXPECT_EQ(joints(), once);
  EXPECT_EQ(VehicleWorld::joints(*d.deck), 0) << "nothing drawn near the deck yet";
  d.straight({-5.5f, 1}, {-3.5f, 1});
  d.w.seconds(0.3);
  d.draw->Activate();
  EXPECT_EQ(VehicleWorld::joints(*d.deck), 1) << "a stroke drawn after Space is welded on too";
}

}  // namespace
}  // namespace ink
