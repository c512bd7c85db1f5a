#pragma once

#include "engine/core/fields.h"

namespace ink {

class Rigidbody2D;

/// A keyboard preview of the fight framing: Space flies in from the landscape view, the up
/// arrow moves to the win camera's place.
class CameraSwap : public ComponentT<CameraSwap> {
 public:
  static constexpr const char* kTypeName = "CameraSwap";
  static void describe(Fields<CameraSwap>& f) {
    f("bg", &CameraSwap::bg)("landscape", &CameraSwap::landscape)("winCam", &CameraSwap::winCam);
  }

  Ref<GameObject> bg;
  Ref<GameObject> landscape;
  Ref<GameObject> winCam;
  Ref<Rigidbody2D> rb;

 protected:
  void start() override;
  void update() override;
};

}  // namespace ink
