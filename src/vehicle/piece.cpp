/*
 * Runs one vehicle part from its first weld to its break. Join holds parts together; in a fight
 * onCollisionEnter2D turns the speed of a contact into a Hit on the other piece, Hit lowers hp and
 * fades the colour, and at zero breakApart cuts the welds and, on the enemy's cart, schedules
 * Monetize to leave a coin. SetEnemyHp and SetPlayerHp scale hp from the saved wins and upgrade
 * levels. The steps share hp, baseHP, alive and cooldown.
 */
#include "vehicle/piece.h"

#include <algorithm>
#include <charconv>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/timing/tweens.h"
#include "game/ab_test_manager.h"
#include "game/game_hub.h"
#include "game/game_layers.h"
#include "sound/audio_manager.h"
#include "vehicle/cart.h"
#include "vehicle/coin.h"
#include "vehicle/piece_visual.h"
#include "vehicle/weapon.h"

namespace ink {
namespace {

/// Calls fn on target after that many real seconds, unless target is gone by then.
template <class T>
void realTimeLater(T& target, float seconds, void (T::*fn)()) {
  Ref<T> ref(target);
  Engine& engine = static_cast<Component&>(target).engine();
  engine.system<Tweens>().delayedCall(
      seconds,
      [ref, fn] {
        if (T* t = ref.get()) (t->*fn)();
      },
      true, &target);
}

}  // namespace

void Piece::awake() {
  baseHP = hp;
  Transform* parent = transform().parent();
  // Only the direct parent is asked. A piece placed deeper has no cart from here, and without one
  // breakApart neither schedules a coin nor searches other parts for welds.
  cart = parent ? parent->gameObject().getComponent<Cart>() : nullptr;
  rb = gameObject().getComponent<Rigidbody2D>();
  if (!outline)
    if (GameObject* o = gameObject().find("outline")) outline = o->getComponent<SpriteRenderer>();
  if (GameObject* c = gameObject().find("outline/checkmark"))
    checkbox = c->getComponent<SpriteRenderer>();
  // Each piece plays its own hit effect where it is; a weapon keeps the one it was given.
  if (collidePS && !gameObject().getComponent<Weapon>()) {
    GameObject& copy = gameObject().scene()->instantiate(collidePS->gameObject(), &transform());
    collidePS = copy.getComponent<ParticleSystem>();
  }
}

void Piece::update() {
  if (cooldown < 0)
    cooldown = 0;
  else if (cooldown > 0)
    cooldown -= engine().time().deltaTime();
  // Debris far below the arena only costs simulation time.
  if (!alive && transform().position().y < kRemoveBelow) engine().destroy(gameObject());
}

// The joint is added to this piece and points at the other's body, so a weld is stored on one side
// only and breakApart has to search both ways.
void Piece::Join(Piece& to) {
  if (const Weapon* w = gameObject().getComponent<Weapon>(); w && w->poking) {
    engine().log().info("poking connect");
    return;
  }
  Rigidbody2D* other = to.rb ? to.rb.get() : to.gameObject().getComponent<Rigidbody2D>();
  // A drawn solid does not bend: the pieces move as one body until one breaks off.
  FixedJoint2D& weld = gameObject().addComponent<FixedJoint2D>();
  weld.setRigid(true);
  weld.setConnectedBody(other);
}

void Piece::PunchScale(Vec3 punch, float duration) {
  // One punch runs at a time. The completion callback empties the handle; without that, later
  // punches would be refused for good.
  if (twPunch_.value) return;
  Ref<Piece> self(this);
  twPunch_.value =
      engine().system<Tweens>().punchScale(transform(), punch, duration, 10, 1).onComplete([self] {
        if (self) self->twPunch_.value.reset();
      });
}

void Piece::UpdateVisual() {
  if (visuals.size() < 2) return;
  for (const Ref<GameObject>& v : visuals)
    if (v && v->activeSelf()) v->setActive(false);
  const int lvlHealth = GameHub::upgradeLevel(&UpgradeState::lvlHealth);
  // Two health levels share a visual: with four visuals, level 5 picks index 2, and level 9 gives
  // 4, which is capped to 3. A negative level counts as 0.
  const size_t index =
      std::min(static_cast<size_t>(std::max(lvlHealth, 0) / 2), visuals.size() - 1);
  if (GameObject* v = visuals[index].get()) {
    v->setActive(true);
    currentVisual = v->getComponent<PieceVisual>();
  }
}

void Piece::PlaceVisual(const Piece& neighbor) {
  const PieceVisual* visual = currentVisual.get();
  if (!visual) return;
  const Vec3 dir = neighbor.transform().position() - transform().position();
  const Vec3 e = eulerFromQuat(lookRotation(dir, visual->RotAxis()));
  Random& random = engine().random();
  const Vec3 spread = visual->rotationRandomization;
  // Separate statements fix the order of the random draws, which would be unspecified among the
  // arguments of one call. A spread of 10 gives an angle from -10 to 10.
  const float rx = random.range(-spread.x, spread.x);
  const float ry = random.range(-spread.y, spread.y);
  const float rz = random.range(-spread.z, spread.z);
  transform().setEulerAngles(e + visual->rotationOffset + Vec3(rx, ry, rz));
}

void Piece::Hit(float amount) {
  // onCollisionEnter2D ignores a piece for these 0.2 seconds; Cart calls Hit directly and is not
  // held back by it.
  cooldown = 0.2f;
  hp -= amount;
  recolour();
  // hp can go on falling after the break, so alive is what keeps breakApart to a single run.
  if (hp <= 0 && alive) breakApart();
}

void Piece::recolour() {
  // 30 of 40 hp gives a saturation of 0.75, and hp below zero stops at 0, which is grey. The test
  // of baseHP avoids a division by zero.
  const float saturation = baseHP != 0 ? std::max(hp / baseHP, 0.0f) : 0.0f;
  for (MeshRenderer* mr : gameObject().getComponentsInChildren<MeshRenderer>()) {
    if (!mr->enabled()) continue;
    float h = 0, s = 0, v = 0;
    rgbToHsv(mr->color(), h, s, v);
    mr->material().color = hsvToRgb(h, saturation, v, 1);
  }
}

void Piece::breakApart() {
  // With no damage left, debris that strikes another piece takes no hp from it.
  damage = 0;
  alive = false;
  AudioManager::PlayEvent("break");
  const GameHub* gc = GameHub::current.get();
  if (ParticleSystem* ps = gc ? gc->breakEffect.get() : nullptr) {
    const Vec3 at = transform().position();
    ps->emitAt({at.x, at.y, kEffectZ}, 24);
  }
  if (cart && gc && cart == gc->enemyCart()) {
    realTimeLater(*this, kCoinDelay, &Piece::Monetize);
  }
  gameObject().setLayer(GameLayers::DeadParts);
  // Removes the welds this piece carries; those its neighbours made to it sit on the neighbours
  // and are found below by their connected body.
  for (FixedJoint2D* j : gameObject().getComponents<FixedJoint2D>())
    engine().destroy(*j);
  if (!cart || !rb) return;
  for (FixedJoint2D* j : cart->gameObject().getComponentsInChildren<FixedJoint2D>())
    if (j->connectedBody() == rb.get()) engine().destroy(*j);
}

}  // namespace ink

namespace ink {

void Piece::onCollisionEnter2D(const Collision2D& collision) {
  Piece* other =
      collision.collider ? collision.collider->gameObject().getComponent<Piece>() : nullptr;
  if (!other || !other->alive) return;
  if (other->cooldown > 0) return;
  if (other->gameObject().layer() == gameObject().layer()) return;
  // Capped at 1, so damage is the most one blow can take: at half of kFullForceSpeed a damage of
  // 10 costs the other piece 5 hp.
  const float force = std::min(glm::length(collision.relativeVelocity) / kFullForceSpeed, 1.0f);
  other->Hit(damage * force);
  // A lance's blow that shows sparks is heard; the other parts' knocks are not.
  if (force > kNormalEffectForce && gameObject().getComponent<Weapon>()) {
    AudioManager::PlayEvent("hit");
    const GameHub* gc = GameHub::current.get();
    if (ParticleSystem* ps = gc ? gc->hitEffect.get() : nullptr) {
      const Vec2 at = collision.contactCount > 0 ? collision.contacts[0].point
                                                 : Vec2(other->transform().position());
      ps->emitAt({at.x, at.y, kEffectZ}, force >= kStrongEffectForce ? 28 : 14);
    }
  }
  if (force >= kStrongEffectForce) {
    if (ParticleSystem* ps = collideStrongPS.get()) ps->play();
  } else if (force > kNormalEffectForce) {
    if (ParticleSystem* ps = collidePS.get()) ps->play();
  }
}

namespace {
// Integer division: 14 wins give 2 steps, and 4 or fewer give none.
int winSteps() {
  const GameHub* gc = GameHub::current.get();
  return gc ? gc->loadedData.gamesWin / 5 : 0;
}
// As short as reads back the same float: 140, 120.5.
std::string shortNumber(float v) {
  char buf[32];
  // std::to_chars writes no terminating zero, so the string is built up to the returned end
  // pointer.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
}  // namespace

void Piece::setHp(float value, const char* who) {
  // The floor of 1 keeps a large reduction from producing a piece with no hp. baseHP moves along
  // with hp, so the piece starts at full colour.
  baseHP = hp = std::max(1.0f, value);
  engine().log().info(std::string(who) + " hp" + shortNumber(hp));
}

// Wins raise the enemy's hp and the player's speed level lowers it. With hp 100, arguments 10 and
// 5, 10 wins and speed level 3, the result is 100 + 20 - 15 = 105. A second call would start from
// 105.
void Piece::SetEnemyHp(int hpMultiplicator, int hpReductionMultiplicator) {
  const float w = static_cast<float>(winSteps());
  const float m = static_cast<float>(hpMultiplicator),
              r = static_cast<float>(hpReductionMultiplicator);
  const float speed = static_cast<float>(GameHub::upgradeLevel(&UpgradeState::lvlSpeed));
  setHp(hp + ((m / 100) * (hp * w) - (r / 100) * (hp * speed)), "enemy");
}

// Here the health level raises hp and wins lower it: hp 100, arguments 10 and 5, health level 3
// and 10 wins give 100 + 30 - 10 = 120.
void Piece::SetPlayerHp(int hpMultiplicator, int hpReductionMultiplicator) {
  const float w = static_cast<float>(winSteps());
  const float m = static_cast<float>(hpMultiplicator),
              r = static_cast<float>(hpReductionMultiplicator);
  const float health = static_cast<float>(GameHub::upgradeLevel(&UpgradeState::lvlHealth));
  setHp(hp + ((m / 100) * (hp * health) - (r / 100) * (hp * w)), "player");
}

void Piece::Monetize() {
  const GameHub* gc = GameHub::current.get();
  if (!gc) return;
  const int wins = gc->loadedData.gamesWin;
  const ABTestManager* ab = ABTestManager::instance.get();
  const bool coinFight = SaveGame::isBossFight(wins);
  // A boss fight drops coins in any case; other fights do so only when the test manager exists and
  // has coins switched on.
  if (!coinFight && !(ab && ab->coins)) return;
  const GameObject* coinTemplate = gc->coinTemplate();
  if (!coinTemplate) return;
  GameObject& copy = gameObject().scene()->instantiate(*coinTemplate, transform().position(),
                                                       transform().rotation());
  // The template waits hidden in the scene.
  copy.setActive(true);
  if (Rigidbody2D* body = copy.getComponent<Rigidbody2D>())
    body->addForce({0.5f * engine().random().range(-1.0f, 1.0f), 1}, ForceMode::Impulse);
  // The coin collects itself after the delay; if something touched it earlier, PickUp ignores this
  // second request.
  if (Coin* coin = copy.getComponent<Coin>()) realTimeLater(*coin, kCoinDelay, &Coin::PickUp);
  // Reached only once the copy exists, so a piece that leaves no coin stays visible as debris.
  gameObject().setActive(false);
}

void Piece::describe(Fields<Piece>& f) {
  f("body", &Piece::body)("hp", &Piece::hp)("damage", &Piece::damage)("price", &Piece::price)(
      "collidePS", &Piece::collidePS)("collideStrongPS", &Piece::collideStrongPS)(
      "collideCritical", &Piece::collideCritical)("outline", &Piece::outline)("visuals",
                                                                              &Piece::visuals);
}

template class ComponentT<Piece>;

}  // namespace ink
