#pragma once

#include "engine/core/fields.h"

namespace ink {

/// The cross-promotion widget; MyAD shows and hides it.
class MyHutui : public ComponentT<MyHutui> {
 public:
  static constexpr const char* kTypeName = "MyHutui";

  void SetVisible(bool visible);
};

}  // namespace ink
