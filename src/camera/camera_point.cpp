/*
 * Drives the fight-start camera through `counter`, which update() reads on each frame. Init()
 * supplies the seats and the distance, startDolly() queues the fly-in once play begins, and from
 * then on the rig follows the seats. The end of the fight starts one last tween on `zoom`, which
 * the follow step picks up as it changes.
 */
#include "camera/camera_point.h"

#include <cmath>

#include "camera/screen_shape.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/render/camera.h"
#include "engine/timing/tweens.h"
#include "game/game_hub.h"
#include "vehicle/cart.h"
#include "vehicle/piece.h"

namespace ink {

void CameraPoint::Init() {
  seatPlayer = player ? player->seat : Ref<Piece>();
  seatEnemy = enemy ? enemy->seat : Ref<Piece>();
  Camera* main = Camera::main(engine());
  zoom = main && isTallScreen(main->aspect()) ? zoomX : zoom6;
}

void CameraPoint::startDolly() {
  engine().log().info("camera swap init");
  Camera* main = Camera::main(engine());
  // Leaves `counter` at 0, so update() tries again on the next frame of play.
  if (!main) return;
  Tweens& tweens = engine().system<Tweens>();
  Transform& t = main->transform();
  main->setOrthographic(false);
  tweens.fieldOfView(*main, 3, 0);
  tweens.move(t, {0.21f, 0, -523.7f}, 0);
  counter = 1;
  tweens.move(t, {7.25f, 13.94f, -50}, 0.5f).setDelay(0.1f);
  tweens.fieldOfView(*main, 60, 0.5f).setDelay(0.1f);
  tweens.rotate(t, {15, 0, 0}, 0.5f).setDelay(0.1f);
  counter = 2;
}

void CameraPoint::update() {
  GameHub* gc = GameHub::current.get();
  if (!gc) return;
  using S = GameHub::States;
  const S state = gc->State;
  if (state == S::play && counter == 0) startDolly();
  if (state != S::play && state != S::win && state != S::gameover) return;
  if (counter != 2 && counter != 3) return;
  if (!seatPlayer || !seatEnemy) return;
  const float xp = seatPlayer->transform().position().x;
  const float xe = seatEnemy->transform().position().x;
  Transform& self = transform();
  // Seats at x -10 and 14 with a `zoom` of 30 put the rig at x 2 and z -54.
  self.setPosition({(xp + xe) / 2, self.position().y, -(std::fabs(xp - xe) + zoom)});
  if ((state == S::win || state == S::gameover) && counter == 2) {
    counter = 3;
    Tweens& tweens = engine().system<Tweens>();
    Ref<CameraPoint> me(this);
    tweens.floatTo([me] { return me ? me->zoom : 0.0f; },
                   [me](float v) {
                     if (me) me->zoom = v;
                   },
                   15, 1, this);
    // The follow step rewrites x and z but hands y back as it found it, so this descent of 8 units
    // is kept.
    tweens.blendableMoveBy(self, {0, -8, 0}, 1);
    engine().log().info("gameover zoom");
  }
}

void CameraPoint::describe(Fields<CameraPoint>& f) {
  f("player", &CameraPoint::player)("enemy", &CameraPoint::enemy)("zoomX", &CameraPoint::zoomX)(
      "zoom6", &CameraPoint::zoom6);
}

template class ComponentT<CameraPoint>;

}  // namespace ink
