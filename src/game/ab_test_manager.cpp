#include "game/ab_test_manager.h"

#include "engine/core/engine.h"
#include "game/game_services.h"
#include "services/analytics_service.h"

namespace ink {

Ref<ABTestManager> ABTestManager::instance;

void ABTestManager::awake() {
  if (instance && instance.get() != this) {
    engine().destroy(gameObject());
  } else {
    instance = this;
  }
  highSpeed = true;
  emojiBubble = true;
  rewardedVideos = visualUpgrades = coins = oldMoney = dynamicResolutionCamera = incremental =
      false;
  AnalyticsService* analytics = analyticsOf(engine());
  // One question per flag, as the service is asked.
  auto inCohort = [&](const char* name) { return analytics && analytics->cohortName() == name; };
  rotatingCameraOnWin = inCohort("rotatingCameraOnWin");
  fightUntilWin = inCohort("fightUntilWin");
  delayRVtoFS = inCohort("delayRVtoFS");
  pokeyWeapons = inCohort("pokeyWeapons");
  rv_OnlyCannon = inCohort("rv_OnlyCannon");
  weaponSelect = false;
}

}  // namespace ink
