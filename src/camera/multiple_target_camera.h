#pragma once

#include "engine/core/fields.h"

namespace ink {

/// The fight camera that frames both seats.
class MultipleTargetCamera : public ComponentT<MultipleTargetCamera> {
 public:
  static constexpr const char* kTypeName = "MultipleTargetCamera";
  bool initialised = false;
  void Init() { initialised = true; }
};

}  // namespace ink
