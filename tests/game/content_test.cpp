/*
 * Checks the game's shipped templates, name list and generated files against the rules that fights
 * depend on. Most tests load a template through the engine's resources, inspect it as data, then
 * place a live copy to measure its fixtures in the physics world. floorOf supplies the floor
 * extents that problemsAtRest compares a placed cart with, and checkOpponent joins these checks
 * for ordinary opponents, openers and bosses. Copies are destroyed and a frame is run before the
 * next one is placed. The last tests run the generator tools in a temporary directory and compare
 * their output byte for byte with the committed content.
 */
#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <sys/wait.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/resources.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "fight/enemy_controller.h"
#include "fight/player_controller.h"
#include "fight/rider.h"
#include "fight/spear_hit.h"
#include "game/game_layers.h"
#include "levels/boss.h"
#include "levels/level_manager.h"
#include "support/temp_dir.h"
#include "vehicle/weapon.h"
#include "vehicle_fixture.h"

namespace ink {
namespace {

using test::VehicleWorld;

const char* const kOrdinaryArenas[] = {"Prefabs/Arenas/Arena_Meadow", "Prefabs/Arenas/Arena_Dunes",
                                       "Prefabs/Arenas/Arena_Frost"};
const char* const kBossArenas[] = {"Prefabs/Arenas/BossArena_Forge",
                                   "Prefabs/Arenas/BossArena_Storm"};

// A floor's left and right ends and the height of its upper surface, as floorOf works them out.
struct Span {
  float left, right, top;
};

// Reads the floor from the arena template without placing it. A box of size 20 by 1 centred at (0,
// -0.5) gives left -10, right 10 and top 0. The position is local, so the numbers fit the scene
// only for an arena placed at the origin, as forEachArena does.
Span floorOf(VehicleWorld& v, const char* path) {
  const GameObject& arena = v.engine().resources().requireTemplate(path);
  const GameObject* floor = arena.find("Floor");
  EXPECT_NE(floor, nullptr) << path;
  // ASSERT macros need a function returning void, so a missing floor is recorded by EXPECT and an
  // all-zero span goes back to the caller.
  if (!floor) return {};
  EXPECT_EQ(floor->tag(), "Ground") << path;
  EXPECT_EQ(floor->layer(), GameLayers::Ground) << path;
  const auto* box = floor->getComponent<BoxCollider2D>();
  const Vec3 p = floor->transform().localPosition();
  return {p.x - box->size().x / 2, p.x + box->size().x / 2, p.y + box->size().y / 2};
}

/// What is wrong with a cart copied into the scene at its start position, or "".
std::string problemsAtRest(VehicleWorld& v, GameObject& copy, const std::vector<Span>& floors) {
  // Carries the copy's current position and scale over to the physics bodies; the fixture boxes
  // and body transforms read below would otherwise not reflect where the caller just put it.
  v.engine().system<PhysicsWorld2D>().syncTransforms();
  std::vector<const Collider2D*> colliders;
  for (const Collider2D* c : copy.getComponentsInChildren<Collider2D>())
    colliders.push_back(c);
  std::string out;
  // Starts inside out, so the first Combine replaces both corners with real values.
  b2AABB all{{1e9f, 1e9f}, {-1e9f, -1e9f}};
  for (const Collider2D* c : colliders)
    for (const b2Fixture* f : c->fixtures()) {
      all.Combine(f->GetAABB(0));
    }
  for (const Span& s : floors) {
    // Allows a sink of 0.02 into the floor: with the top at 0, a lowest point of -0.01 passes and
    // -0.03 is reported. The cart has to fit every floor in the list, so the shortest one decides.
    if (all.lowerBound.y < s.top - 0.02f)
      out += "below the floor (" + std::to_string(all.lowerBound.y) + "); ";
    if (all.lowerBound.x < s.left || all.upperBound.x > s.right) out += "off the floor; ";
  }
  // Starting j after i tests each pair of colliders once. Shapes on the same body are skipped,
  // because they never collide with each other and may overlap freely; two different bodies that
  // overlap at the start would be pushed apart by the solver.
  for (size_t i = 0; i < colliders.size(); ++i)
    for (size_t j = i + 1; j < colliders.size(); ++j)
      for (const b2Fixture* a : colliders[i]->fixtures())
        for (const b2Fixture* b : colliders[j]->fixtures())
          if (a->GetBody() != b->GetBody() &&
              b2TestOverlap(a->GetShape(), 0, b->GetShape(), 0, a->GetBody()->GetTransform(),
                            b->GetBody()->GetTransform()))
            out += colliders[i]->gameObject().name + " overlaps " +
                   colliders[j]->gameObject().name + "; ";
  return out;
}

/// Every piece reaches the seat through joints (either way round).
std::string unattached(const GameObject& root, const Cart& cart) {
  std::map<const GameObject*, std::set<const GameObject*>> links;
  for (const FixedJoint2D* j : root.getComponentsInChildren<FixedJoint2D>(true)) {
    if (!j->connectedBody()) return j->gameObject().name + " has a joint to nothing";
    // Stored in both directions, so the walk crosses a joint whichever of the two objects holds
    // it.
    links[&j->gameObject()].insert(&j->connectedBody()->gameObject());
    links[&j->connectedBody()->gameObject()].insert(&j->gameObject());
  }
  std::set<const GameObject*> seen{&cart.seat->gameObject()};
  std::vector<const GameObject*> todo{&cart.seat->gameObject()};
  while (!todo.empty()) {
    const GameObject* o = todo.back();
    todo.pop_back();
    // Only a newly seen object is queued, which ends the walk even when joints form a loop.
    // Looking up an object without joints adds an empty set, which is harmless here.
    for (const GameObject* n : links[o])
      if (seen.insert(n).second) todo.push_back(n);
  }
  std::string out;
  for (const Piece* p : root.getComponentsInChildren<Piece>(true))
    if (!seen.count(&p->gameObject())) out += p->gameObject().name + " ";
  return out;
}

// A failed ASSERT leaves only this function, not the test that called it, so the caller's loop
// carries on with the next template. The trace puts the template's path into each failure message.
void checkOpponent(VehicleWorld& v, const std::string& path, const std::vector<Span>& floors) {
  SCOPED_TRACE(path);
  const GameObject& t = v.engine().resources().requireTemplate(path);
  const Cart* cart = t.getComponent<Cart>();
  ASSERT_NE(cart, nullptr);
  EXPECT_NE(t.getComponent<EnemyController>(), nullptr);
  EXPECT_EQ(t.getComponent<PlayerController>(), nullptr);
  ASSERT_TRUE(cart->seat);
  const Rider* rider = cart->seat->gameObject().getComponent<Rider>();
  ASSERT_NE(rider, nullptr);
  EXPECT_TRUE(rider->isEnemy);
  EXPECT_EQ(cart->seat->gameObject().tag(), "Player");
  EXPECT_EQ(cart->seat->gameObject().layer(), GameLayers::EnemyLayer);
  // The rider is what the player's lance aims at, and shows speared when a spear comes through.
  const GameObject* aim = cart->seat->gameObject().find("EnemyPoint");
  ASSERT_NE(aim, nullptr);
  EXPECT_EQ(aim->tag(), GameTags::EnemyPoint);
  EXPECT_EQ(aim->layer(), GameLayers::EnemyLayer);
  ASSERT_NE(aim->getComponent<BoxCollider2D>(), nullptr);
  EXPECT_FALSE(aim->getComponent<BoxCollider2D>()->isTrigger());
  const BloodScript* blood = cart->seat->gameObject().getComponentInChildren<BloodScript>(true);
  ASSERT_NE(blood, nullptr);
  EXPECT_TRUE(blood->victimSeated && blood->victimSpeared && blood->blood);
  // The speared figure has to start hidden, or the rider would look hit before the fight begins.
  EXPECT_FALSE(blood->victimSpeared->activeSelf());
  EXPECT_GE(cart->wheels.size(), 2u);
  for (const Ref<Piece>& w : cart->wheels) {
    ASSERT_TRUE(w);
    const FixedJoint2D* j = w->gameObject().getComponent<FixedJoint2D>();
    EXPECT_TRUE(j && j->connectedBody()) << w->gameObject().name << " has a joint of its own";
    EXPECT_EQ(w->gameObject().layer(), GameLayers::EnemyWeaponLayer);
  }
  ASSERT_FALSE(cart->weapons.empty());
  for (const Ref<Piece>& w : cart->weapons) {
    ASSERT_TRUE(w);
    EXPECT_NE(w->gameObject().getComponent<Weapon>(), nullptr);
    EXPECT_EQ(w->gameObject().layer(), GameLayers::EnemyWeaponLayer);
    EXPECT_EQ(w->gameObject().tag(), "PlayerSpear");
  }
  for (const Ref<Piece>& p : cart->pieces)
    EXPECT_EQ(p->gameObject().layer(), GameLayers::EnemyLayer) << p->gameObject().name;
  EXPECT_EQ(unattached(t, *cart), "");
  // Kinematic bodies ignore gravity and contact forces, so a cart just placed stays where it was
  // put until something changes its bodies.
  for (const Rigidbody2D* rb : t.getComponentsInChildren<Rigidbody2D>(true))
    EXPECT_TRUE(rb->isKinematic()) << rb->gameObject().name;

  GameObject& copy = v.scene().instantiate(t, LevelManager::kEnemyStart, kQuatIdentity);
  // Mirrors the cart about its own origin so it faces the other way: a part at local x 1.5 ends up
  // 1.5 to the left of the start position. It has to happen before problemsAtRest, which measures
  // the cart as it stands at that moment.
  copy.transform().setLocalScale({-1, 1, 1});
  EXPECT_EQ(problemsAtRest(v, copy, floors), "");
  v.engine().destroy(copy);
  v.frames(1);
}

TEST(Content, EveryOpponentTemplateIsWellFormedAndGrowsStronger) {
  VehicleWorld v;
  std::vector<Span> floors;
  for (const char* a : kOrdinaryArenas)
    floors.push_back(floorOf(v, a));
  // Starting from zero also demands positive values from template 0. The comparison is strict, so
  // two neighbouring templates with equal hp or equal damage fail.
  float lastHp = 0, lastDamage = 0;
  for (int n = 0; n < LevelManager::kEnemyTemplates; ++n) {
    const std::string path = LevelManager::kEnemyTemplatePrefix + std::to_string(n);
    checkOpponent(v, path, floors);
    const Cart* cart = v.engine().resources().requireTemplate(path).getComponent<Cart>();
    ASSERT_FALSE(cart->pieces.empty());
    // The first piece stands for the whole cart in the strength comparison, so the order of the
    // pieces in a template matters.
    const Piece& deck = *cart->pieces[0];
    EXPECT_GT(deck.hp, lastHp) << path;
    EXPECT_GT(deck.damage, lastDamage) << path;
    lastHp = deck.hp;
    lastDamage = deck.damage;
  }
}

TEST(Content, OpenersAndBossesAreOpponentsTooAndBossesKnowTheirArena) {
  VehicleWorld v;
  std::vector<Span> ordinary, boss;
  for (const char* a : kOrdinaryArenas)
    ordinary.push_back(floorOf(v, a));
  // Bosses are measured against the boss arenas alone, openers against the ordinary ones, so a
  // boss may be too large for an ordinary floor.
  for (const char* a : kBossArenas)
    boss.push_back(floorOf(v, a));
  for (int i = 0; i < 5; ++i)
    checkOpponent(v, "Prefabs/Scripted/Opener_" + std::to_string(i), ordinary);
  for (int i = 0; i < 3; ++i) {
    const std::string path = "Prefabs/Bosses/Boss_" + std::to_string(i);
    checkOpponent(v, path, boss);
    const GameObject& t = v.engine().resources().requireTemplate(path);
    EXPECT_TRUE(t.getComponent<Cart>()->isBoss);
    const Boss* b = t.getComponent<Boss>();
    ASSERT_NE(b, nullptr);
    // Two ids are allowed, 0 and 1, as many as there are boss arenas; a third arena needs this
    // bound and the arena list raised together.
    EXPECT_GE(b->arenaID, 0);
    EXPECT_LT(b->arenaID, 2);
  }
}

TEST(Content, BlueprintsHaveSeatWheelsAndLanceAndNoBody) {
  VehicleWorld v;
  std::vector<Span> floors;
  for (const char* a : kOrdinaryArenas)
    floors.push_back(floorOf(v, a));
  for (const char* name : {"Jouster", "Highrider", "Lowslung"}) {
    const std::string path = std::string("Prefabs/Blueprints/PlayerCart_") + name;
    SCOPED_TRACE(path);
    const GameObject& t = v.engine().resources().requireTemplate(path);
    const Cart* cart = t.getComponent<Cart>();
    ASSERT_NE(cart, nullptr);
    ASSERT_TRUE(cart->seat);
    EXPECT_FALSE(cart->seat->gameObject().getComponent<Rider>()->isEnemy);
    EXPECT_NE(cart->seat->gameObject().find("outline/checkmark"), nullptr);
    EXPECT_EQ(cart->wheels.size(), 2u);
    // Fatal, because the lines below index the first weapon.
    ASSERT_EQ(cart->weapons.size(), 1u);
    EXPECT_EQ(cart->weapons[0]->gameObject().layer(), GameLayers::PlayerWeaponLayer);
    EXPECT_EQ(cart->weapons[0]->gameObject().tag(), "PlayerSpear");
    const SpearHit* spark = cart->weapons[0]->gameObject().getComponent<SpearHit>();
    ASSERT_NE(spark, nullptr) << "the lance sparks on an opponent's rider";
    EXPECT_TRUE(spark->hit);
    EXPECT_TRUE(cart->pieces.empty()) << "the body is what the player draws";
    ASSERT_FALSE(cart->pieceReferences.empty());
    ASSERT_TRUE(cart->pieceReferences[0]);
    EXPECT_EQ(cart->pieceReferences[0]->gameObject().layer(), GameLayers::PlayerLayer);
    EXPECT_NE(t.getComponent<PlayerController>(), nullptr);
    // Placed at the player's start and left unmirrored, unlike the opponents, but held to the same
    // floor and overlap rules.
    GameObject& copy = v.scene().instantiate(t, LevelManager::kPlayerStart, kQuatIdentity);
    EXPECT_EQ(problemsAtRest(v, copy, floors), "");
  }
}

/// How hard, newtons, a cart's sliding wheels hold it on the floor: Box2D mixes the two
/// frictions as the root of their product, and the grip is on the cart's whole weight, drawn
/// pieces (extraMass, kg) included.
float gripOf(const GameObject& cart, float floorFriction, float extraMass = 0) {
  float mass = extraMass, tyre = 0;
  for (const Rigidbody2D* rb : cart.getComponentsInChildren<Rigidbody2D>(true))
    mass += rb->mass();
  // The highest friction among the circle colliders is taken for the whole weight, which gives an
  // upper estimate when wheels differ. A cart without circle colliders gets a grip of zero.
  for (const CircleCollider2D* c : cart.getComponentsInChildren<CircleCollider2D>(true))
    tyre = std::max(tyre, c->friction());
  return std::sqrt(tyre * floorFriction) * mass * 9.81f;
}

// Two rigid carts pressed nose to nose stand still while their pushes differ by less than both
// grips together, and nothing else moves them: damage comes only when a contact begins. With
// grips of 20 to 30 N against the player's full push of 30, one fight in ten or thirty was
// still a stand-off after two minutes. The heaviest drawing against the heaviest opponent may
// hold a stand-off only within a third of the player's push.
TEST(Content, CartsPressedNoseToNoseHoldEachOtherOnlyWithinAThirdOfAFullPush) {
  VehicleWorld v;
  const GameObject& meadow = v.engine().resources().requireTemplate(kOrdinaryArenas[0]);
  const float floorFriction = meadow.find("Floor")->getComponent<BoxCollider2D>()->friction();
  const GameObject& piece = v.engine().resources().requireTemplate("Prefabs/Pieces/DrawnPiece");
  const float inkMass = 40 * piece.getComponent<Rigidbody2D>()->mass();  // more than a full pot
  float player = 0, push = 0;
  for (const char* name : {"Jouster", "Highrider", "Lowslung"}) {
    const GameObject& t = v.engine().resources().requireTemplate(
        std::string("Prefabs/Blueprints/PlayerCart_") + name);
    // The drawn body is missing from a blueprint, so its mass is added by hand, and the strongest
    // grip of the three counts.
    player = std::max(player, gripOf(t, floorFriction, inkMass));
    const Cart* cart = t.getComponent<Cart>();
    // Thrust is counted once per wheel: 15 N on each of two wheels makes a push of 30 N.
    push = cart->thrust * static_cast<float>(cart->wheels.size());
  }
  std::vector<std::string> paths;
  for (int n = 0; n < LevelManager::kEnemyTemplates; ++n)
    paths.push_back(LevelManager::kEnemyTemplatePrefix + std::to_string(n));
  for (int i = 0; i < 3; ++i)
    paths.push_back("Prefabs/Bosses/Boss_" + std::to_string(i));
  float opponent = 0;
  std::string heaviest;
  for (const std::string& path : paths) {
    const float g = gripOf(v.engine().resources().requireTemplate(path), floorFriction);
    if (g > opponent) opponent = g, heaviest = path;
  }
  // With a push of 30 N the two grips together must stay under 10 N: 4 and 5 pass, 5 and 5 do not.
  EXPECT_LT(player + opponent, push / 3)
      << "the player's grip " << player << " N and " << heaviest << "'s " << opponent << " N";
}

// A lance that ends over its own cart's front never meets a rider: such carts met nose to nose
// and stood there. Every ordinary opponent's lance reaches a unit past the rest of its cart.
TEST(Content, EveryOpponentLanceReachesPastItsOwnCart) {
  VehicleWorld v;
  PhysicsWorld2D& world = v.engine().system<PhysicsWorld2D>();
  // Failures are gathered over all the templates, so a single run names each lance that is too
  // short and by how much.
  std::string short_;
  for (int n = 0; n < LevelManager::kEnemyTemplates; ++n) {
    const std::string path = LevelManager::kEnemyTemplatePrefix + std::to_string(n);
    // The copy is not mirrored here, so the cart points towards positive x and the largest x of a
    // box is its front edge.
    GameObject& copy = v.scene().instantiate(v.engine().resources().requireTemplate(path),
                                             LevelManager::kEnemyStart, kQuatIdentity);
    world.syncTransforms();
    const GameObject& lance = VehicleWorld::cartOf(copy).weapons[0]->gameObject();
    // Both edges start far to the left. A lance without fixtures therefore keeps a tip of -1e9 and
    // is reported rather than passed over.
    float front = -1e9f, tip = -1e9f;
    for (const Collider2D* c : copy.getComponentsInChildren<Collider2D>())
      for (const b2Fixture* f : c->fixtures()) {
        // Binds to one of the two running maxima. Only colliders on the lance object itself count
        // as the tip; those on other objects, its children included, count as the rest of the
        // cart. A tip at 3.4 and a front at 2.1 give a reach of 1.3, which passes, while a tip at
        // 2.9 gives 0.8 and is listed.
        float& edge = &c->gameObject() == &lance ? tip : front;
        edge = std::max(edge, f->GetAABB(0).upperBound.x);
      }
    if (tip - front < 1) short_ += "\n  " + path + ": " + std::to_string(tip - front);
    v.engine().destroy(copy);
    v.frames(1);
  }
  EXPECT_EQ(short_, "") << "lances reaching less than a unit past their cart";
}

// Runs fn on a live copy of each arena, with its floor's span, and removes the copy after.
template <class Fn>
void forEachArena(VehicleWorld& v, Fn&& fn) {
  for (const char* const* list : {kOrdinaryArenas, kBossArenas}) {
    // The arrays have decayed to pointers in this loop, so their lengths are given by hand and
    // must be changed along with the lists above.
    const size_t count = list == kOrdinaryArenas ? 3 : 2;
    for (size_t i = 0; i < count; ++i) {
      SCOPED_TRACE(list[i]);
      const Span floor = floorOf(v, list[i]);
      const GameObject& arena = v.engine().resources().requireTemplate(list[i]);
      EXPECT_FALSE(arena.activeSelf()) << "arenas wait hidden until chosen";
      GameObject& copy = v.scene().instantiate(arena, Vec3(0), kQuatIdentity);
      // The copy comes from a hidden template, so it is switched on before fn looks at it.
      copy.setActive(true);
      fn(floor, copy);
      // The old arena must be gone before the next is placed, or its floor could answer the point
      // queries meant for the next one.
      v.engine().destroy(copy);
      v.frames(1);
    }
  }
}

TEST(Content, ArenaFloorsEndSoThatCartsCanFallOut) {
  VehicleWorld v;
  forEachArena(v, [&](const Span& floor, GameObject&) {
    EXPECT_NEAR(floor.top, 0, 0.05f);
    // Nothing solid beyond the floor's ends: a cart driven off them falls past -5.
    PhysicsWorld2D& world = v.engine().system<PhysicsWorld2D>();
    // Probes two columns half a unit outside the floor, from y = 1 down to -5.75, which is past
    // the -5 a falling cart has to reach.
    for (float x : {floor.left - 0.5f, floor.right + 0.5f})
      for (float y = 1; y > -6; y -= 0.25f)
        EXPECT_EQ(world.overlapPoint({x, y}), nullptr) << x << ", " << y;
    // The counterpart to the empty probes: a point inside the floor must be found, or a query that
    // never hit anything would pass this test.
    EXPECT_NE(world.overlapPoint({(floor.left + floor.right) / 2, -0.5f}), nullptr);
  });
}

// The backdrop is pictures only: nothing in it collides or sits on a game layer (the sky, sun,
// clouds and hills sit on their own layer, which no collider uses), so it cannot change a fight.
// Under the floor its soil reaches far below every view and beyond the floor's ends the pits do,
// with no gap a camera could see the empty sky through.
TEST(Content, ArenaSceneryNeverCollidesAndFillsBelowTheFloor) {
  VehicleWorld v;
  forEachArena(v, [&](const Span& floor, GameObject& copy) {
    GameObject* scenery = copy.find("Scenery");
    ASSERT_NE(scenery, nullptr);
    EXPECT_TRUE(scenery->getComponentsInChildren<Collider2D>(true).empty());
    EXPECT_TRUE(scenery->getComponentsInChildren<Rigidbody2D>(true).empty());
    struct Box {
      float x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    for (SpriteRenderer* s : scenery->getComponentsInChildren<SpriteRenderer>(true)) {
      const int layer = s->gameObject().layer();
      EXPECT_TRUE(layer == 0 || layer == GameLayers::Backdrop)
          << s->gameObject().name << " on a game layer";
      // Inside the lambda a failed ASSERT returns to forEachArena, which still removes the copy
      // and goes on to the next arena.
      ASSERT_TRUE(s->sprite()) << s->gameObject().name << ": " << s->spritePath();
      const Vec3 at = s->transform().position();
      // Half the drawn size after scaling, taken around the object's position: a 4 by 2 sprite at
      // scale 0.5 reaches 1 sideways and 0.5 up and down.
      const Vec2 half = s->size() * Vec2(s->transform().lossyScale()) * 0.5f;
      boxes.push_back({at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y});
    }
    // Edges count as covered, so pictures that just touch leave no gap between them. The list is
    // searched in full for each point that no box covers.
    auto covered = [&](float x, float y) {
      for (const Box& b : boxes)
        if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) return true;
      return false;
    };
    // Samples rows half a unit apart, from -0.5 down to -139.5. The points start 0.05 in from the
    // floor's left end to stay clear of rounding at the edge.
    for (float y = -0.5f; y > -140; y -= 0.5f) {
      for (float x = floor.left + 0.05f; x < floor.right; x += 0.5f)
        ASSERT_TRUE(covered(x, y)) << "below the floor at " << x << ", " << y;
      // The row is part of the loop condition, so the pits are checked only from y = -2.5
      // downwards; above that, open sky beside the floor is allowed. Each side is followed for
      // almost 40 units.
      for (float d = 0.05f; d < 40 && y < -2; d += 0.5f) {
        ASSERT_TRUE(covered(floor.left - d, y)) << "in the left pit at " << y;
        ASSERT_TRUE(covered(floor.right + d, y)) << "in the right pit at " << y;
      }
    }
  });
}

TEST(Content, NamesListOrdinaryNamesThenOneBossNameEach) {
  VehicleWorld v;
  std::vector<std::string> names, bosses;
  // The 3 is the number of boss names to split off, matching the templates Boss_0 to Boss_2.
  LevelManager::splitNames(v.engine().resources().requireText("names"), 3, names, bosses);
  EXPECT_GE(names.size(), 150u);
  ASSERT_EQ(bosses.size(), 3u);
  for (const std::string& b : bosses)
    EXPECT_FALSE(b.empty()) << "no empty line takes a boss's place";
  // A set drops repeats, so equal sizes mean that no ordinary name occurs twice.
  const std::set<std::string> distinct(names.begin(), names.end());
  EXPECT_EQ(distinct.size(), names.size());
  EXPECT_EQ(distinct.count(""), 0u);
}

#ifdef INKCART_CONTENT_TOOL
// Reads in binary mode, so line endings are compared as they are. A file that cannot be opened
// yields an empty string, which makes a missing committed file differ from generated output that
// has content.
std::string bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The files a generator run writes under out, by path below it, each compared with the
// committed file of content/ at `committed` plus that path.
void expectCommitted(const std::string& tool, const std::string& args,
                     const std::filesystem::path& out, const std::filesystem::path& committed,
                     int atLeast) {
  const std::string cmd = tool + " " + args + " > /dev/null";
  const int status = std::system(cmd.c_str());
  // The value from std::system is a wait status, so a normal exit has to be confirmed before
  // WEXITSTATUS means anything. A tool ended by a signal fails here.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  int files = 0;
  // Walks the generator's output and not the committed tree, so committed files that the tool does
  // not write are left out of the comparison.
  for (const auto& e : std::filesystem::recursive_directory_iterator(out)) {
    if (!e.is_regular_file()) continue;
    const auto rel = std::filesystem::relative(e.path(), out);
    ++files;
    // Compared as a plain truth value to keep the contents of both files out of the failure
    // message.
    EXPECT_TRUE(bytes(e.path()) == bytes(committed / rel))
        << rel << " differs from the generator's";
  }
  // Without a minimum, a tool that exits with 0 but writes nothing would pass.
  EXPECT_GE(files, atLeast);
}

// Hand edits of generated files, or a generator changed without writing its output again,
// show up here.
TEST(Content, CommittedFilesAreWhatTheGeneratorWrites) {
  test::TempDir dir;
  const std::filesystem::path committed = std::filesystem::path(INK_SOURCE_DIR) / "content";
  // At least one file for each enemy template and one more must appear.
  expectCommitted(INKCART_CONTENT_TOOL, (dir.path() / "out").string(), dir.path() / "out",
                  committed, LevelManager::kEnemyTemplates + 1);
}

#ifdef INKCART_ART_TOOL
// The interface pictures and the backdrop's, the same way.
TEST(Content, CommittedPicturesAreWhatTheArtGeneratorDraws) {
  test::TempDir dir;
  const std::filesystem::path committed = std::filesystem::path(INK_SOURCE_DIR) / "content";
  // Both output directories are made before the tool runs. The two runs have separate ones, so the
  // first run's interface pictures are not counted or compared in the scenery run.
  std::filesystem::create_directories(dir.path() / "UI");
  std::filesystem::create_directories(dir.path() / "Sprites");
  expectCommitted(INKCART_ART_TOOL, (dir.path() / "UI").string(), dir.path() / "UI",
                  committed / "UI", 32);
  expectCommitted(INKCART_ART_TOOL, "--scenery " + (dir.path() / "Sprites").string(),
                  dir.path() / "Sprites", committed / "Sprites", 6);
}
#endif
#endif

}  // namespace
}  // namespace ink
