/*
 * Keeps two marker objects in opposite active states and uses them as the switch's only state.
 */
#include "screens/switch_btn.h"

#include "engine/core/fields.h"

namespace ink {

void SwitchBtn::awake() {
  // Looks the markers up by name only where the scene has not assigned them.
  if (!objOff) objOff = gameObject().find("markOff");
  if (!objOn) objOn = gameObject().find("bgOn");
  setIsOn(false);
}

bool SwitchBtn::isOn() const {
  return objOn && objOff && objOn->activeSelf();
}

void SwitchBtn::setIsOn(bool on) {
  if (!objOn || !objOff) return;
  objOff->setActive(!on);
  objOn->setActive(on);
}

void SwitchBtn::describe(Fields<SwitchBtn>& f) {
  f("defaultOn", &SwitchBtn::defaultOn)("objOn", &SwitchBtn::objOn)("objOff", &SwitchBtn::objOff);
}

template class ComponentT<SwitchBtn>;

}  // namespace ink
