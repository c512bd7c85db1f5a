#pragma once

#include <box2d/b2_world_callbacks.h>

#include "engine/physics/layer_matrix.h"

namespace ink {

/// Lets fixtures collide by their colliders' layers.
class LayerFilter final : public b2ContactFilter {
 public:
  explicit LayerFilter(const LayerMatrix& matrix) : matrix_(matrix) {}
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

 private:
  const LayerMatrix& matrix_;
};

}  // namespace ink
