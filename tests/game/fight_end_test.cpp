/*
 * Brings fights to their end and checks what follows: the booked result, camera zoom, sounds,
 * broken weapons, the skewered rider and the emoji bubble, plus coins and the cannon, which also
 * depend on the running fight. Most tests build a fight rig and call a component's collision
 * handler directly through touch, so the outcome does not hang on physics; the lance test instead
 * lets two real carts collide. The controller's State is the shared switch: the first ending moves
 * it from play to win or gameover, and later endings find it changed and do nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/render/sprite_renderer.h"
#include "fight/cannon_launcher_script.h"
#include "fight/emoji_bubble.h"
#include "fight/spear_hit.h"
#include "fight_fixture.h"
#include "sound/audio_manager.h"
#include "vehicle/coin.h"

namespace ink {
namespace {

using States = GameController::States;

// Calls the receiver's collision handler with a hand-made contact, without any physics step. The
// other object needs its Collider2D beforehand, since the contact carries nothing else to identify
// it by.
void touch(Component& receiver, GameObject& other) {
  Collision2D c;
  c.collider = other.getComponent<Collider2D>();
  c.relativeVelocity = {3, 0};
  ComponentCalls::collisionEnter(receiver, c);
}

GameObject& ground(test::FightRig& rig) {
  GameObject& g = rig.v.scene().createObject("Floor");
  g.setTag(GameTags::Ground);
  g.setLayer(GameLayers::Ground);
  g.addComponent<BoxCollider2D>();
  return g;
}

// Ground and Strike arrive through the rider's collision handler, while Fall is noticed by a
// running frame once the seat is low enough.
enum class Ending { Ground, Strike, Fall };

TEST(FightEnd, EachEndingBooksTheResultAndFramesTheCamera) {
  // A null line means that no message is checked for that ending; zoomDelay is in seconds from the
  // ending.
  struct Case {
    bool enemyRider;
    Ending how;
    States state;
    const char* line;
    const char* zoom;
    double zoomDelay;
  };
  // The state column tells who won, not the zoom's name: the opponent's rider on the ground is a
  // win with LossFallZoom, the same rider falling is a win with VictoryFallZoom, and both strikes
  // share VictoryZoom.
  const Case cases[] = {
      {true, Ending::Ground, States::win, "WIN!", "LossFallZoom", 0.7},
      {false, Ending::Ground, States::gameover, "LOSE!", "VictoryFallZoom", 0.7},
      {true, Ending::Strike, States::win, "headshot WIN!", "VictoryZoom", 0.7},
      {false, Ending::Strike, States::gameover, "headshot LOSE!", "VictoryZoom", 0.7},
      {true, Ending::Fall, States::win, nullptr, "VictoryFallZoom", 0.6},
      {false, Ending::Fall, States::gameover, nullptr, "LossFallZoom", 0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.enemyRider ? "opponent's" : "player's") << " rider, " << c.zoom);
    test::FightRig rig;
    Cart& cart = c.enemyRider ? *rig.enemy : *rig.player;
    Cart& other = c.enemyRider ? *rig.player : *rig.enemy;
    Rider& rider = test::FightRig::rider(cart);
    // A new manager for each case, so the sound counts below start from zero.
    const AudioManager& sounds =
        rig.v.scene().createObject("AudioManager").addComponent<AudioManager>();
    LogCapture log(rig.engine().log());
    switch (c.how) {
      case Ending::Ground:
        touch(rider, ground(rig));
        break;
      case Ending::Strike:
        touch(rider, other.weapons[0]->gameObject());
        break;
      case Ending::Fall:
        // Kinematic, so that neither gravity nor the joints move the seat away from -5.5 before
        // the frame looks at its height.
        cart.seat->rb->setKinematic(true);
        cart.seat->transform().setPosition({0, -5.5f, 0});
        rig.v.frames(1);
        break;
    }
    EXPECT_EQ(rig.gc().State, c.state);
    if (c.line) {
      EXPECT_EQ(log.count(c.line), 1);
    }
    // The two waits bracket the delay: for 0.7 s there must be no zoom at 0.6 s and exactly one at
    // 0.75 s.
    rig.v.w.seconds(c.zoomDelay - 0.1);
    EXPECT_EQ(log.count(c.zoom), 0) << "the camera waits";
    rig.v.w.seconds(0.15);
    EXPECT_EQ(log.count(c.zoom), 1) << "the camera's end zoom says which it is";
    EXPECT_EQ(rig.gc().loadedData.gamesPlayed, 1) << "booked once, however long it lies there";
    EXPECT_EQ(sounds.requests(c.state == States::win ? "win" : "lose"), 1);
    EXPECT_EQ(sounds.requests("down"), c.how == Ending::Strike ? 0 : 1) << "a rider down is heard";
    if (c.how == Ending::Strike) {
      EXPECT_FALSE(cart.weapons[0]->alive) << "the loser's weapons break";
      EXPECT_TRUE(other.weapons[0]->alive);
    }
  }
}

TEST(FightEnd, ASecondEndingInTheSameFightIsIgnored) {
  test::FightRig rig;
  const AudioManager& sounds =
      rig.v.scene().createObject("AudioManager").addComponent<AudioManager>();
  GameObject& floor = ground(rig);
  touch(test::FightRig::rider(*rig.enemy), floor);
  ASSERT_EQ(rig.gc().State, States::win);
  // Capturing starts after the first ending, so the log holds only what the two later touches
  // cause. Either of them alone would have lost the fight for the player.
  LogCapture log(rig.engine().log());
  touch(test::FightRig::rider(*rig.player), floor);
  touch(test::FightRig::rider(*rig.player), rig.enemy->weapons[0]->gameObject());
  EXPECT_EQ(rig.gc().State, States::win);
  EXPECT_EQ(rig.gc().loadedData.gamesPlayed, 1);
  EXPECT_FALSE(log.contains("LOSE!"));
  EXPECT_EQ(sounds.requests("down"), 1);
  EXPECT_EQ(sounds.requests("win") + sounds.requests("lose"), 1);
  EXPECT_TRUE(rig.enemy->weapons[0]->alive) << "nothing else of a strike happens either";
}

TEST(FightEnd, TheStruckRiderIsSkeweredOnTheLance) {
  test::FightRig rig;
  Piece& seat = *rig.enemy->seat;
  // Gives the seat a joint to lose: the single joint found after the strike is the one to the
  // lance, so the wheel's must have been cut.
  seat.Join(*rig.enemy->wheels[0]);
  Piece& lance = *rig.player->weapons[0];
  touch(test::FightRig::rider(*rig.enemy), lance.gameObject());
  const Vec3 tip = lance.gameObject().getComponent<Weapon>()->stickPoint->transform().position();
  EXPECT_NEAR(glm::distance(seat.transform().position(), tip), 0, 1e-4f);
  EXPECT_EQ(test::VehicleWorld::joints(seat), 1);
  EXPECT_TRUE(test::VehicleWorld::joined(seat, lance));
}

TEST(FightEnd, OnlyWeaponsOnTheDecidingLayersStrike) {
  struct Case {
    const char* what;
    bool weapon;
    int layer;
    bool cooling;
  };
  // Each case fails just one condition of a strike: the layer, the Weapon component or the
  // cooldown. With all three met, the fight would leave the play state.
  for (const Case c : {Case{"weapon on another layer", true, GameLayers::EnemyLayer, false},
                       Case{"plain piece on layer 11", false, 11, false},
                       Case{"weapon during the cooldown", true, 11, true}}) {
    SCOPED_TRACE(c.what);
    test::FightRig rig;
    Piece& striker = rig.v.piece("Striker", {0, 6, 0});
    striker.gameObject().setLayer(c.layer);
    if (c.weapon) striker.gameObject().addComponent<Weapon>();
    Rider& rider = test::FightRig::rider(*rig.enemy);
    // No frame runs between this and the touch, so the cooldown cannot tick down first.
    if (c.cooling) rider.cooldown = 0.1f;
    touch(rider, striker.gameObject());
    EXPECT_EQ(rig.gc().State, States::play);
  }
}

TEST(FightEnd, RidersDecideNothingOutsideTheFight) {
  test::FightRig rig;
  rig.gc().State = States::draw;
  touch(test::FightRig::rider(*rig.enemy), ground(rig));
  // Far below the -5.5 that ends a running fight, so only the draw state keeps this fall from
  // counting.
  rig.enemy->seat->rb->setKinematic(true);
  rig.enemy->seat->transform().setPosition({0, -9, 0});
  rig.v.frames(2);
  EXPECT_EQ(rig.gc().State, States::draw);
  EXPECT_TRUE(rig.enemy->seat->alive);
}

TEST(BloodScriptTest, ASpearSwapsTheSeatedFigureForTheSpearedOne) {
  test::FightRig rig;
  GameObject& figure = rig.v.scene().createObject("Figure");
  BloodScript& b = figure.addComponent<BloodScript>();
  b.victimSeated = &rig.v.scene().createObject("seated", &figure.transform());
  b.victimSpeared = &rig.v.scene().createObject("speared", &figure.transform());
  b.victimSpeared->setActive(false);
  // The swap must not depend on a running fight, so the state is put outside it.
  rig.gc().State = States::draw;
  GameObject& stick = rig.v.scene().createObject("stick");
  Collider2D& other = stick.addComponent<BoxCollider2D>();
  ComponentCalls::triggerEnter(b, other);
  EXPECT_TRUE(b.victimSeated->activeSelf()) << "untagged";
  stick.setTag(GameTags::PlayerSpear);
  LogCapture log(rig.engine().log());
  ComponentCalls::triggerEnter(b, other);
  EXPECT_FALSE(b.victimSeated->activeSelf());
  EXPECT_TRUE(b.victimSpeared->activeSelf());
  EXPECT_TRUE(log.contains("enemy player speared"));
}

// The carts as the content makes them: the player's lance meeting an opponent's rider sparks,
// wins the fight by the strike and leaves the rider speared.
TEST(LanceHit, ThePlayersLanceSparksOnTheOpponentsRider) {
  test::VehicleWorld v;
  Scene& s = v.scene();
  s.createObject("GameController").addComponent<GameController>();
  v.frames(1);
  GameController& gc = *GameController::inst;
  // Set after the frame above, because the controller enters the drawing state when it starts and
  // would overwrite an earlier value.
  gc.State = States::play;
  Resources& res = v.engine().resources();
  GameObject& player = s.instantiate(res.requireTemplate("Prefabs/Blueprints/PlayerCart_Jouster"),
                                     LevelManager::kPlayerStart, kQuatIdentity);
  GameObject& enemy =
      s.instantiate(res.requireTemplate("Prefabs/Scripted/Opener_0"), {6, 0, 1}, kQuatIdentity);
  enemy.transform().setLocalScale({-1, 1, 1});
  v.frames(1);
  Piece& seat = *enemy.getComponent<Cart>()->seat;
  // Loose but weightless, so the seat can take part in the collision and still hang at the height
  // the lance is aimed at.
  seat.rb->setKinematic(false);
  seat.rb->setGravityScale(0);
  const GameObject* aim = seat.gameObject().find("EnemyPoint");
  ASSERT_NE(aim, nullptr);
  const BloodScript& blood = *seat.gameObject().getComponentInChildren<BloodScript>();
  // The lance at the rider's height, short of it, closing in; the rest of the cart stays put.
  Piece& lance = *player.getComponent<Cart>()->weapons[0];
  const Vec3 target = aim->transform().position();
  lance.transform().setPosition({target.x - 2.5f, target.y, 0});
  // At 6 units per second the 2.5 units take about 0.42 s, some 25 frames, well within the 60
  // allowed below. The loop stops at the ending, while the sparks are still playing.
  lance.rb->setVelocity({6, 0});
  const SpearHit& spear = *lance.gameObject().getComponent<SpearHit>();
  LogCapture log(v.engine().log());
  for (int i = 0; i < 60 && gc.State == States::play; ++i)
    v.frames(1);
  EXPECT_EQ(gc.State, States::win);
  EXPECT_TRUE(log.contains("headshot WIN!"));
  EXPECT_TRUE(spear.hit->isPlaying()) << "the lance sparks";
  EXPECT_TRUE(log.contains("enemy player speared"));
  EXPECT_FALSE(blood.victimSeated->activeSelf());
  EXPECT_TRUE(blood.victimSpeared->activeSelf());
}

TEST(CoinPickUp, FliesToTheSeatAndPaysOnceEvenWhenPickedTwice) {
  test::FightRig rig;
  GameObject& coinObject = rig.v.scene().createObject("Coin");
  coinObject.transform().setPosition({3, 1, 0});
  coinObject.addComponent<BoxCollider2D>();
  Coin& coin = coinObject.addComponent<Coin>();
  const AudioManager& sounds =
      rig.v.scene().createObject("AudioManager").addComponent<AudioManager>();
  rig.v.frames(1);
  const int before = rig.gc().Coins();
  GameObject& floor = ground(rig);
  touch(coin, floor);
  EXPECT_FALSE(coin.pickedUp()) << "the floor does not collect";
  touch(coin, rig.player->wheels[0]->gameObject());
  EXPECT_TRUE(coin.pickedUp());
  EXPECT_FALSE(coinObject.getComponent<Collider2D>());
  rig.v.w.seconds(0.2);
  // Falls in the middle of the flight. The flight lasts between 0.45 and 0.55 s, so a restart here
  // would delay the payment to about 0.7 s and fail the check at 0.55 s; a second payment would
  // show after the last wait.
  coin.PickUp();  // the spawning piece's late call
  rig.v.w.seconds(0.25);
  EXPECT_EQ(rig.gc().Coins(), before) << "paid when the flight ends";
  rig.v.w.seconds(0.1);
  EXPECT_EQ(rig.gc().Coins(), before + 1);
  EXPECT_FALSE(coinObject.activeSelf());
  EXPECT_NEAR(
      glm::distance(coinObject.transform().position(), rig.player->seat->transform().position()), 0,
      1e-3f);
  rig.v.w.seconds(1);
  EXPECT_EQ(rig.gc().Coins(), before + 1);
  EXPECT_EQ(sounds.requests("coin"), 1) << "heard as it arrives, once";
}

TEST(Cannon, StartsOnTheFirstFightFrameThenFiresEverySecondWithRecoil) {
  test::FightRig rig;
  rig.gc().State = States::draw;
  GameObject& shot = rig.v.scene().createObject("Shot");
  shot.addComponent<Rigidbody2D>().setGravityScale(0);
  // The shot is only a template to copy, so it stays inactive and out of the physics.
  shot.setActive(false);
  GameObject& cannonObject = rig.v.scene().createObject("Cannon");
  cannonObject.transform().setPosition({0, 10, 0});
  Rigidbody2D& body = cannonObject.addComponent<Rigidbody2D>();
  body.setGravityScale(0);
  CannonLauncherScript& cannon = cannonObject.addComponent<CannonLauncherScript>();
  cannon.projectile = &shot;
  GameObject& muzzle = rig.v.scene().createObject("ShootingPoint");
  muzzle.transform().setPosition({1, 10, 0});
  cannon.shootingPoint = &muzzle;
  // Shots are counted as children of the muzzle, which relies on the cannon parenting each one
  // there.
  auto shots = [&] { return muzzle.transform().childCount(); };
  rig.v.w.seconds(2);
  EXPECT_EQ(shots(), 0) << "no shooting while drawing";
  rig.gc().State = States::play;
  // No shot at 1.45 s and one at 1.55 s put the first at about 1.5 s after the fight starts; the
  // next is due 1 s later.
  rig.v.w.seconds(1.45);
  EXPECT_EQ(shots(), 0);
  rig.v.w.seconds(0.1);
  ASSERT_EQ(shots(), 1);
  EXPECT_NEAR(body.velocity().x, -10 / body.mass(), 1e-3f);
  rig.v.w.seconds(1);
  EXPECT_EQ(shots(), 2);
  ASSERT_TRUE(cannon.rb);
  // This is not the cannon's own body, which recoils to the left: cannon.rb moves to the right,
  // with an impulse of 5 against the recoil's 10.
  EXPECT_NEAR(cannon.rb->velocity().x, 5 / cannon.rb->mass(), 1e-3f);
  rig.gc().State = States::win;
  rig.v.w.seconds(2);
  EXPECT_EQ(shots(), 2) << "the calls go on but do nothing";
}

TEST(Emoji, TheBubbleShowsAFaceOnlyAtTheEndOfAFight) {
  struct Case {
    States state;
    const char* face;
  };
  for (const Case c :
       {Case{States::win, "Sprites/emoji_win"}, Case{States::gameover, "Sprites/emoji_lose"},
        Case{States::play, ""}, Case{States::draw, ""}}) {
    SCOPED_TRACE(static_cast<int>(c.state));
    test::FightRig rig;
    rig.gc().currEnemy.enemy = rig.enemy;
    GameObject& bubble = rig.v.scene().createObject("Bubble");
    bubble.transform().setPosition({0, 20, 0});
    bubble.setActive(false);
    EmojiBubble& e = bubble.addComponent<EmojiBubble>();
    // With a single entry in each list the chosen face is known in advance.
    e.winEmojis = {"Sprites/emoji_win"};
    e.loseEmojis = {"Sprites/emoji_lose"};
    // The face is on a child, as in the game: it wakes with the bubble, before the face is set.
    e.emoji =
        &rig.v.scene().createObject("face", &bubble.transform()).addComponent<SpriteRenderer>();
    rig.gc().State = c.state;
    Transform& seat = rig.enemy->seat->transform();
    rig.enemy->seat->rb->setKinematic(true);
    // The tilt gives the upright check below its meaning: a bubble that simply turned with its
    // parent seat would read 40 degrees.
    seat.setEulerAngles({0, 0, 40});
    // Woken last, once the state, the opponent and the face renderer are in place, because the
    // bubble chooses its face on waking.
    bubble.setActive(true);
    rig.v.frames(1);
    EXPECT_EQ(e.emoji->spritePath(), c.face);
    const bool shown = *c.face != 0;
    EXPECT_EQ(e.emoji->sprite() != nullptr, shown) << "the face's picture is loaded";
    EXPECT_EQ(bubble.transform().parent() == &seat, shown);
    if (shown) {
      EXPECT_NEAR(glm::distance(bubble.transform().position(), seat.position()), 0, 1e-4f);
      EXPECT_NEAR(bubble.transform().eulerAngles().z, 0, 1e-3f) << "kept upright";
    }
  }
}

}  // namespace
}  // namespace ink
