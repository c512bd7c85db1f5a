#pragma once

#include <vector>

#include "engine/base/random.h"
#include "engine/core/component_t.h"
#include "engine/core/math.h"

namespace ink {

/// One live particle, in world space.
struct Particle {
  Vec3 position{0, 0, 0};
  Vec3 velocity{0, 0, 0};
  Color color;
  float size = 0.1f;
  float age = 0;
  float lifetime = 1;
};

/// CPU particles simulated in world space (moving the emitter leaves the ones already out where
/// they are), drawn as blended camera-facing squares. play() emits the burst at once and then,
/// when looping, emissionRate particles a second until stop(). Particles leave the emitter in
/// its x-y plane, within spreadAngle degrees either side of its up axis, and fade out over
/// their lifetime. Their spreads come from the engine's seeded numbers, or with ownRandom from
/// the system's own stream, so that an effect added for looks leaves every other draw as it was.
class ParticleSystem : public ComponentT<ParticleSystem> {
 public:
  static constexpr const char* kTypeName = "ParticleSystem";
  static void describe(Fields<ParticleSystem>& f);

  void play();
  /// Stops emitting; live particles run out their lifetime unless clear.
  void stop(bool clear = false);
  /// Emitting, or particles still alive.
  bool isPlaying() const { return emitting_.value || !particles_.value.empty(); }
  bool isEmitting() const { return emitting_.value; }
  /// Emits count particles now at the emitter's position, playing or not.
  void emit(int count);
  /// The same at a world position, in the emitter's directions: one emitter serves many spots.
  void emitAt(const Vec3& position, int count);

  const std::vector<Particle>& particles() const { return particles_.value; }

  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool on) { playOnAwake_ = on; }
  bool looping() const { return looping_; }
  void setLooping(bool on) { looping_ = on; }
  int burstCount() const { return burstCount_; }
  void setBurstCount(int n) { burstCount_ = n; }
  /// Particles a second while looping.
  float emissionRate() const { return emissionRate_; }
  void setEmissionRate(float r) { emissionRate_ = r; }
  float startLifetime() const { return lifetime_; }
  void setStartLifetime(float s) { lifetime_ = s; }
  float startSpeed() const { return speed_; }
  void setStartSpeed(float s) { speed_ = s; }
  /// Sizes are picked uniformly in [min, max].
  Vec2 startSizeRange() const { return sizeRange_; }
  void setStartSizeRange(float min, float max) { sizeRange_ = {min, max}; }
  /// Colours are picked between the two, channel by channel with one shared factor.
  Color startColorMin() const { return colorMin_; }
  Color startColorMax() const { return colorMax_; }
  void setStartColorRange(Color min, Color max) {
    colorMin_ = min;
    colorMax_ = max;
  }
  void setStartColor(Color c) { colorMin_ = colorMax_ = c; }
  /// World acceleration on every particle.
  Vec3 gravity() const { return gravity_; }
  void setGravity(const Vec3& g) { gravity_ = g; }
  float spreadAngle() const { return spreadAngle_; }
  void setSpreadAngle(float degrees) { spreadAngle_ = degrees; }
  int maxParticles() const { return maxParticles_; }
  void setMaxParticles(int n) { maxParticles_ = n; }
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int o) { sortingOrder_ = o; }
  bool ownRandom() const { return ownRandom_; }
  void setOwnRandom(bool on) { ownRandom_ = on; }

  /// Advances the particles by dt seconds (update does this with the frame's time).
  void simulate(float dt);

 protected:
  void start() override;
  void update() override;

 private:
  bool playOnAwake_ = false;
  bool looping_ = false;
  int burstCount_ = 20;
  float emissionRate_ = 10;
  float lifetime_ = 1;
  float speed_ = 3;
  Vec2 sizeRange_{0.08f, 0.16f};
  Color colorMin_{1, 1, 1, 1};
  Color colorMax_{1, 1, 1, 1};
  Vec3 gravity_{0, -9.81f, 0};
  float spreadAngle_ = 180;
  int maxParticles_ = 1000;
  int sortingOrder_ = 0;
  bool ownRandom_ = false;
  Random own_{0x9a27'c1e5'0f3bULL};  // a fixed seed: effects look the same run to run

  // Live state, not taken along when a template is copied.
  NotCopied<std::vector<Particle>> particles_;
  NotCopied<bool> emitting_;
  NotCopied<float> emitDebt_;  // fractional particles owed by the emission rate
};

}  // namespace ink
