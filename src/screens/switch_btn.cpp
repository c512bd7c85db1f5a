#include "screens/switch_btn.h"

namespace ink {

void SwitchBtn::awake() {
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

}  // namespace ink
