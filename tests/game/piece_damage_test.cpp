/*
 * Breaks and bruises vehicle pieces to check what a blow does: damage, protection time, effects,
 * sounds, colour, joints, layer and the coin a broken opponent piece turns into. Contacts are
 * handed straight to the receiving piece's collision callback, so speed and sides are exact and no
 * physics step has to bring the pieces together. Most contact tests build a fresh Duel per case,
 * because health, protection and playing effects would otherwise carry over from one case to the
 * next. Tests of timed results then advance the world by seconds or frames before looking again.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/render/particle_system.h"
#include "fight_fixture.h"
#include "sound/audio_manager.h"
#include "vehicle/coin.h"

namespace ink {
namespace {

/// Delivers a contact report to `receiver` from `other` at that relative speed.
void contact(Piece& receiver, Piece& other, float speed) {
  // The receiver's own collider goes in otherCollider and the piece it struck in collider. The
  // factors 0.6 and 0.8 make a vector whose length equals the speed asked for: speed 10 gives (6,
  // 8), length 10.
  Collision2D c;
  c.collider = other.gameObject().getComponent<Collider2D>();
  c.otherCollider = receiver.gameObject().getComponent<Collider2D>();
  c.relativeVelocity = {speed * 0.6f, speed * 0.8f};
  ComponentCalls::collisionEnter(receiver, c);
}

ParticleSystem& effect(test::VehicleWorld& v, Piece& on, const char* name) {
  return v.scene().createObject(name, &on.transform()).addComponent<ParticleSystem>();
}

// The template stays inactive, so a search for coins in the scene does not count it: the drop
// tests expect zero coins while it already exists. Call this before breaking a piece whose coin is
// to be checked.
void addCoinTemplate(test::FightRig& rig) {
  GameObject& coin = rig.v.scene().createObject("CoinTemplate");
  coin.addComponent<Rigidbody2D>().setGravityScale(0);
  coin.addComponent<Coin>();
  coin.setActive(false);
  rig.lm->coin = &coin;
}

// The rig has to stay the first member: members are initialised in order of declaration, and the
// pieces and effects are all created in its world. The constructor puts the two sides on different
// layers, without which no contact would do damage.
struct Duel {
  test::FightRig rig;
  Piece& hitter = rig.v.piece("Hitter", {-2, 8, 0}, &rig.player->gameObject());
  Piece& target = rig.v.piece("Target", {6, 8, 0}, &rig.enemy->gameObject());
  ParticleSystem& normal = effect(rig.v, hitter, "normal");
  ParticleSystem& strong = effect(rig.v, hitter, "strong");

  Duel() {
    hitter.gameObject().setLayer(GameLayers::PlayerLayer);
    target.gameObject().setLayer(GameLayers::EnemyLayer);
    hitter.damage = 10;
    hitter.collidePS = &normal;
    hitter.collideStrongPS = &strong;
  }
};

TEST(ContactDamage, ScalesWithRelativeSpeedAndPicksTheEffect) {
  struct Case {
    float speed, damage;
    bool normal, strong;
  };
  // The rows fit damage × speed / 25, capped at the hitter's full damage of 10: speed 10 costs 10
  // × 10 / 25 = 4, while speed 50 would give 20 and is held at 10. Speed 5 is too slow for either
  // effect, 10 plays the normal one and 22.5 the strong one alone.
  for (const Case c : {Case{5, 2, false, false}, Case{10, 4, true, false},
                       Case{22.5f, 9, false, true}, Case{50, 10, false, true}}) {
    SCOPED_TRACE(c.speed);
    Duel d;
    contact(d.hitter, d.target, c.speed);
    EXPECT_NEAR(d.target.hp, 100 - c.damage, 1e-4f);
    EXPECT_FLOAT_EQ(d.hitter.hp, 100) << "only the report's receiver deals damage";
    EXPECT_EQ(d.normal.isPlaying(), c.normal);
    EXPECT_EQ(d.strong.isPlaying(), c.strong);
  }
}

// A lance's blow that shows sparks is heard once, and so is the piece it breaks; a touch too
// slow for sparks and the knocks of other parts are not, nor a second blow while the target is
// protected or broken.
TEST(ContactDamage, LanceBlowsAndBreaksAreHeardOncePerEvent) {
  struct Case {
    bool lance;
    float speed, targetHp;
    int hits, breaks;
  };
  // Each row delivers the same blow twice with no time between, so a count of 1 means the second
  // was silent. At speed 50 the blow takes 10 from a target with 5 health, which breaks it: that
  // is heard even without a lance, but the hit sound is not.
  for (const Case c :
       {Case{true, 10, 100, 1, 0}, Case{true, 4, 100, 0, 0}, Case{false, 22.5f, 100, 0, 0},
        Case{true, 50, 5, 1, 1}, Case{false, 50, 5, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.lance << " " << c.speed << " " << c.targetHp);
    Duel d;
    AudioManager& sounds =
        d.rig.v.scene().createObject("AudioManager").addComponent<AudioManager>();
    if (c.lance) d.hitter.gameObject().addComponent<Weapon>();
    d.target.hp = c.targetHp;
    contact(d.hitter, d.target, c.speed);
    contact(d.hitter, d.target, c.speed);
    EXPECT_EQ(sounds.requests("hit"), c.hits);
    EXPECT_EQ(sounds.requests("break"), c.breaks);
  }
}

// The fight's effects, as the scene sets them up: on their own streams.
struct Effects {
  // Each pair names a GameHub member to fill, so one loop wires all three slots. Their own random
  // streams keep the bursts from using up the engine's seeded numbers, which the test of lance
  // blows compares.
  explicit Effects(test::FightRig& rig) {
    for (auto [slot, name] :
         {std::pair{&GameHub::hitEffect, "hit"}, std::pair{&GameHub::breakEffect, "break"},
          std::pair{&GameHub::coinEffect, "coin"}}) {
      ParticleSystem& ps = rig.v.scene().createObject(name).addComponent<ParticleSystem>();
      ps.setOwnRandom(true);
      ps.setGravity({0, 0, 0});
      rig.gc().*slot = &ps;
    }
  }
};

size_t live(test::FightRig& rig, Ref<ParticleSystem> GameHub::*slot) {
  return (rig.gc().*slot)->particles().size();
}

// A lance's blow that sparks shows sparks where it lands and a break shows debris where the part
// was, without a draw from the game's seeded numbers; a knock too slow to spark shows nothing.
TEST(FightEffects, LanceBlowsAndBreaksBurstWhereTheyHappen) {
  struct Case {
    float speed, targetHp;
    bool sparks, debris;
  };
  for (const Case c :
       {Case{10, 100, true, false}, Case{4, 100, false, false}, Case{50, 5, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.speed << " " << c.targetHp);
    Duel d;
    Effects fx(d.rig);
    // The lance's own sparks draw from the game's numbers; only the scene's effects are watched.
    d.hitter.collidePS = nullptr;
    d.hitter.collideStrongPS = nullptr;
    d.hitter.gameObject().addComponent<Weapon>();
    d.target.hp = c.targetHp;
    // Reseeding just before the contact lets the next line but one compare the engine's next
    // number with the first from a new Random(3). They match only if the blow drew nothing in
    // between; a single draw would shift the sequence.
    d.rig.v.engine().random().reseed(3);
    contact(d.hitter, d.target, c.speed);
    EXPECT_EQ(d.rig.v.engine().random().nextU64(), Random(3).nextU64());
    EXPECT_EQ(live(d.rig, &GameHub::hitEffect) > 0, c.sparks);
    EXPECT_EQ(live(d.rig, &GameHub::breakEffect) > 0, c.debris);
    for (auto slot : {&GameHub::hitEffect, &GameHub::breakEffect})
      for (const Particle& p : (d.rig.gc().*slot)->particles())
        EXPECT_NEAR(p.position.x, 6, 1e-4f) << "at the target, not at the emitter";
  }
}

TEST(FightEffects, ACoinTakenGlintsAtTheSeat) {
  test::FightRig rig(true);
  Effects fx(rig);
  rig.gc().loadedData.gamesWin = 9;
  addCoinTemplate(rig);
  Piece& p = rig.v.piece("P", {6, 6, 0}, &rig.enemy->gameObject());
  p.Hit(p.hp + 1);
  rig.v.w.seconds(1.1);
  ASSERT_EQ(rig.v.scene().findObjectsOfType<Coin>().size(), 1u);
  EXPECT_EQ(live(rig, &GameHub::coinEffect), 0u);
  // The coin exists 1.1 seconds after the break but nothing glints yet; the burst is looked for
  // only after the flight time and its margins have passed.
  rig.v.w.seconds(1 + Coin::kFlightSeconds + 0.1);
  EXPECT_GT(live(rig, &GameHub::coinEffect), 0u);
}

// Speed 100 would cost the full 10 health across layers, so unchanged health here comes from the
// shared layer and not from a weak blow.
TEST(ContactDamage, SameLayerNeverHurts) {
  Duel d;
  d.target.gameObject().setLayer(GameLayers::PlayerLayer);
  contact(d.hitter, d.target, 100);
  EXPECT_FLOAT_EQ(d.target.hp, 100);
}

// Protection lasts 0.2 seconds from the blow that landed. The second contact comes after 0.1 and
// is ignored; the third comes at 0.22 and lands. As only 0.12 seconds separate it from the ignored
// one, this also proves that a blocked blow does not restart the protection.
TEST(ContactDamage, AHitProtectsThePieceForAFifthOfASecond) {
  Duel d;
  contact(d.hitter, d.target, 25);
  ASSERT_FLOAT_EQ(d.target.hp, 90);
  d.rig.v.w.seconds(0.1);
  contact(d.hitter, d.target, 25);
  EXPECT_FLOAT_EQ(d.target.hp, 90) << "within the protection";
  d.rig.v.w.seconds(0.12);
  contact(d.hitter, d.target, 25);
  EXPECT_FLOAT_EQ(d.target.hp, 80);
}

// A contact from a dead piece is still processed: it costs no health, yet it starts the target's
// cooldown and plays the strong effect.
TEST(ContactDamage, ABrokenPieceStillRefreshesTheProtectionWithNoDamage) {
  Duel d;
  d.hitter.alive = false;
  d.hitter.damage = 0;
  contact(d.hitter, d.target, 25);
  EXPECT_FLOAT_EQ(d.target.hp, 100);
  EXPECT_GT(d.target.cooldown, 0);
  EXPECT_TRUE(d.strong.isPlaying());
}

TEST(Breaking, LetsGoOfTheCartOnBothSidesAndMovesToDeadParts) {
  test::FightRig rig;
  Cart& cart = *rig.enemy;
  Piece& a = rig.v.piece("A", {4, 6, 0}, &cart.gameObject());
  Piece& b = rig.v.piece("B", {5, 6, 0}, &cart.gameObject());
  Piece& c = rig.v.piece("C", {6, 6, 0}, &cart.gameObject());
  Piece& hitter = rig.v.piece("Hitter", {0, 6, 0}, &rig.player->gameObject());
  hitter.gameObject().setLayer(GameLayers::PlayerLayer);
  b.gameObject().setLayer(GameLayers::EnemyLayer);
  b.Join(a);  // b holds a
  c.Join(b);  // c holds b
  a.Join(c);  // an unrelated joint stays
  // The hitter's default damage is 1, dealt in full at speed 25, so health goes from 0.5 to -0.5.
  // It is not clamped at zero, which is why one more point later leaves -1.5.
  b.hp = 0.5f;
  b.damage = 3;
  contact(hitter, b, 25);
  EXPECT_FALSE(b.alive);
  EXPECT_FLOAT_EQ(b.damage, 0);
  EXPECT_EQ(b.gameObject().layer(), GameLayers::DeadParts);
  EXPECT_EQ(test::VehicleWorld::joints(b), 0);
  EXPECT_FALSE(test::VehicleWorld::joined(c, b)) << "joints holding it go at once";
  EXPECT_TRUE(test::VehicleWorld::joined(a, c));
  for (const MeshRenderer* mr : b.gameObject().getComponentsInChildren<MeshRenderer>()) {
    // Saturation starts at 1 so that the check for 0 can only pass on a value the conversion
    // wrote.
    float h = 0, s = 1, v = 0;
    rgbToHsv(mr->color(), h, s, v);
    EXPECT_FLOAT_EQ(s, 0) << "grey once broken";
  }
  // A later hit only lowers health and refreshes the protection.
  rig.v.w.seconds(0.3);
  // The layer and a joint are put back by hand so that a second run of the breaking steps would
  // show: it would move the piece to DeadParts again and drop the joint.
  b.gameObject().setLayer(GameLayers::EnemyLayer);
  b.Join(a);
  b.Hit(1);
  EXPECT_FLOAT_EQ(b.hp, -1.5f);
  EXPECT_FLOAT_EQ(b.cooldown, 0.2f);
  EXPECT_EQ(b.gameObject().layer(), GameLayers::EnemyLayer);
  EXPECT_EQ(test::VehicleWorld::joints(b), 1);
}

TEST(Breaking, DamagedPiecesLoseSaturationWithHealth) {
  test::FightRig rig;
  Piece& p = rig.v.piece("P", {0, 6, 0});
  p.Hit(25);
  float h = 0, s = 0, v = 0;
  rgbToHsv(p.gameObject().getComponent<MeshRenderer>()->color(), h, s, v);
  EXPECT_NEAR(s, 0.75f, 1e-4f);
}

TEST(HealthScaling, FollowsWinsAndUpgradeLevels) {
  struct Case {
    bool enemy;
    int wins, health, speed, m, r;
    float hp;
    const char* line;
  };
  // The last two rows, no wins against a high speed level and 500 wins on first-level upgrades,
  // both end at 1 health, so a piece does not start out at zero or below.
  for (const Case c : {Case{false, 12, 3, 1, 10, 5, 120, "player hp120"},
                       Case{true, 23, 1, 4, 20, 10, 140, "enemy hp140"},
                       Case{true, 0, 1, 30, 25, 10, 1, "enemy hp1"},
                       Case{false, 500, 1, 1, 5, 5, 1, "player hp1"}}) {
    SCOPED_TRACE(c.line);
    test::FightRig rig;
    rig.gc().loadedData.gamesWin = c.wins;
    rig.um->lvlHealth = c.health;
    rig.um->lvlSpeed = c.speed;
    rig.gc().upgradeManager = rig.um;
    Piece& p = rig.v.piece("P", {0, 6, 0});
    // Capture has to begin before the scaling call, which is what writes the line.
    LogCapture log(rig.engine().log());
    if (c.enemy)
      p.SetEnemyHp(c.m, c.r);
    else
      p.SetPlayerHp(c.m, c.r);
    EXPECT_FLOAT_EQ(p.hp, c.hp);
    EXPECT_FLOAT_EQ(p.baseHP, c.hp) << "starts at full saturation";
    EXPECT_TRUE(log.contains(c.line));
  }
}

TEST(CoinDrop, ABrokenOpponentPieceTurnsIntoACoinOnlyInCoinFights) {
  struct Case {
    int wins;
    bool coinsCohort, coin;
  };
  // With 9 wins the piece becomes a coin, with 0 or 10 it does not, unless the cohort flag is set.
  // The change comes between 0.9 and 1.1 seconds after the break, and the piece is switched off
  // when its coin appears.
  for (const Case c : {Case{9, false, true}, Case{10, false, false}, Case{0, false, false},
                       Case{10, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.wins << " wins, cohort " << c.coinsCohort);
    test::FightRig rig(true);
    ABTestManager::instance->coins = c.coinsCohort;
    rig.gc().loadedData.gamesWin = c.wins;
    addCoinTemplate(rig);
    Piece& p = rig.v.piece("P", {6, 6, 0}, &rig.enemy->gameObject());
    p.Hit(p.hp + 1);
    rig.v.w.seconds(0.9);
    auto coins = [&] { return rig.v.scene().findObjectsOfType<Coin>().size(); };
    EXPECT_EQ(coins(), 0u);
    rig.v.w.seconds(0.2);
    EXPECT_EQ(coins(), c.coin ? 1u : 0u);
    EXPECT_EQ(p.gameObject().activeSelf(), !c.coin);
  }
}

TEST(CoinDrop, ThePlayersOwnPiecesNeverDropCoins) {
  test::FightRig rig;
  rig.gc().loadedData.gamesWin = 9;
  addCoinTemplate(rig);
  Piece& p = rig.v.piece("P", {0, 6, 0}, &rig.player->gameObject());
  p.Hit(p.hp + 1);
  rig.v.w.seconds(1.2);
  EXPECT_TRUE(rig.v.scene().findObjectsOfType<Coin>().empty());
}

TEST(Debris, BrokenPiecesFarBelowTheArenaAreRemoved) {
  test::FightRig rig;
  Piece& live = rig.v.piece("Live", {0, -40, 0});
  Piece& broken = rig.v.piece("Broken", {2, -40, 0});
  // Weak references report whether each piece still exists; the plain reference to the broken one
  // must not be used after the frames below, since it is gone by then. The unbroken piece at the
  // same height shows that depth alone removes nothing.
  Ref<Piece> liveRef(live), brokenRef(broken);
  broken.Hit(broken.hp + 1);
  rig.v.frames(2);
  EXPECT_TRUE(liveRef);
  EXPECT_FALSE(brokenRef);
}

}  // namespace
}  // namespace ink
