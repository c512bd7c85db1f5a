/*
 * Fills in the A/B flags when the manager awakes, in three layers: fixed values, then matches with
 * the player's cohort, then forced names. The order matters, since a later layer overwrites an
 * earlier one. Readers reach the flags through the static instance.
 */
#include "game/ab_test_manager.h"

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "game/forced_flags.h"
#include "game/game_services.h"
#include "services/analytics_service.h"

namespace ink {

Ref<ABTestManager> ABTestManager::instance;

std::span<const ABTestManager::Flag> ABTestManager::flags() {
  using M = ABTestManager;
  // A flag can be forced by name only if it is listed here. Member pointers hold no object, so one
  // static table serves any manager.
  static constexpr Flag table[] = {
      {"rewardedVideos", &M::rewardedVideos},
      {"visualUpgrades", &M::visualUpgrades},
      {"emojiBubble", &M::emojiBubble},
      {"coins", &M::coins},
      {"oldMoney", &M::oldMoney},
      {"dynamicResolutionCamera", &M::dynamicResolutionCamera},
      {"incremental", &M::incremental},
      {"highSpeed", &M::highSpeed},
      {"rotatingCameraOnWin", &M::rotatingCameraOnWin},
      {"weaponSelect", &M::weaponSelect},
      {"delayRVtoFS", &M::delayRVtoFS},
      {"fightUntilWin", &M::fightUntilWin},
      {"pokeyWeapons", &M::pokeyWeapons},
      {"rv_OnlyCannon", &M::rv_OnlyCannon},
  };
  return table;
}

// The match is exact, including case, and the result points into the static table, so it stays
// valid.
const ABTestManager::Flag* ABTestManager::flag(std::string_view name) {
  for (const Flag& f : flags())
    if (name == f.name) return &f;
  return nullptr;
}

void ABTestManager::awake() {
  // The manager already registered keeps its place, and the newcomer's object is destroyed.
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
  // The cohort "fightUntilWin" turns on that flag alone among these five; without an analytics
  // service all five are false.
  rotatingCameraOnWin = inCohort("rotatingCameraOnWin");
  fightUntilWin = inCohort("fightUntilWin");
  delayRVtoFS = inCohort("delayRVtoFS");
  pokeyWeapons = inCohort("pokeyWeapons");
  rv_OnlyCannon = inCohort("rv_OnlyCannon");
  weaponSelect = false;
  // Forcing can only turn a flag on, as with weaponSelect, which was just set to false. Unknown
  // names are skipped without a message.
  if (const ForcedFlags* forced = engine().findSystem<ForcedFlags>())
    for (const std::string& name : forced->names())
      if (const Flag* f = flag(name)) {
        this->*(f->field) = true;
        engine().log().info("ABTest: " + name + " forced on");
      }
}

template class ComponentT<ABTestManager>;

}  // namespace ink
