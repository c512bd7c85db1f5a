#include <gtest/gtest.h>

#include "controller/game_controller.h"
#include "economy/upgrade_manager.h"
#include "engine/base/log.h"
#include "engine/render/particle_system.h"
#include "game/game_layers.h"
#include "vehicle/draggable.h"
#include "vehicle/piece_visual.h"
#include "vehicle/weapon.h"
#include "vehicle/wheel_visual.h"
#include "vehicle_fixture.h"

namespace ink {
namespace {

using test::VehicleWorld;

TEST(Piece, PunchesOnceAtATime) {
  VehicleWorld v;
  Piece& p = v.piece("p", {0, 0, 0});
  p.PunchScale({0.25f, 0.25f, 0.25f}, 0.5f);
  v.frames(3);
  const Vec3 mid = p.transform().localScale();
  // If this call were accepted, the punch would last 5 s and still be running at the check after
  // 0.6 s; that check is what tells ignoring from replacing or queueing.
  p.PunchScale({2, 2, 2}, 5);  // ignored: the first punch still runs
  EXPECT_TRUE(p.punching());
  v.w.seconds(0.6);
  EXPECT_FALSE(p.punching());
  EXPECT_EQ(p.transform().localScale(), Vec3(0.5f)) << "back exactly to the start scale";
  // Shows that the first punch did move the scale. Without it, a punch that did nothing would also
  // pass the check for the start scale.
  EXPECT_NE(mid, Vec3(0.5f));
  p.PunchScale({0.25f, 0.25f, 0.25f}, 0.5f);
  EXPECT_TRUE(p.punching()) << "a punch after the first completed starts anew";
}

TEST(Piece, CooldownShowsBelowZeroForOneFrame) {
  VehicleWorld v;
  Piece& p = v.piece("p", {0, 0, 0});
  v.frames(1);
  p.cooldown = 0.01f;
  // The frame length is given, so the sum is known: 0.01 - 0.02 leaves -0.01. Clamping in the same
  // frame would hide that value; only the next frame may bring it to 0.
  v.engine().runFrame(0.02f);
  EXPECT_NEAR(p.cooldown, -0.01f, 1e-6f);
  v.engine().runFrame(0.02f);
  EXPECT_EQ(p.cooldown, 0);
}

TEST(Piece, WithoutACartStillJoinsAndBreaks) {
  VehicleWorld v;
  Piece& a = v.piece("a", {0, 0, 0});
  Piece& b = v.piece("b", {0.5f, 0, 0});
  EXPECT_EQ(a.cart.get(), nullptr);
  a.Join(b);
  EXPECT_TRUE(VehicleWorld::joined(a, b));
  // One more than the health left, so hp ends at -1 whatever a piece starts with. No cart exists
  // here, so breaking must cope with a null cart.
  a.Hit(a.hp + 1);
  v.frames(1);
  EXPECT_FALSE(a.alive);
  EXPECT_EQ(a.damage, 0);
  EXPECT_EQ(a.hp, -1);
  EXPECT_EQ(a.gameObject().layer(), GameLayers::DeadParts);
  EXPECT_EQ(VehicleWorld::joints(a), 0);
}

// Both joints belong to the seat, because the seat calls Join. Breaking the seat removes a piece's
// own joints; breaking the body must find and remove joints held by its neighbour. Running both
// ways covers the two paths.
TEST(Piece, DoubleJointsToOneNeighbourBothGoWhenEitherBreaks) {
  for (bool breakSeat : {true, false}) {
    VehicleWorld v;
    GameObject& root = v.cartObject();
    Piece& seat = v.piece("seat", {0, 0, 0}, &root);
    Piece& body = v.piece("body", {0.5f, 0, 0}, &root);
    ASSERT_EQ(seat.cart.get(), &VehicleWorld::cartOf(root));
    seat.Join(body);
    seat.Join(body);
    // Two joints confirm that Join doesn't merge repeats. Removal that stopped at the first match
    // would leave one behind in the check below.
    EXPECT_EQ(VehicleWorld::joints(seat), 2);
    (breakSeat ? seat : body).Hit(1000);
    v.frames(1);
    EXPECT_EQ(VehicleWorld::joints(seat), 0) << "breaking the " << (breakSeat ? "seat" : "body");
    EXPECT_TRUE((breakSeat ? body : seat).alive);
  }
}

TEST(Piece, BrokenPieceStaysBrokenAndKeepsLosingHealth) {
  VehicleWorld v;
  Piece& p = v.piece("p", {0, 0, 0});
  p.Hit(60);
  EXPECT_TRUE(p.alive);
  const Color faded = p.gameObject().getComponent<MeshRenderer>()->color();
  // The expected values are the fixture's colour (0.2, 0.4, 1) with its hue and brightness kept
  // and its HSV saturation set to 0.4. The lowest channel becomes 1 - 0.4 = 0.6. Green lay (0.4 -
  // 0.2) / (1 - 0.2) = a quarter of the way up, so it becomes 0.6 + 0.25 * 0.4 = 0.7.
  EXPECT_NEAR(faded.r, 0.6f, 1e-4f) << "40% of the saturation left";
  EXPECT_NEAR(faded.g, 0.7f, 1e-4f);
  EXPECT_NEAR(faded.b, 1, 1e-4f);
  // The health runs 100, 40, -20, -30: the second hit breaks the piece, and the third still
  // subtracts although it is already broken.
  p.Hit(60);
  p.Hit(10);
  EXPECT_FALSE(p.alive);
  EXPECT_EQ(p.hp, -30);
  const Color grey = p.gameObject().getComponent<MeshRenderer>()->color();
  // Red and blue start at 0.2 and 1, so they can only be equal once the saturation is gone.
  EXPECT_FLOAT_EQ(grey.r, grey.b);
}

TEST(Piece, PokingWeaponRefusesItsOwnJoints) {
  VehicleWorld v;
  Piece& lance = v.piece("lance", {0, 0, 0});
  lance.gameObject().addComponent<Weapon>().poking = true;
  Piece& seat = v.piece("seat", {0.5f, 0, 0});
  // The capture has to exist before the Join, because the refusal shows itself only as a log entry
  // and a joint that is not there.
  LogCapture log(v.engine().log());
  lance.Join(seat);
  EXPECT_EQ(VehicleWorld::joints(lance), 0);
  EXPECT_TRUE(log.contains("poking connect"));
  seat.Join(lance);
  EXPECT_TRUE(VehicleWorld::joined(seat, lance)) << "others may join to a poking weapon";
}

TEST(Piece, WeaponKeepsTheSceneHitEffectOthersGetTheirOwn) {
  VehicleWorld v;
  GameObject& fx = v.scene().createObject("fx");
  ParticleSystem& ps = fx.addComponent<ParticleSystem>();
  auto make = [&](const char* name, bool weapon) -> Piece& {
    GameObject& go = v.scene().createObject(name);
    go.setActive(false);  // so the fields are in place before it wakes
    // The Weapon is added before the object wakes, so the piece can already see it when it decides
    // whether to keep the shared effect.
    if (weapon) go.addComponent<Weapon>();
    Piece& p = go.addComponent<Piece>();
    p.collidePS = &ps;
    go.setActive(true);
    return p;
  };
  Piece& lance = make("lance", true);
  Piece& body = make("body", false);
  EXPECT_EQ(lance.collidePS.get(), &ps);
  // An assertion that stops the test, since the last check dereferences the pointer. The body's
  // effect must be a separate system parented to the piece, so that it moves along with it.
  ASSERT_NE(body.collidePS.get(), nullptr);
  EXPECT_NE(body.collidePS.get(), &ps);
  EXPECT_EQ(body.collidePS->transform().parent(), &body.transform());
}

TEST(Piece, FindsItsMarksAndShowsTheVariantOfTheHealthLevel) {
  VehicleWorld v;
  GameObject& gcObject = v.scene().createObject("GameController");
  GameController& gc = gcObject.addComponent<GameController>();
  UpgradeManager& um = v.scene().createObject("UpgradeManager").addComponent<UpgradeManager>();
  v.frames(1);
  gc.upgradeManager = &um;

  GameObject& go = v.scene().createObject("p");
  // The object stays inactive while its outline, checkmark and variants are put in place, so the
  // piece wakes with the whole hierarchy there. The marks are checked with no frame in between.
  go.setActive(false);
  GameObject& outline = v.scene().createObject("outline", &go.transform());
  outline.addComponent<SpriteRenderer>();
  v.scene().createObject("checkmark", &outline.transform()).addComponent<SpriteRenderer>();
  Piece& p = go.addComponent<Piece>();
  for (int i = 0; i < 3; ++i) {
    GameObject& variant = v.scene().createObject("v" + std::to_string(i), &go.transform());
    variant.addComponent<PieceVisual>();
    p.visuals.emplace_back(&variant);
  }
  go.setActive(true);
  EXPECT_EQ(p.outline.get(), outline.getComponent<SpriteRenderer>());
  EXPECT_EQ(p.checkbox.get(), outline.find("checkmark")->getComponent<SpriteRenderer>());

  // The expected variant is half the level, rounded down and capped at the last one: 1 gives 0, 2
  // and 3 give 1, 4 gives 2, and 9 would give 4 but stays at 2.
  const struct { int lvlHealth, shown; } cases[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {9, 2}};
  for (const auto& c : cases) {
    um.lvlHealth = c.lvlHealth;
    p.UpdateVisual();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(p.visuals[static_cast<size_t>(i)]->activeSelf(), i == c.shown)
          << "lvlHealth " << c.lvlHealth << " variant " << i;
    EXPECT_EQ(p.currentVisual.get(),
              p.visuals[static_cast<size_t>(c.shown)]->getComponent<PieceVisual>());
  }
}

TEST(Piece, PlaceVisualPointsZTowardsTheNeighbour) {
  VehicleWorld v;
  Piece& p = v.piece("p", {0, 0, 0});
  Piece& n = v.piece("n", {3, 0, 0});
  p.PlaceVisual(n);
  EXPECT_EQ(p.transform().rotation(), kQuatIdentity) << "no current variant, no change";
  // The visual sits on the piece's own object, so its rotation can be read from the piece's
  // transform. The neighbour lies 3 units along x, which makes the expected forward (1, 0, 0)
  // while up stays on y.
  PieceVisual& visual = p.gameObject().addComponent<PieceVisual>();
  p.currentVisual = &visual;
  p.PlaceVisual(n);
  const Vec3 forward = p.transform().forward();
  EXPECT_NEAR(forward.x, 1, 1e-4f);
  EXPECT_NEAR(p.transform().up().y, 1, 1e-4f);
}

// Four wheels by x; which ones take the front and back roles.
TEST(Cart, ChoosesFrontAndBackWheelEarliestOnTies) {
  // The front wheel has the largest x and the back wheel the smallest. In the first case these are
  // 2 at index 1 and -1 at index 2. The other cases hold ties, where a later equal wheel must not
  // take over: four equal wheels give index 0 both roles.
  const struct {
    std::vector<float> xs;
    int front, back;
  } cases[] = {
      {{0, 2, -1, 1}, 1, 2},
      {{1, 1, 1, 1}, 0, 0},
      {{-1, 3, -1, 3}, 1, 0},
  };
  for (const auto& c : cases) {
    VehicleWorld v;
    GameObject& root = v.cartObject();
    Cart& cart = VehicleWorld::cartOf(root);
    Piece& seat = v.piece("seat", {0, 2, 0}, &root);
    cart.seat = &seat;
    std::vector<Piece*> wheels;
    for (float x : c.xs) {
      Piece& w = v.piece("wheel", {x, 0, 0}, &root);
      // Each wheel needs a joint of its own, or Activate would break it as fixed to nothing.
      w.Join(seat);
      cart.wheels.emplace_back(&w);
      wheels.push_back(&w);
    }
    cart.Activate();
    EXPECT_EQ(cart.frontWheel.get(), wheels[static_cast<size_t>(c.front)]);
    EXPECT_EQ(cart.backWheel.get(), wheels[static_cast<size_t>(c.back)]);
  }
}

TEST(Cart, ActivateSetsEverythingLooseAndBreaksWheelsFixedToNothing) {
  VehicleWorld v;
  GameObject& root = v.cartObject();
  Cart& cart = VehicleWorld::cartOf(root);
  Piece& seat = v.piece("seat", {0, 1, 0}, &root);
  Piece& body = v.piece("body", {0, 0, 0}, &root);
  Piece& own = v.piece("ownJoint", {-1, 0, 0}, &root);
  Piece& held = v.piece("heldByBody", {1, 0, 0}, &root);
  Piece& lance = v.piece("lance", {1, 1, 0}, &root);
  own.Join(body);
  body.Join(held);  // the joint sits on the body, not on the wheel
  cart.seat = &seat;
  cart.pieces = {&body};
  cart.wheels = {&own, &held};
  // The null entry checks that Activate passes over an empty slot and still reaches the lance
  // after it.
  cart.weapons = {nullptr, &lance};
  cart.Activate();
  // The wheel that breaks is in this list too: it must be set loose like the others, not skipped
  // because it is dead.
  for (Piece* p : {&seat, &body, &own, &held, &lance})
    EXPECT_FALSE(p->gameObject().getComponent<Rigidbody2D>()->isKinematic())
        << p->gameObject().name;
  EXPECT_TRUE(own.alive);
  EXPECT_FALSE(held.alive);
  EXPECT_EQ(held.gameObject().layer(), GameLayers::DeadParts);
  v.frames(1);
  EXPECT_FALSE(VehicleWorld::joined(body, held)) << "the joint holding the broken wheel goes";
  EXPECT_TRUE(VehicleWorld::joined(own, body));

  root.setActive(false);
  cart.Activate();
  EXPECT_TRUE(root.activeSelf()) << "a hidden cart shows itself";
}

TEST(Cart, BreaksWheelsThatStrayFromTheSeat) {
  const struct {
    bool boss;
    float distance;
    bool breaks;
  } cases[] = {{false, 9.5f, false},
               {false, 10.5f, true},
               {true, 10.5f, false},
               {true, 59.5f, false},
               {true, 60.5f, true}};
  for (const auto& c : cases) {
    VehicleWorld v;
    GameObject& root = v.cartObject();
    Cart& cart = VehicleWorld::cartOf(root);
    cart.isBoss = c.boss;
    cart.seat = &v.piece("seat", {0, 0, 0}, &root);
    Piece& wheel = v.piece("wheel", {c.distance, 0, 0}, &root);
    cart.wheels = {&wheel};
    // The cart is never activated, so the check has to come from the frames themselves. The second
    // frame shows that repeated hits don't drive the health down: a hit of hp + 1 leaves -1, and
    // at -1 the same sum is a hit of 0.
    v.frames(2);
    EXPECT_EQ(wheel.alive, !c.breaks) << (c.boss ? "boss " : "cart ") << c.distance;
    if (c.breaks) {
      EXPECT_EQ(wheel.hp, -1) << "hit again every frame, staying at -1";
    }
  }
}

TEST(WheelVisual, SpinsRimAndTireAboutTheirOwnZ) {
  VehicleWorld v;
  GameObject& wheel = v.scene().createObject("wheel");
  WheelVisual& wv = wheel.addComponent<WheelVisual>();
  GameObject& rim = v.scene().createObject("rim", &wheel.transform());
  GameObject& tire = v.scene().createObject("tire", &wheel.transform());
  // The tilt makes the tire's own z differ from the wheel's, so a turn about the wrong axis shows
  // up.
  tire.transform().setLocalEulerAngles({90, 0, 0});
  wv.rim = &rim;
  wv.tire = &tire;
  wv.RotateWheels(5);
  EXPECT_NEAR(angleZ(rim.transform().localRotation()), -5, 1e-3f);
  // The turn stands on the right of the product, which applies it in the tire's own frame; on the
  // left it would turn about the parent's z. A dot product near 1 means the two unit quaternions
  // agree.
  const Quat expected = quatFromEuler({90, 0, 0}) * quatFromEuler({0, 0, -5});
  EXPECT_NEAR(glm::dot(tire.transform().localRotation(), expected), 1, 1e-5f);
}

TEST(WheelVisual, PicksTireAndRimVariantsBySpeedLevel) {
  VehicleWorld v;
  GameController& gc = v.scene().createObject("GameController").addComponent<GameController>();
  UpgradeManager& um = v.scene().createObject("UpgradeManager").addComponent<UpgradeManager>();
  v.frames(1);
  gc.upgradeManager = &um;
  GameObject& wheel = v.scene().createObject("wheel");
  WheelVisual& wv = wheel.addComponent<WheelVisual>();
  for (int i = 0; i < 3; ++i)
    wv.tireVisuals.emplace_back(&v.scene().createObject("tire", &wheel.transform()));
  for (int i = 0; i < 4; ++i)
    wv.rimVisuals.emplace_back(&v.scene().createObject("rim", &wheel.transform()));
  // Only this rim carries the tag, and its child is what rotateRimPiece must point to. The level 8
  // case follows level 6, so it also checks that the pointer is cleared when another rim is shown.
  GameObject& spinning = *wv.rimVisuals[3];
  spinning.setTag(GameTags::RotatingRim);
  GameObject& spoke = v.scene().createObject("spoke", &spinning.transform());

  const struct {
    int level, tire, rim;
  } cases[] = {{1, 0, 0}, {6, 1, 3}, {8, 1, 0}, {17, 2, 0}, {40, 2, 0}};
  // Tires and rims don't advance together: level 6 shows tire 1 with rim 3, level 8 the same tire
  // with rim 0. Level 40 stays on the last tire instead of running past the list.
  for (const auto& c : cases) {
    um.lvlSpeed = c.level;
    wv.UpdateVisuals();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(wv.tireVisuals[static_cast<size_t>(i)]->activeSelf(), i == c.tire)
          << "level " << c.level << " tire " << i;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(wv.rimVisuals[static_cast<size_t>(i)]->activeSelf(), i == c.rim)
          << "level " << c.level << " rim " << i;
    EXPECT_EQ(wv.rotateRimPiece.get(), c.rim == 3 ? &spoke : nullptr);
  }
}

TEST(Draggable, FollowsTheFingerOntoPlaneZ0AndLeavesPiecesAlone) {
  VehicleWorld v;
  GameObject& handle = v.scene().createObject("handle");
  handle.transform().setPosition({2, 2, 0});
  handle.addComponent<BoxCollider2D>();
  Draggable& drag = handle.addComponent<Draggable>();
  Piece& piece = v.piece("piece", {-3, 0, 0});
  piece.gameObject().addComponent<Draggable>();
  v.frames(1);
  // A Draggable on an object that has a Piece is gone after one frame, while the one on the plain
  // handle stays.
  EXPECT_EQ(piece.gameObject().getComponent<Draggable>(), nullptr);

  Input& in = v.engine().input();
  in.pushPointerDown(v.pointerAt({2, 2, 0}));
  v.frames(1);
  EXPECT_TRUE(drag.dragging());
  in.pushPointerMove(v.pointerAt({-1, 3, 0}));
  v.frames(1);
  const Vec3 p = handle.transform().position();
  EXPECT_NEAR(p.x, -1, 1e-3f);
  EXPECT_NEAR(p.y, 3, 1e-3f);
  EXPECT_NEAR(p.z, 0, 1e-4f);
  in.pushPointerUp();
  v.frames(1);
  // The move comes after the release, so a drag that was still held would carry the handle to x =
  // 4.
  in.pushPointerMove(v.pointerAt({4, 4, 0}));
  v.frames(1);
  EXPECT_NEAR(handle.transform().position().x, -1, 1e-3f) << "released: stays";
}

}  // namespace
}  // namespace ink
