#pragma once

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"

namespace ink {

/// An on/off toggle drawn by two objects: objOn shows when on, objOff when off. The state is
/// whether objOn is itself active; every switch starts off.
class SwitchBtn : public ComponentT<SwitchBtn> {
 public:
  static constexpr const char* kTypeName = "SwitchBtn";
  static void describe(Fields<SwitchBtn>& f);

  bool defaultOn = false;  // kept for the scene's sake; the switch always starts off
  Ref<GameObject> objOn;
  Ref<GameObject> objOff;

  /// Off when either object is missing; writes are then ignored.
  bool isOn() const;
  void setIsOn(bool on);

 protected:
  void awake() override;
};

}  // namespace ink
