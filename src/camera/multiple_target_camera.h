#pragma once

#include <string>

#include "engine/core/fields.h"

namespace ink {

/// The fight camera that frames both seats.
class MultipleTargetCamera : public ComponentT<MultipleTargetCamera> {
 public:
  static constexpr const char* kTypeName = "MultipleTargetCamera";
  bool initialised = false;
  /// The last end-of-fight framing asked for, until the real framing arrives.
  std::string lastZoom;
  void Init() { initialised = true; }
  void VictoryZoom() { lastZoom = "VictoryZoom"; }
  void VictoryFallZoom() { lastZoom = "VictoryFallZoom"; }
  void LossFallZoom() { lastZoom = "LossFallZoom"; }
};

}  // namespace ink
