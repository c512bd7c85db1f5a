#pragma once

#include "engine/core/fields.h"

namespace ink {

/// Offers the coins earned while the game was closed.
class OfflineEarningsView : public ComponentT<OfflineEarningsView> {
 public:
  static constexpr const char* kTypeName = "OfflineEarningsView";
  static Ref<OfflineEarningsView> inst;

  void CheckGetEarn() {}

 protected:
  void awake() override { inst = this; }
};

}  // namespace ink
