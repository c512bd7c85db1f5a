#pragma once

#include <cstdint>

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"
#include "engine/timing/sequence.h"
#include "engine/ui/text.h"

namespace ink {

/// Offers the coins earned while the game was closed, and keeps the time the game was last
/// seen running in the store.
class OfflineEarningsView : public ComponentT<OfflineEarningsView> {
 public:
  static constexpr const char* kTypeName = "OfflineEarningsView";
  static void describe(Fields<OfflineEarningsView>& f);

  /// The store key, outside the game's own key prefix.
  static constexpr const char* kStoreKey = "lastTimeOpened";
  /// The shortest time away that earns anything, in seconds.
  static constexpr int64_t kMinSecondsAway = 30 * 60;
  /// How often, in seconds of play, the stored time is also written to disk.
  static constexpr int kSecondsPerFlush = 5;
  static Ref<OfflineEarningsView> inst;

  Ref<RichText> coinsText;
  Ref<GameObject> view;
  Ref<GameObject> coinsParticles;
  Ref<GameObject> bigCoinsParticles;
  Ref<GameObject> btnClaim_x3;
  int rewardCoins = 0;
  int earningsLvl = 0;
  int hourlyCoinsPerLevel = 10;
  int maxDailyCoins = 10000;
  /// Local ticks (100 ns since 0001-01-01) of the last store read; 0, the earliest moment,
  /// when nothing was stored.
  int64_t lastTimeOpened = 0;

  /// Computes and shows the offer, then keeps storing the time every second.
  void CheckGetEarn();
  void ClaimBtn();
  void TripleCoinRV();
  void TripleCoinCallback(bool rvWatched);

 protected:
  void awake() override;

 private:
  void computeOffer();
  void readLastTime();
  void storeNow();
  Sequence saveLastTime();
};

}  // namespace ink
