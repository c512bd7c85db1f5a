/*
 * Works out what the player earned since the game last ran, shows the offer and pays it, once or
 * threefold after a video. CheckGetEarn drives it: the stored time is read and turned into coins,
 * then a coroutine overwrites that time about once a second. The order matters, because the offer
 * depends on the old value. Both payments go through the current GameHub and hide the panel, and
 * stored_time converts between the stored number and local ticks.
 */
#include "economy/offline_earnings_view.h"

#include <algorithm>

#include "ads/my_ad.h"
#include "economy/stored_time.h"
#include "engine/base/saturating.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/timing/scheduler.h"
#include "engine/ui/text.h"
#include "game/game_hub.h"
#include "game/game_services.h"
#include "services/analytics_service.h"
#include "sound/audio_manager.h"

namespace ink {

Ref<OfflineEarningsView> OfflineEarningsView::inst;

namespace {

void show(const Ref<GameObject>& o, bool visible) {
  if (GameObject* g = o.get()) g->setActive(visible);
}

}  // namespace

// Publishes the instance and hides the panel until computeOffer finds something to pay.
void OfflineEarningsView::awake() {
  inst = this;
  show(view, false);
}

void OfflineEarningsView::CheckGetEarn() {
  engine().log().info("offline earnings: checking");
  computeOffer();
  engine().log().info("offline earnings: offer " + std::to_string(rewardCoins));
  engine().system<Scheduler>().start(*this, &OfflineEarningsView::saveLastTime);
}

void OfflineEarningsView::computeOffer() {
  const GameHub* gc = GameHub::current.get();
  earningsLvl = gc ? gc->loadedData.lvlOffline : 0;
  engine().log().info("offline earnings level: " + std::to_string(earningsLvl));
  // Without a hub the level counts as 0, so this also ends the check when there is nobody to pay.
  if (earningsLvl <= 0) return;
  readLastTime();
  const Time& time = engine().time();
  // Local clock ticks, the same scale decodeLocal returns, so the two can be subtracted.
  const int64_t nowTicks =
      time.localNowSeconds() * stored_time::kTicksPerSecond + stored_time::kUnixEpochTicks;
  // A lastTimeOpened of 0 means nothing usable was stored; without this case a first start would
  // count as some two thousand years away.
  const int64_t secondsAway =
      lastTimeOpened == 0 ? 0 : (nowTicks - lastTimeOpened) / stored_time::kTicksPerSecond;
  engine().log().info("time away: " + std::to_string(secondsAway) + " s");
  // A clock moved back gives a negative time away, which is short of the minimum as well.
  if (secondsAway < kMinSecondsAway) return;
  const int hourly = saturatingMul(earningsLvl, hourlyCoinsPerLevel);
  maxDailyCoins = saturatingMul(48, hourly);
  // Only whole half hours pay, each at half the hourly rate. At level 3 with 10 coins per level
  // the rate is 30 an hour, so 7500 seconds away make 4 half hours and 60 coins; the cap is 48 *
  // 30 = 1440, reached after 48 hours.
  const int64_t halfHours = secondsAway / kMinSecondsAway;
  // Multiplied in 64 bits and capped before the cast, so the result fits an int.
  rewardCoins = static_cast<int>(
      std::min<int64_t>(saturatingMul<int64_t>(hourly / 2, halfHours), maxDailyCoins));
  if (RichText* t = coinsText.get()) t->setText(std::to_string(rewardCoins));
  show(view, true);
  show(btnClaim_x3, MyAD::IsVideoReady(MyAD::Names::Video_OfflineDoubleCoin, false));
}

// Leaves lastTimeOpened untouched when the text is missing, is not a number or holds no valid
// moment; on a fresh view that is 0, so nothing is offered.
void OfflineEarningsView::readLastTime() {
  KeyValueStore& store = engine().store();
  const std::string text = store.getString(kStoreKey, "");
  if (text.empty()) return;
  const Time& time = engine().time();
  std::optional<int64_t> ticks;
  if (const std::optional<int64_t> number = stored_time::parse(text))
    ticks = stored_time::decodeLocal(
        *number, [&time](int64_t utcSeconds) { return stored_time::offsetAt(time, utcSeconds); });
  if (ticks) {
    lastTimeOpened = *ticks;
    return;
  }
  // The next store replaces it; a copy stays for whoever wants to know what it was.
  engine().log().warning(std::string("stored \"") + kStoreKey + "\" is not a date-time number (\"" +
                         text + "\"); counted as no time away, kept as \"" + kStoreKey +
                         ".corrupt\"");
  store.setString(std::string(kStoreKey) + ".corrupt", text);
}

void OfflineEarningsView::storeNow() {
  const Time& time = engine().time();
  KeyValueStore& store = engine().store();
  store.setString(kStoreKey, std::to_string(stored_time::encodeLocal(time.localNowSeconds(),
                                                                     time.utcOffsetSeconds())));
}

Sequence OfflineEarningsView::saveLastTime() {
  for (int stored = 1;; ++stored) {
    storeNow();
    // A killed game saves nothing at quit: put the time on disk now and then, so the next start
    // still knows when the game last ran. A store that could not be read is never written.
    KeyValueStore& store = engine().store();
    // Counting from 1 puts the first disk write at the fifth store.
    if (stored % kSecondsPerFlush == 0 && store.readError().empty()) store.save();
    co_await waitSeconds(1);
  }
}

void OfflineEarningsView::ClaimBtn() {
  if (GameHub* gc = GameHub::current.get()) gc->AddCoins(rewardCoins);
  // Restarts the time away at the moment of payment, without waiting for the coroutine's next
  // pass.
  storeNow();
  AudioManager::PlayEvent("coin");
  show(coinsParticles, true);
  show(view, false);
}

void OfflineEarningsView::TripleCoinRV() {
  // The video answers in a later frame, possibly after this scene is gone.
  Ref<OfflineEarningsView> self(this);
  MyAD::OpenVideo(MyAD::Names::Video_OfflineDoubleCoin, [self](bool watched) {
    if (OfflineEarningsView* v = self.get()) v->TripleCoinCallback(watched);
  });
}

void OfflineEarningsView::TripleCoinCallback(bool rvWatched) {
  // An unfinished video pays nothing and leaves the panel open, so the plain claim is still there.
  if (!rvWatched) return;
  if (GameHub* gc = GameHub::current.get()) gc->AddCoins(saturatingMul(3, rewardCoins));
  storeNow();
  if (AnalyticsService* a = analyticsOf(engine()))
    a->customEvent("rvWatched", {{"type", std::string("tripleCoinEarnings")}});
  AudioManager::PlayEvent("coin");
  show(bigCoinsParticles, true);
  show(view, false);
}

void OfflineEarningsView::describe(Fields<OfflineEarningsView>& f) {
  f("coinsText", &OfflineEarningsView::coinsText)("view", &OfflineEarningsView::view)(
      "coinsParticles", &OfflineEarningsView::coinsParticles)(
      "bigCoinsParticles", &OfflineEarningsView::bigCoinsParticles)(
      "btnClaim_x3", &OfflineEarningsView::btnClaim_x3)("hourlyCoinsPerLevel",
                                                        &OfflineEarningsView::hourlyCoinsPerLevel)(
      "maxDailyCoins", &OfflineEarningsView::maxDailyCoins);
}

template class ComponentT<OfflineEarningsView>;

}  // namespace ink
