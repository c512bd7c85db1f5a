#pragma once

#include <span>
#include <string_view>

#include "engine/core/component_t.h"

namespace ink {

/// Turns the player's A/B cohort into flags, once per scene load.
class ABTestManager : public ComponentT<ABTestManager> {
 public:
  static constexpr const char* kTypeName = "ABTestManager";
  static Ref<ABTestManager> instance;

  bool rewardedVideos = false;
  bool visualUpgrades = false;
  bool emojiBubble = true;
  bool coins = false;
  bool oldMoney = false;
  bool dynamicResolutionCamera = false;
  bool incremental = false;
  bool highSpeed = true;
  bool rotatingCameraOnWin = false;
  bool weaponSelect = false;
  bool delayRVtoFS = false;
  bool fightUntilWin = false;
  bool pokeyWeapons = false;
  bool rv_OnlyCannon = false;

  struct Flag {
    const char* name;
    bool ABTestManager::*field;
  };
  /// Every flag by its name, in field order.
  static std::span<const Flag> flags();
  /// The flag of that name, or nullptr.
  static const Flag* flag(std::string_view name);

 protected:
  void awake() override;
};

}  // namespace ink
