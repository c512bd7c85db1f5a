/*
 * Emits particles and moves them on each frame. Bursts from play() and the steady flow from
 * simulate() both go through emit() to emitAt(), which alone adds particles and enforces the cap.
 * update() passes the frame's time to simulate(), which emits first, then ages and moves
 * everything and last drops what has expired. Stopping ends only the steady flow, so simulate()
 * still has to run for the live particles.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/fields.h"

namespace ink {

void ParticleSystem::describe(Fields<ParticleSystem>& f) {
  f("playOnAwake", &ParticleSystem::playOnAwake_)("looping", &ParticleSystem::looping_)(
      "burstCount", &ParticleSystem::burstCount_)("emissionRate", &ParticleSystem::emissionRate_)(
      "startLifetime", &ParticleSystem::lifetime_)("startSpeed", &ParticleSystem::speed_)(
      "startSizeRange", &ParticleSystem::sizeRange_)("startColorMin", &ParticleSystem::colorMin_)(
      "startColorMax", &ParticleSystem::colorMax_)("gravity", &ParticleSystem::gravity_)(
      "spreadAngle", &ParticleSystem::spreadAngle_)("maxParticles", &ParticleSystem::maxParticles_)(
      "sortingOrder", &ParticleSystem::sortingOrder_)("ownRandom", &ParticleSystem::ownRandom_);
}

void ParticleSystem::start() {
  if (playOnAwake_) play();
}

// The burst joins particles already alive; clearing the debt keeps a fraction left from an earlier
// run out of the new one.
void ParticleSystem::play() {
  emit(burstCount_);
  emitting_.value = looping_;
  emitDebt_.value = 0;
}

void ParticleSystem::stop(bool clear) {
  emitting_.value = false;
  if (clear) particles_.value.clear();
}

void ParticleSystem::emit(int count) {
  emitAt(transform().position(), count);
}

void ParticleSystem::emitAt(const Vec3& origin, int count) {
  std::vector<Particle>& ps = particles_.value;
  // Cuts the request to the room left: with 990 alive and a cap of 1000, a request for 20 yields
  // 10. A full system or a negative count gives nothing.
  count = std::min(count, maxParticles_ - static_cast<int>(ps.size()));
  if (count <= 0 || !gameObject().scene()) return;  // a template has no engine to ask
  Random& rng = ownRandom_ ? own_ : engine().random();
  const Transform& t = transform();
  const Vec3 up = t.up(), right = t.right();
  const float spread = glm::radians(std::clamp(spreadAngle_, 0.0f, 180.0f));
  for (int i = 0; i < count; ++i) {
    Particle p;
    const float a = rng.range(-spread, spread);
    p.position = origin;
    // Angle 0 goes along up and 90 degrees along right, so a spread of 180 covers the full circle.
    p.velocity = (up * std::cos(a) + right * std::sin(a)) * speed_;
    p.size = rng.range(sizeRange_.x, sizeRange_.y);
    const float k = rng.value();
    p.color = {colorMin_.r + (colorMax_.r - colorMin_.r) * k,
               colorMin_.g + (colorMax_.g - colorMin_.g) * k,
               colorMin_.b + (colorMax_.b - colorMin_.b) * k,
               colorMin_.a + (colorMax_.a - colorMin_.a) * k};
    // Kept above zero because appendParticles divides the age by it.
    p.lifetime = std::max(lifetime_, 1e-3f);
    ps.push_back(p);
  }
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0) return;
  if (emitting_.value && emissionRate_ > 0) {
    // Carries the fraction over: 10 a second at 0.016 s adds 0.16 a frame, so the seventh frame
    // reaches 1.12, emits one and keeps 0.12. Particles refused by the cap are not owed later.
    emitDebt_.value += emissionRate_ * dt;
    const int n = static_cast<int>(emitDebt_.value);
    emitDebt_.value -= static_cast<float>(n);
    emit(n);
  }
  std::vector<Particle>& ps = particles_.value;
  for (Particle& p : ps) {
    p.age += dt;
    p.velocity += gravity_ * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(ps, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::update() {
  simulate(engine().time().deltaTime());
}

template class ComponentT<ParticleSystem>;

}  // namespace ink
