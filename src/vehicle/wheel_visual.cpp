/*
 * Shows one tire and one rim chosen by the speed upgrade level, after switching the previous ones
 * off, and turns the wheel's parts by a given angle. Choosing the rim also records its separately
 * spinning child.
 */
#include "vehicle/wheel_visual.h"

#include <algorithm>

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "game/game_hub.h"
#include "game/game_layers.h"

namespace ink {

void WheelVisual::RotateWheels(float speed) {
  if (rim) rim->transform().rotateLocal({0, 0, -speed});
  if (tire) tire->transform().rotateLocal({0, 0, -speed});
}

void WheelVisual::UpdateVisuals() {
  if (tireVisuals.size() < 2 || rimVisuals.size() < 2) return;
  for (auto* list : {&tireVisuals, &rimVisuals})
    for (const Ref<GameObject>& v : *list)
      if (v && v->activeSelf()) v->setActive(false);
  // A negative level would give a negative index, so it counts as 0.
  const int level = std::max(GameHub::upgradeLevel(&UpgradeState::lvlSpeed), 0);
  // With 3 tires and 3 rims, level 7 gives tire 7 / 6 = 1 and rim (7 / 2) % 3 = 0; level 20 gives
  // tire min(3, 2) = 2.
  const int tires = static_cast<int>(tireVisuals.size());
  const int rims = static_cast<int>(rimVisuals.size());
  // Past the last tire the last one stays, rather than reading beyond the list.
  const int tireIndex = std::min(level / (2 * tires), tires - 1);
  if (GameObject* t = tireVisuals[static_cast<size_t>(tireIndex)].get()) t->setActive(true);
  GameObject* chosenRim = rimVisuals[static_cast<size_t>((level / 2) % rims)].get();
  // Cleared before the early return, so an empty rim entry or an untagged rim leaves no reference
  // to the previous rim's child.
  rotateRimPiece = nullptr;
  if (!chosenRim) return;
  chosenRim->setActive(true);
  if (chosenRim->compareTag(GameTags::RotatingRim) && chosenRim->transform().childCount() > 0)
    rotateRimPiece = &chosenRim->transform().child(0).gameObject();
}

void WheelVisual::describe(Fields<WheelVisual>& f) {
  f("tireVisuals", &WheelVisual::tireVisuals)("rimVisuals", &WheelVisual::rimVisuals)(
      "defaultWheel", &WheelVisual::defaultWheel)("tire", &WheelVisual::tire)("rim",
                                                                              &WheelVisual::rim);
}

template class ComponentT<WheelVisual>;

}  // namespace ink
