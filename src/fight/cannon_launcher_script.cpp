/*
 * Fires projectiles from a cannon while a fight runs. The frame update waits for the fight to
 * begin and then sets up a repeating scheduler call; each call copies the projectile template at
 * the shooting point, switches the copy on, pushes it forward and kicks the cannon's own body
 * back.
 */
#include "fight/cannon_launcher_script.h"

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "fight/player_controller.h"

namespace ink {

void CannonLauncherScript::start() {
  rbSelf = gameObject().getComponent<Rigidbody2D>();
}

void CannonLauncherScript::update() {
  // The counter is a latch: it leaves 0 when the calls are scheduled, so later frames do not add a
  // second series.
  if (counter != 0 || !fightRunning()) return;
  counter = 1;
  Ref<CannonLauncherScript> self(this);
  // Owned by the cannon: the calls end with it.
  engine().system<Scheduler>().repeating(
      kFirstShot, kInterval,
      [self] {
        if (self) self->LaunchProjectile();
      },
      TimeMode::Game, this);
}

void CannonLauncherScript::LaunchProjectile() {
  // The scheduled calls go on after the fight ends, so each one checks the state again.
  if (!fightRunning() || !projectile || !shootingPoint) return;
  GameObject& shot = gameObject().scene()->instantiate(*projectile, &shootingPoint->transform());
  // The template may wait hidden in the scene.
  shot.setActive(true);
  if (ParticleSystem* m = muzzle.get()) m->play();
  const Vec3 r3 = transform().right();
  const Vec2 right{r3.x, r3.y};
  rb = shot.getComponent<Rigidbody2D>();
  if (Rigidbody2D* body = rb.get()) body->addForce(right * thrust, ForceMode::Impulse);
  // With a thrust of 5 the shot gets an impulse of 5 along the right axis and the cannon 10
  // against it.
  if (Rigidbody2D* self = rbSelf.get()) self->addForce(right * -kRecoil, ForceMode::Impulse);
}

void CannonLauncherScript::describe(Fields<CannonLauncherScript>& f) {
  f("projectile", &CannonLauncherScript::projectile)("thrust", &CannonLauncherScript::thrust)(
      "shootingPoint", &CannonLauncherScript::shootingPoint)("muzzle",
                                                             &CannonLauncherScript::muzzle);
}

template class ComponentT<CannonLauncherScript>;

}  // namespace ink
