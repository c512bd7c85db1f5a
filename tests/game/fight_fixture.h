/*
 * Lets a test start in the middle of a fight, with no drawing stage and no scene content. The
 * constructor creates the managers and both carts, hands the carts to the level manager, runs one
 * frame and only then sets the state to play. From there a test sends pointer events with press,
 * move, swipe and release, each of which runs the frames that consume its events, and reads the
 * outcome from the carts' bodies and controllers.
 */
#pragma once

#include <string>

#include "camera/multiple_target_camera.h"
#include "economy/upgrade_manager.h"
#include "fight/enemy_controller.h"
#include "fight/player_controller.h"
#include "fight/rider.h"
#include "game/ab_test_manager.h"
#include "game/game_layers.h"
#include "levels/level_manager.h"
#include "vehicle/weapon.h"
#include "vehicle_fixture.h"

namespace ink::test {

/// A controller, a level manager with no content and two small carts built by hand, each a
/// seat with a rider, two wheels and a lance: the player's on the left, the opponent's at x 6.
/// Bodies float (no gravity) and are not joined, so each force shows in its own body's velocity.
class FightRig {
 public:
  explicit FightRig(bool withCohorts = false) {
    Scene& s = v.scene();
    if (withCohorts) s.createObject("ABTestManager").addComponent<ABTestManager>();
    s.createObject("GameController").addComponent<GameController>();
    lm = &s.createObject("LevelManager").addComponent<LevelManager>();
    um = &s.createObject("UpgradeManager").addComponent<UpgradeManager>();
    camera = &s.createObject("MultipleTargetCamera").addComponent<MultipleTargetCamera>();
    player = &makeCart("Player", -2, GameLayers::PlayerLayer, GameLayers::PlayerLayer,
                       GameLayers::PlayerWeaponLayer, false);
    enemy = &makeCart("Enemy", 6, GameLayers::EnemyLayer, GameLayers::EnemyWeaponLayer,
                      GameLayers::EnemyWeaponLayer, true);
    player->gameObject().addComponent<PlayerController>();
    enemy->gameObject().addComponent<EnemyController>();
    lm->player = player;
    lm->enemy = enemy;
    // The first frame runs before the state is set, so nothing that start-up does in that frame
    // can overwrite play.
    v.frames(1);
    gc().State = GameController::States::play;
  }

  GameController& gc() { return *GameController::inst; }
  Engine& engine() { return v.engine(); }
  PlayerController& pc() { return *player->gameObject().getComponent<PlayerController>(); }
  EnemyController& ec() { return *enemy->gameObject().getComponent<EnemyController>(); }
  static Rider& rider(Cart& c) { return *c.seat->gameObject().getComponent<Rider>(); }
  static Vec2 velocity(const Piece& p) { return p.rb->velocity(); }

  void press(float x) {
    engine().input().pushPointerDown({x, 900});
    v.frames(1);
  }
  void move(float x) {
    engine().input().pushPointerMove({x, 900});
    v.frames(1);
  }
  /// Presses at x, turns with a one-pixel move and travels dx further, over three frames.
  void swipe(float x, float dx) {
    press(x);
    // The one-pixel turn fixes the direction before the long move. swipe(500, -200) presses at
    // 500, moves to 499 and ends at 299, so the whole travel is one pixel more than dx. The
    // pointer stays down until release() is called.
    const float turn = x + (dx < 0 ? -1.0f : 1.0f);
    move(turn);
    move(turn + dx);
  }
  void release() {
    engine().input().pushPointerUp();
    v.frames(1);
  }

  VehicleWorld v;
  // These point at objects owned by the scene inside v and own nothing themselves, so they are
  // good only while those objects exist.
  LevelManager* lm = nullptr;
  UpgradeManager* um = nullptr;
  MultipleTargetCamera* camera = nullptr;
  Cart* player = nullptr;
  Cart* enemy = nullptr;

 private:
  Piece& floating(const std::string& name, Vec3 at, GameObject& parent, int layer) {
    Piece& p = v.piece(name, at, &parent);
    p.gameObject().setLayer(layer);
    Rigidbody2D& rb = *p.gameObject().getComponent<Rigidbody2D>();
    // A kinematic body would not answer to forces, and gravity would add a speed of its own to the
    // one a test measures.
    rb.setKinematic(false);
    rb.setGravityScale(0);
    return p;
  }

  // Places the parts around x: for the player at -2 the wheels stand at -3.5 and -0.5, for the
  // enemy at 6 they stand at 4.5 and 7.5. Back means the smaller x on both carts, so the enemy's
  // back wheel is the one nearer the player.
  Cart& makeCart(const std::string& name, float x, int body, int wheelLayer, int weaponLayer,
                 bool isEnemy) {
    GameObject& root = v.cartObject(name);
    Cart& c = VehicleWorld::cartOf(root);
    Piece& seat = floating("Seat", {x, 3, 0}, root, body);
    seat.gameObject().addComponent<Rider>().isEnemy = isEnemy;
    Piece& back = floating("WheelBack", {x - 1.5f, 0, 0}, root, wheelLayer);
    Piece& front = floating("WheelFront", {x + 1.5f, 0, 0}, root, wheelLayer);
    Piece& lance = floating("Lance", {x + (isEnemy ? -1.5f : 1.5f), 4.5f, 0}, root, weaponLayer);
    Weapon& weapon = lance.gameObject().addComponent<Weapon>();
    GameObject& tip = v.scene().createObject("tip", &lance.transform());
    // The tip lies one unit beyond the lance towards the other cart: at 0.5 for the player and 3.5
    // for the enemy, which leaves a gap of 3 between the two points.
    tip.transform().setPosition(lance.transform().position() + Vec3(isEnemy ? -1 : 1, 0, 0));
    weapon.stickPoint = &tip;
    c.seat = &seat;
    c.wheels = {&back, &front};
    c.weapons = {&lance};
    c.backWheel = &back;
    c.frontWheel = &front;
    return c;
  }
};

}  // namespace ink::test
