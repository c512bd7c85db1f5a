#pragma once

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"

namespace ink {

class Rigidbody2D;

/// A keyboard preview of the fight framing: Space flies in from the landscape view, the up
/// arrow moves to the win camera's place.
class CameraSwap : public ComponentT<CameraSwap> {
 public:
  static constexpr const char* kTypeName = "CameraSwap";
  static void describe(Fields<CameraSwap>& f);

  Ref<GameObject> bg;
  Ref<GameObject> landscape;
  Ref<GameObject> winCam;
  Ref<Rigidbody2D> rb;

 protected:
  void start() override;
  void update() override;
};

}  // namespace ink
