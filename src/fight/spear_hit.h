#pragma once

#include "engine/core/component_t.h"
#include "engine/render/particle_system.h"

namespace ink {

/// A spark on a lance where it meets a target point of the opponent.
class SpearHit : public ComponentT<SpearHit> {
 public:
  static constexpr const char* kTypeName = "SpearHit";
  static void describe(Fields<SpearHit>& f);

  Ref<ParticleSystem> hit;

 protected:
  void onCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace ink
