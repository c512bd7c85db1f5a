#pragma once

#include "engine/core/fields.h"

namespace ink {

/// Drives the player's cart from the swipes.
class PlayerController : public ComponentT<PlayerController> {
 public:
  static constexpr const char* kTypeName = "PlayerController";
};

}  // namespace ink
