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
  /// Percent of health opponent pieces gain per five wins.
  int hpMultiplicator = 25;
  /// Percent of health player pieces gain per health level.
  int playerHpMultiplicator = 5;
  /// Percent of health opponent pieces lose per speed level.
  int hpReductionMultiplicator = 10;
  /// Percent of health player pieces lose per five wins.
  int playerHpReductionMultiplicator = 5;

  /// Takes the levels from the loaded saved game.
  void Init();
};

}  // namespace ink
