#pragma once

#include "engine/core/fields.h"

namespace ink {

/// Keeps the four upgrade levels and sells them.
class UpgradeManager : public ComponentT<UpgradeManager> {
 public:
  static constexpr const char* kTypeName = "UpgradeManager";

  int lvlInk = 1;
  int lvlSpeed = 1;
  int lvlHealth = 1;
  int lvlOffline = 1;

  /// Takes the levels from the loaded saved game.
  void Init();
};

}  // namespace ink
