/*
 * Checks how a local time is packed into the stored "lastTimeOpened" number and how the time since
 * then turns into a coin offer when the game starts. Away sets the clock, writes the settings and
 * the last time to the store and only then starts the game, because the offer is worked out from
 * what the store holds at that moment. The tests then read the popup, click its buttons and follow
 * the coins, the analytics records and the stored time, in memory and on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <regex>

#include "economy/offline_earnings_view.h"
#include "economy/stored_time.h"
#include "game_fixture.h"

namespace ink {
namespace {

using test::GameWorld;

// 2026-12-22 08:30:00 as Unix seconds.
constexpr int64_t kNow = 1'797'928'200;
constexpr int64_t kHour = 3600;

// Decodes in a zone with a fixed offset in seconds. The result is dereferenced at once, so
// `stored` must be a valid moment; the test of invalid kinds calls decodeLocal() itself.
int64_t decodeAt(int64_t stored, int64_t offset) {
  return *stored_time::decodeLocal(stored, [offset](int64_t) { return offset; });
}

// At offset 0 kNow is 639335250000000000 ticks. Setting the top bit for a local moment and reading
// the result as a signed number subtracts 2^63, which gives -8584036786854775808.
TEST(StoredTime, LocalMomentsAreWrittenAsNegativeUtcTicksAndReadBackInTheZone) {
  // The number the game has always written for 2026-12-22 08:30:00 local time in UTC.
  EXPECT_EQ(stored_time::encodeLocal(kNow, 0), -8584036786854775808);
  // The same local clock face eight hours east is an earlier moment.
  EXPECT_EQ(stored_time::encodeLocal(kNow, 8 * kHour),
            stored_time::encodeLocal(kNow - 8 * kHour, 0));
  // The clock face as plain ticks without kind bits. Encoding takes the zone's offset off and
  // decoding adds it back, so the same offset on both sides must return this number.
  const int64_t localTicks = kNow * stored_time::kTicksPerSecond + stored_time::kUnixEpochTicks;
  EXPECT_EQ(decodeAt(stored_time::encodeLocal(kNow, 8 * kHour), 8 * kHour), localTicks);
  // Read under a zone an hour further east, the moment shows an hour later.
  EXPECT_EQ(decodeAt(stored_time::encodeLocal(kNow, 0), kHour),
            localTicks + kHour * stored_time::kTicksPerSecond);
  // UTC and unspecified kinds are taken as they are.
  EXPECT_EQ(decodeAt(localTicks | (int64_t{1} << 62), 5 * kHour), localTicks);
  // No kind bit is set here, so the five-hour offset must not be applied.
  EXPECT_EQ(decodeAt(localTicks, 5 * kHour), localTicks);
}

TEST(StoredTime, OnlyWholeDecimalNumbersOfAValidMomentRead) {
  EXPECT_EQ(stored_time::parse("-8584036786854775808"), -8584036786854775808);
  // The whole text has to be the number: a letter, a leading space or a decimal point rules it
  // out, and twenty nines do not fit into 64 bits.
  for (const char* text : {"", "abc", "12x", " 12", "99999999999999999999", "1.5"})
    EXPECT_FALSE(stored_time::parse(text)) << text;
  // Both kind bits set is no kind at all.
  EXPECT_FALSE(stored_time::decodeLocal(-1, [](int64_t) { return int64_t{0}; }));
}

// The game loaded kNow local time, having last stored the time `away` seconds before, at the
// given offline-earnings level.
struct Away {
  GameWorld w;
  GameController* gc = nullptr;
  OfflineEarningsView* view = nullptr;

  Away(int64_t away, int level, AdsMode ads = AdsMode::Ready, int coins = 0) : w(config(ads)) {
    w->time().setLocalNow(kNow, 0);
    w->store().setString("MySettings", "{\"Coins\":" + std::to_string(coins) +
                                           ",\"lvlOffline\":" + std::to_string(level) + "}");
    // A negative `away` stores a moment after kNow, as if the clock had been moved back since.
    w->store().setString("lastTimeOpened",
                         std::to_string(stored_time::encodeLocal(kNow - away, 0)));
    gc = &w.startGame();
    // Belongs to the scene just started. After Restart() a test has to fetch `inst` again.
    view = OfflineEarningsView::inst.get();
  }
  static ServicesConfig config(AdsMode ads) {
    ServicesConfig c;
    c.ads = ads;
    return c;
  }
  bool offered() const { return view->view->activeSelf(); }
};

// Each full half hour away is worth 5 coins times the level, up to 48 hours. 2 h 59 min holds five
// full half hours, so 25 coins; 10 hours at level 5 give 20 * 5 * 5 = 500; three days are cut to
// 96 half hours, so 480.
TEST(OfflineEarnings, OfferFollowsTheTimeAwayAndTheLevel) {
  struct Case {
    int64_t away;
    int level;
    int coins;  // 0: no popup
  } cases[] = {
      {29 * 60 + 59, 1, 0}, {30 * 60, 1, 5},          {2 * kHour + 59 * 60, 1, 25},
      {10 * kHour, 5, 500}, {3 * 24 * kHour, 1, 480}, {47 * kHour + 59 * 60, 1, 475},
      {-kHour, 1, 0},        // the clock was moved back
      {10 * kHour, 0, 100},  // a stored 0 is brought up to the lowest level, 1
  };
  for (const Case& c : cases) {
    Away a(c.away, c.level);
    EXPECT_EQ(a.offered(), c.coins > 0) << c.away << " s at " << c.level;
    if (c.coins == 0) continue;
    EXPECT_EQ(a.view->rewardCoins, c.coins) << c.away;
    EXPECT_EQ(a.view->coinsText->text(), std::to_string(c.coins));
    // 48 hours at 10 coins an hour for each level: 480 at level 1, which is what the three-day
    // case reaches.
    EXPECT_EQ(a.view->maxDailyCoins, 48 * 10 * std::max(c.level, 1));
    EXPECT_TRUE(a.view->btnClaim_x3->activeSelf());
  }
}

TEST(OfflineEarnings, NoStoredTimeCountsAsNoTimeAway) {
  GameWorld w;
  w->store().setString("MySettings", "{\"lvlOffline\":3}");
  w.startGame();
  EXPECT_FALSE(OfflineEarningsView::inst->view->activeSelf());
  // 0 stands for no stored time. Taken as a real moment it would lie so far back that the full
  // offer would follow.
  EXPECT_EQ(OfflineEarningsView::inst->lastTimeOpened, 0);
}

TEST(OfflineEarnings, TripleButtonNeedsAReadyVideo) {
  Away a(kHour, 1, AdsMode::None);
  EXPECT_TRUE(a.offered());
  EXPECT_FALSE(a.view->btnClaim_x3->activeSelf());
}

TEST(OfflineEarnings, ClaimsAddOnceOrThreeTimesAndCloseThePopup) {
  struct Case {
    const char* button;
    AdsMode ads;
    int coins;
    bool closed;
    std::string burst;  // empty: none
  } cases[] = {
      {"btnClaim", AdsMode::Ready, 110, true, "coinsParticles"},
      {"btnClaim_x3", AdsMode::Ready, 130, true, "bigCoinsParticles"},
      {"btnClaim_x3", AdsMode::Closed, 100, false, ""},
  };
  // An hour at level 1 offers 10 coins on top of the 100 held: 110 after a plain claim, 130 after
  // a triple one. With AdsMode::Closed the click pays nothing and the popup stays open.
  for (const Case& c : cases) {
    Away a(kHour, 1, c.ads, 100);
    ASSERT_TRUE(a.w.click(c.button)) << c.button;
    a.w.seconds(4);
    EXPECT_EQ(a.gc->Coins(), c.coins) << c.button;
    EXPECT_EQ(a.offered(), !c.closed) << c.button;
    EXPECT_EQ(a.view->coinsParticles->activeSelf(), c.burst == "coinsParticles");
    EXPECT_EQ(a.view->bigCoinsParticles->activeSelf(), c.burst == "bigCoinsParticles");
    // The event must be recorded exactly once, and only when the triple claim has paid out.
    int rvEvents = 0;
    for (const auto& line : a.w.records("analytics.jsonl"))
      rvEvents += line.find("tripleCoinEarnings") != std::string::npos;
    EXPECT_EQ(rvEvents, c.burst == "bigCoinsParticles" ? 1 : 0);
  }
}

TEST(OfflineEarnings, TimeIsStoredEverySecondAsANegativeDecimalSoAReloadOffersNothing) {
  Away a(5 * kHour, 1);
  ASSERT_TRUE(a.offered());
  const std::string first = a.w->store().getString("lastTimeOpened", "");
  EXPECT_TRUE(std::regex_match(first, std::regex("-[0-9]+"))) << first;
  // Starting the game has already replaced the time of five hours ago with the present one,
  // although nothing has been claimed yet.
  EXPECT_EQ(first, std::to_string(stored_time::encodeLocal(kNow, 0)));
  // The extra tenth keeps the check clear of the moment at which the second write falls due.
  a.w.seconds(2.1);
  EXPECT_EQ(a.w->store().getString("lastTimeOpened", ""),
            std::to_string(stored_time::encodeLocal(kNow + 2, 0)));
  // Not claimed before the next fight: the offer is gone.
  a.gc->Restart();
  // The restarted game finds a time stored moments ago, less than one half hour, so there is
  // nothing to offer.
  a.w.frames(2);
  EXPECT_FALSE(OfflineEarningsView::inst->view->activeSelf());
  EXPECT_EQ(a.w.controller().Coins(), 0);
}

TEST(OfflineEarnings, OffersAndClaimsHoldAtTheLargestCoinCount) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    int level;
    int coins;
    const char* button;
    int offer, after;
  } cases[] = {
      // The saved level is brought down to the last one the upgrades sell.
      {5'000'000, 0, "btnClaim", 2'000'200, 2'000'200},
      {1, kMax - 7, "btnClaim", 200, kMax},
      {1, kMax - 7, "btnClaim_x3", 200, kMax},
  };
  // 20 hours are 40 half hours, or 200 coins for each level, so an offer of 2'000'200 means that
  // the level was cut to 10'001. In the other rows 200 or 600 coins on top of kMax - 7 would
  // overflow, and the count must stop at kMax.
  for (const Case& c : cases) {
    Away a(20 * kHour, c.level, AdsMode::Ready, c.coins);
    EXPECT_EQ(a.view->rewardCoins, c.offer) << c.level;
    ASSERT_TRUE(a.w.click(c.button));
    a.w.seconds(4);
    EXPECT_EQ(a.gc->Coins(), c.after) << c.button;
  }
}

TEST(OfflineEarnings, TheTimeReachesTheDiskWithinSecondsWithoutAnySave) {
  Away a(5 * kHour, 1);
  const std::filesystem::path file = a.w->store().file();
  a.w.seconds(5.5);
  // What a game killed now leaves behind.
  Log quiet;
  // A second store opened on the same file sees what is on disk, not what the running game holds
  // in memory.
  KeyValueStore disk(file, quiet);
  const std::optional<int64_t> stored = stored_time::parse(disk.getString("lastTimeOpened", ""));
  ASSERT_TRUE(stored);
  // The file may lag a little behind the clock, hence a lower limit instead of an exact value.
  // Stored numbers are negative but still grow with time, so >= means "no earlier than".
  EXPECT_GE(*stored, stored_time::encodeLocal(kNow + 4, 0));
}

TEST(OfflineEarnings, StoredTextThatIsNoNumberCountsAsNoTimeAwayAndIsReplaced) {
  GameWorld w;
  w->time().setLocalNow(kNow, 0);
  w->store().setString("MySettings", "{\"lvlOffline\":2}");
  w->store().setString("lastTimeOpened", "yesterday");
  LogCapture log(w->log());
  w.startGame();
  EXPECT_FALSE(OfflineEarningsView::inst->view->activeSelf());
  int warnings = 0;
  for (const std::string& line : log.lines())
    warnings += line.find("\"lastTimeOpened\" is not a date-time number (\"yesterday\")") !=
                std::string::npos;
  // The time is stored again every second, but the unreadable text may be reported only once.
  EXPECT_EQ(warnings, 1);
  // The old text is kept under a second key before the present time takes its place.
  EXPECT_EQ(w->store().getString("lastTimeOpened.corrupt", ""), "yesterday");
  EXPECT_EQ(w->store().getString("lastTimeOpened", ""),
            std::to_string(stored_time::encodeLocal(kNow, 0)));
}

}  // namespace
}  // namespace ink
