#include "camera/multiple_target_camera.h"

#include <algorithm>

#include "camera/screen_shape.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/timing/smooth_damp.h"
#include "engine/timing/tweens.h"
#include "game/ab_test_manager.h"
#include "game/game_hub.h"
#include "vehicle/cart.h"
#include "vehicle/piece.h"

namespace ink {

void MultipleTargetCamera::start() {
  cam = gameObject().getComponent<Camera>();
  if (Camera* main = Camera::main(engine()); main && isTallScreen(main->aspect())) minZoom = XZoom;
}

void MultipleTargetCamera::Init() {
  const GameHub* hub = GameHub::current.get();
  for (Cart* cart : {hub ? hub->playerCart() : nullptr, hub ? hub->enemyCart() : nullptr})
    if (cart && cart->seat) targets.emplace_back(&cart->seat->gameObject());
  Ref<MultipleTargetCamera> self(this);
  engine().system<Tweens>().delayedCall(
      0.8,
      [self] {
        if (self) self->smoothTime = 0.1f;
      },
      true, this);
  rotationState = 0;
}

namespace {
bool inArena(const GameObject& seat) {
  return seat.transform().position().y >= GameHub::kFallHeight;
}
}  // namespace

bool MultipleTargetCamera::framingBox(Vec3& lo, Vec3& hi, bool& fallen) const {
  bool any = false;
  const auto grow = [&](const GameObject& t) {
    const Vec3 p = t.transform().position();
    lo = any ? glm::min(lo, p) : p;
    hi = any ? glm::max(hi, p) : p;
    any = true;
  };
  // A seat that has fallen out of the arena is framed only when no seat is left in it: the
  // camera stays with the rider who remains, the one an end zoom dropped included.
  fallen = false;
  for (const Ref<GameObject>& t : targets)
    if (t && inArena(*t)) grow(*t);
  if (!any && dropped_ && inArena(*dropped_)) grow(*dropped_);
  if (any) return true;
  for (const Ref<GameObject>& t : targets)
    if (t) grow(*t);
  fallen = any;
  return any;
}

float MultipleTargetCamera::wantedFieldOfView(float spread) const {
  const float t = std::clamp(spread / zoomLimiter, 0.0f, 1.0f);
  return maxZoom + (minZoom - maxZoom) * t;
}

void MultipleTargetCamera::lateUpdate() {
  if (targets.empty()) return;
  Transform& self = transform();
  if (rotationState == 0) {
    engine().system<Tweens>().rotate(self, {15, 0, 0}, 0.3f);
    rotationState = 1;
  }
  Vec3 lo, hi;
  bool fallen = false;
  if (!framingBox(lo, hi, fallen)) return;
  const Vec3 centre = (lo + hi) * 0.5f;
  // The seats' height drives the camera's height: a seat falling out of the arena is followed
  // down, not left behind while the camera backs away into empty sky.
  const Vec3 aim = Vec3(centre.x, centre.y, 0) + offset;
  const float dt = engine().time().deltaTime();
  // A falling seat gathers speed: the slow end glide would lose it below the picture.
  const float glide = fallen ? std::min(smoothTime, kFallingGlide) : smoothTime;
  self.setPosition(smoothDamp(self.position(), aim, velocity, glide, kNoSpeedLimit, dt));
  if (!cam) return;
  const float z = wantedFieldOfView(hi.x - lo.x);
  const float u = std::clamp(dt, 0.0f, 1.0f);
  cam->setFieldOfView(cam->fieldOfView() + (z - cam->fieldOfView()) * u);
}

void MultipleTargetCamera::endZoom(const char* line, size_t dropIndex) {
  engine().log().info(line);
  smoothTime = 0.4f;
  // A fight decided before Init finds the list short: there is nothing to drop then.
  if (targets.size() >= 2) {
    dropped_ = targets[dropIndex];
    targets.erase(targets.begin() + static_cast<long>(dropIndex));
  }
  maxZoom = victoryZoom;
}

void MultipleTargetCamera::VictoryZoom() {
  endZoom("VictoryZoom", 1);
  offset.y = 16;
  ABTestManager* ab = ABTestManager::instance.get();
  if (!ab || !ab->rotatingCameraOnWin) return;
  Tweens& tweens = engine().system<Tweens>();
  if (transform().position().x <= -1.5f) {
    tweens.rotate(transform(), {15, -40, 0}, 1);
    offset.x = 57;
  } else {
    tweens.rotate(transform(), {15, 40, 0}, 1);
    offset.x = -47;
  }
}

void MultipleTargetCamera::VictoryFallZoom() {
  endZoom("VictoryFallZoom", 1);
}

void MultipleTargetCamera::LossFallZoom() {
  endZoom("LossFallZoom", 0);
}

void MultipleTargetCamera::describe(Fields<MultipleTargetCamera>& f) {
  f("offset", &MultipleTargetCamera::offset)("smoothTime", &MultipleTargetCamera::smoothTime)(
      "minZoom", &MultipleTargetCamera::minZoom)("XZoom", &MultipleTargetCamera::XZoom)(
      "maxZoom", &MultipleTargetCamera::maxZoom)("zoomLimiter", &MultipleTargetCamera::zoomLimiter)(
      "victoryZoom", &MultipleTargetCamera::victoryZoom);
}

template class ComponentT<MultipleTargetCamera>;

}  // namespace ink
