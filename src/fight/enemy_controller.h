#pragma once

#include "engine/core/fields.h"

namespace ink {

/// Drives the opponent's cart, mirroring the player after a short delay.
class EnemyController : public ComponentT<EnemyController> {
 public:
  static constexpr const char* kTypeName = "EnemyController";
};

}  // namespace ink
