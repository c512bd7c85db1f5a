#pragma once

#include "engine/core/fields.h"

namespace ink {

class Cart;

/// The rig that follows the seats.
class CameraPoint : public ComponentT<CameraPoint> {
 public:
  static constexpr const char* kTypeName = "CameraPoint";
  Ref<Cart> player;
  Ref<Cart> enemy;
  void Init() {}
};

}  // namespace ink
