/*
 * Tests the conversion of a player cart into an opponent, and the swap of one cart for another
 * while game time stands still. buildCart assembles a cart under a root object, and each test
 * stores it in drawSystem->cart before calling the game controller, which works through that
 * reference. A frame runs before the checks on removed objects. The swap has a fixed order:
 * BeforePutPrefab, a frame, then AfterPutPrefab.
 */
#include <gtest/gtest.h>

#include "camera/camera_point.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/mesh_renderer.h"
#include "fight/enemy_controller.h"
#include "fight/player_controller.h"
#include "fight/rider.h"
#include "game/game_layers.h"
#include "game_fixture.h"
#include "levels/level_manager.h"
#include "vehicle/cart.h"
#include "vehicle/draw.h"

namespace ink {
namespace {

// A small player-style cart: a body piece, a seat with its two cubes, a wheel, a lance.
Cart& buildCart(Scene& s) {
  GameObject& root = s.createObject("PlayerCart");
  Cart& cart = root.addComponent<Cart>();
  root.addComponent<PlayerController>();
  auto piece = [&](const char* name) -> Piece& {
    GameObject& go = s.createObject(name, &root.transform());
    go.addComponent<Rigidbody2D>();
    go.addComponent<MeshRenderer>();
    return go.addComponent<Piece>();
  };
  Piece& body = piece("Body");
  Piece& seat = piece("Seat");
  seat.gameObject().addComponent<Rider>();
  // These names and their nesting are looked up later as paths, such as "GameObject/Cube (1)"
  // under the seat, so renaming a node here breaks the material checks.
  GameObject& figure = s.createObject("GameObject", &seat.transform());
  s.createObject("Cube", &figure.transform()).addComponent<MeshRenderer>();
  s.createObject("Cube (1)", &figure.transform()).addComponent<MeshRenderer>();
  Piece& wheel = piece("Wheel");
  GameObject& w2 = s.createObject("wheel2", &wheel.transform());
  s.createObject("Cylinder.001", &w2.transform()).addComponent<MeshRenderer>();
  Piece& lance = piece("Lance");
  cart.pieces = {&body};
  cart.seat = &seat;
  cart.wheels = {&wheel};
  // The null entry makes the conversion cope with an empty weapon slot beside a filled one.
  cart.weapons = {&lance, nullptr};
  return cart;
}

TEST(CartAuthoring, PostprocessTurnsTheCartIntoAnOpponent) {
  test::GameWorld w;
  GameController& gc = w.startGame();
  Cart& cart = buildCart(w->activeScene());
  gc.drawSystem->cart = &cart;
  auto material = std::make_shared<Material>(Material{{1, 0, 0, 1}});
  // Must be set before the conversion. The checks compare shared pointers, so a renderer holding
  // an equal copy of the material would fail.
  gc.levelManager->enemyMaterial = material;
  gc.PostprocessPrefab();
  w.frames(1);

  GameObject& root = cart.gameObject();
  EXPECT_EQ(root.transform().localScale(), Vec3(-1, 1, 1));
  EXPECT_EQ(root.find("Body")->layer(), GameLayers::EnemyLayer);
  EXPECT_EQ(root.find("Body")->getComponent<MeshRenderer>()->sharedMaterial(), material);
  GameObject& seat = *root.find("Seat");
  EXPECT_TRUE(seat.getComponent<Rigidbody2D>()->isKinematic());
  EXPECT_TRUE(seat.getComponent<Rider>()->isEnemy);
  EXPECT_EQ(seat.tag(), "Player");
  EXPECT_EQ(seat.find("GameObject/Cube (1)")->getComponent<MeshRenderer>()->sharedMaterial(),
            material);
  GameObject& wheel = *root.find("Wheel");
  EXPECT_EQ(wheel.layer(), GameLayers::EnemyWeaponLayer);
  EXPECT_EQ(wheel.find("wheel2/Cylinder.001")->getComponent<MeshRenderer>()->sharedMaterial(),
            material);
  GameObject& lance = *root.find("Lance");
  EXPECT_EQ(lance.layer(), GameLayers::EnemyWeaponLayer);
  EXPECT_EQ(lance.tag(), "PlayerSpear");
  EXPECT_TRUE(lance.getComponent<Rigidbody2D>()->isKinematic());
  EXPECT_NE(root.getComponent<EnemyController>(), nullptr);
  EXPECT_EQ(root.getComponent<PlayerController>(), nullptr);
}

TEST(CartAuthoring, PuttingACartInPlaceHoldsTimeMeanwhile) {
  test::GameWorld w;
  GameController& gc = w.startGame();
  Cart& old = buildCart(w->activeScene());
  gc.drawSystem->cart = &old;
  // Taken while the cart still exists, so that its turning false after the frame shows the object
  // is gone.
  const Ref<Cart> oldRef(&old);
  gc.BeforePutPrefab();
  EXPECT_EQ(w->time().timeScale(), 0);
  w.frames(1);
  EXPECT_FALSE(oldRef);
  Cart& fresh = buildCart(w->activeScene());
  gc.drawSystem->cart = &fresh;
  gc.AfterPutPrefab();
  EXPECT_EQ(w->time().timeScale(), 1);
  EXPECT_EQ(fresh.transform().position(), Vec3(-2, 0, 0));
  EXPECT_EQ(gc.levelManager->player.get(), &fresh);
  EXPECT_EQ(w->activeScene().findObjectOfType<CameraPoint>()->player.get(), &fresh);
}

TEST(CartAuthoring, TimeResumesEvenWhenNoCartWasPutInPlace) {
  test::GameWorld w;
  GameController& gc = w.startGame();
  gc.drawSystem->cart = &buildCart(w->activeScene());
  gc.BeforePutPrefab();
  w.frames(1);
  // Confirms the case under test: the old cart is gone and nothing replaced it, so AfterPutPrefab
  // meets an empty reference.
  ASSERT_FALSE(gc.drawSystem->cart);
  gc.AfterPutPrefab();
  EXPECT_EQ(w->time().timeScale(), 1);
  // A time scale of 1 does not prove that the clock runs, so game time must also grow over ten
  // frames.
  const double before = w->time().time();
  w.frames(10);
  EXPECT_GT(w->time().time(), before);
}

}  // namespace
}  // namespace ink
