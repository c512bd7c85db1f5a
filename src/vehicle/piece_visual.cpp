/*
 * Lists the inspector values that steer how a visual variant is turned, and instantiates the
 * component template for this type here.
 */
#include "vehicle/piece_visual.h"

#include "engine/core/fields.h"

namespace ink {

void PieceVisual::describe(Fields<PieceVisual>& f) {
  f("rotationAxis", &PieceVisual::rotationAxis)("followLine", &PieceVisual::followLine)(
      "rotationOffset", &PieceVisual::rotationOffset)("rotationRandomization",
                                                      &PieceVisual::rotationRandomization);
}

template class ComponentT<PieceVisual>;

}  // namespace ink
