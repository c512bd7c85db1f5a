#pragma once

#include "engine/core/fields.h"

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

 protected:
  void awake() override;
};

}  // namespace ink
