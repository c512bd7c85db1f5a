#pragma once

#include "engine/core/component_t.h"

namespace ink {

/// The cross-promotion widget; MyAD shows and hides it through the PushItem among its children.
class MyHutui : public ComponentT<MyHutui> {
 public:
  static constexpr const char* kTypeName = "MyHutui";

  void SetVisible(bool isShow);

 protected:
  void awake() override;
};

}  // namespace ink
