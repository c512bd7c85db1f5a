/*
 * Checks the simulated publisher: when a video ad reports its result, how promo items are handed
 * out, and which answers follow from the configuration. Requests are mostly made inside a frame,
 * as game code makes them, and results are gathered by callbacks while the test runs further
 * frames. Several tests keep running well past the expected end, because a second delivery of the
 * same result would be as wrong as none. The default video length of 3 s underlies most of the
 * timings.
 */
#include "services/simulated_publisher.h"

#include <gtest/gtest.h>

#include "services_world.h"

namespace ink {
namespace {

using test::ServicesWorld;

ServicesConfig withAds(AdsMode ads) {
  ServicesConfig c;
  c.ads = ads;
  return c;
}

struct VideoCase {
  const char* name;
  AdsMode ads;
  float timeScale;
  float dt;
  bool ready;
  bool showing;  // on screen while it plays
  bool watched;
  // This is the playing time divided by dt: 3 s at 1/60 s gives 180 frames, and 3 s at 1/30 s
  // gives 90. A video closed after 1.5 s at 1/60 s also gives 90.
  int framesToResult;  // after the frame of the request
  friend void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.name; }
};

class VideoTiming : public ::testing::TestWithParam<VideoCase> {};

TEST_P(VideoTiming, ReadinessAndOneResultOnTime) {
  const VideoCase& c = GetParam();
  ServicesWorld w(withAds(c.ads));
  w.t.frames(5, c.dt);
  // Set after the warm-up frames and before the request, so the whole video plays under this
  // scale. At scale 0 game time stands still, yet the video must still end after 3 s of real time.
  w->time().setTimeScale(c.timeScale);

  std::vector<bool> results;
  int64_t openedAt = -1, deliveredAt = -1;
  // inFrame runs this frame with its own default step, not c.dt. That does not disturb the count,
  // which starts after the request's frame.
  w.inFrame([&] {
    EXPECT_EQ(w.publisher().isAdReady("rv_revive"), c.ready);
    openedAt = w.frame();
    w.publisher().openAd("rv_revive", [&](bool watched) {
      results.push_back(watched);
      deliveredAt = w.frame();
    });
  });
  // The limit of 1000 frames turns a result that never comes into a failed check instead of an
  // endless loop. The visibility check runs before each frame, so the frame that delivers the
  // result is not held to it.
  while (results.empty() && w.frame() < openedAt + 1000) {
    EXPECT_EQ(w.simPublisher().isShowingVideo(), c.showing) << "at frame " << w.frame();
    w.t.frames(1, c.dt);
  }
  ASSERT_EQ(results, std::vector<bool>{c.watched});
  EXPECT_EQ(deliveredAt - openedAt, c.framesToResult);
  EXPECT_FALSE(w.simPublisher().isShowingVideo());

  // Five more seconds are longer than any video in the table, so a repeated result would show up
  // here.
  w.t.seconds(5, c.dt);
  EXPECT_EQ(results.size(), 1u) << "exactly one result per video";
}

INSTANTIATE_TEST_SUITE_P(
    AdsModes, VideoTiming,
    ::testing::Values(
        VideoCase{"ReadyWatchedAfter3s", AdsMode::Ready, 1, 1 / 60.f, true, true, true, 180},
        VideoCase{"ReadyCountsRealTimeWhilePaused", AdsMode::Ready, 0, 1 / 60.f, true, true, true,
                  180},
        VideoCase{"ReadyAt30Hz", AdsMode::Ready, 1, 1 / 30.f, true, true, true, 90},
        VideoCase{"ClosedAfter1_5s", AdsMode::Closed, 1, 1 / 60.f, true, true, false, 90},
        VideoCase{"NoneFailsNextFrame", AdsMode::None, 1, 1 / 60.f, false, false, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimulatedPublisher, OneResultAcrossSceneLoads) {
  ServicesWorld w;
  std::vector<bool> results;
  // The callbacks run long after this queued call has returned. They may capture by reference
  // because what they use belongs to the test body.
  w.inFrame([&] {
    w.publisher().openAd("rv_double", [&](bool watched) {
      results.push_back(watched);
      // The game's own reaction: back to the first scene, and another video at once.
      w->loadScene("a");
      // The size check lets just the first result open another video, so a repeated callback could
      // not start an endless chain.
      if (results.size() == 1)
        w.publisher().openAd("rv_double", [&](bool again) { results.push_back(again); });
    });
  });
  w.t.seconds(1);
  ASSERT_TRUE(w->loadScene("b"));
  w.t.frames(1);
  ASSERT_EQ(w->activeScene().name(), "b");
  EXPECT_TRUE(w.simPublisher().isShowingVideo()) << "a scene load does not end the video";

  // About 3.5 s have now passed since the request. The first video ended at 3 s, its callback
  // asked for scene "a" and opened the second, which is about half a second in.
  w.t.seconds(2.5);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(w->activeScene().name(), "a");
  EXPECT_TRUE(w.simPublisher().isShowingVideo()) << "the video opened from the callback";

  w.t.seconds(6);
  EXPECT_EQ(results, (std::vector<bool>{true, true}));
}

TEST(SimulatedPublisher, PlayerClosingTheVideoEndsItWithFalseOnce) {
  ServicesWorld w;
  std::vector<bool> results;
  w.inFrame([&] { w.publisher().openAd("rv_revive", [&](bool v) { results.push_back(v); }); });
  w.t.seconds(1);
  EXPECT_EQ(w.simPublisher().showingPlacement(), "rv_revive");
  // One of the three seconds has played. The tolerance of 0.02 s is slightly more than one frame
  // at 60 per second.
  EXPECT_NEAR(w.simPublisher().videoSecondsLeft(), 2.0, 0.02);

  // Closing hides the video at once, but the result comes later in the same frame, so it is
  // checked after inFrame returns.
  w.inFrame([&] {
    w.simPublisher().closeVideoEarly();
    EXPECT_FALSE(w.simPublisher().isShowingVideo());
  });
  EXPECT_EQ(results, std::vector<bool>{false}) << "delivered by the same frame's update";
  // Runs past the moment when the full video would have ended, to show that the closed one does
  // not report again.
  w.t.seconds(4);
  EXPECT_EQ(results, std::vector<bool>{false});
}

TEST(SimulatedPublisher, SecondVideoWhileOneShowsFailsAndLeavesTheFirst) {
  ServicesWorld w;
  std::vector<std::string> results;
  auto note = [&](const char* which) {
    // The returned callback outlives this call, so it copies the label pointer and refers to the
    // results by reference. A "+" marks a watched video and a "-" a failed one.
    return [&results, which](bool v) { results.push_back(std::string(which) + (v ? "+" : "-")); };
  };
  w.inFrame([&] { w.publisher().openAd("rv_first", note("first")); });
  w.t.seconds(1);
  w.inFrame([&] { w.publisher().openAd("rv_second", note("second")); });
  // The refusal is not delivered inside openAd; it takes one more frame.
  w.t.frames(1);
  EXPECT_EQ(results, std::vector<std::string>{"second-"});
  EXPECT_EQ(w.simPublisher().showingPlacement(), "rv_first");
  // With the second before and the frames between, this takes the first video just past 3 s, so
  // the refused request has neither ended nor prolonged it.
  w.t.seconds(2.1);
  EXPECT_EQ(results, (std::vector<std::string>{"second-", "first+"}));
}

TEST(SimulatedPublisher, InterstitialsAndBannersOnlyRecord) {
  ServicesWorld w;
  w.inFrame([&] {
    w.publisher().openAd("fs_level_end", nullptr);
    w.publisher().openAd("banner_bottom", {});
  });
  EXPECT_FALSE(w.simPublisher().isShowingVideo());
  w.t.seconds(4);
  // Two lines mean the two requests alone: a video would have added a videoDone line within these
  // 4 s.
  EXPECT_EQ(w.lines("publisher.jsonl").size(), 2u) << "no completion for ads without a callback";
}

TEST(SimulatedPublisher, PromoIndicesAreTakenRoundRobinAndGivenBack) {
  ServicesWorld w;
  // The items are written after the world is built, so the service must not settle its list before
  // it is first asked. The picture becomes index 0 and the video index 1, while the text file is
  // passed over.
  w.t.dir().write("content/promo/a.png", "png bytes");
  w.t.dir().write("content/promo/b.mp4", "mp4 bytes");
  w.t.dir().write("content/promo/notes.txt", "not an item");
  PublisherService& p = w.publisher();
  ASSERT_TRUE(p.hasPromoService());
  EXPECT_EQ(p.promoNextIndex("other"), -1) << "only the adlist key has items";
  EXPECT_EQ(p.promoNextIndex("adlist"), 0);
  EXPECT_EQ(p.promoNextIndex("adlist"), 1);
  EXPECT_EQ(p.promoNextIndex("adlist"), -1) << "both taken";
  p.promoGiveBack("adlist", 0);
  EXPECT_EQ(p.promoNextIndex("adlist"), 0);
  p.promoGiveBack("adlist", 1);
  p.promoGiveBack("adlist", 0);
  // Both are free again and 0 was taken last, so the search starts at 1. A search from the
  // beginning would have answered 0.
  EXPECT_EQ(p.promoNextIndex("adlist"), 1) << "the one after the last taken comes first";
  const std::string base = w.simPublisher().promoBaseUrl();
  // Searching backwards from position 0 tests for a prefix. The port is left open because it
  // differs between runs.
  EXPECT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;
  EXPECT_EQ(p.promoItem(0, "adlist").iconUrl, base + "a.png");
  EXPECT_EQ(p.promoItem(1, "adlist").iconUrl, base + "b.mp4");
  EXPECT_TRUE(p.promoItem(2, "adlist").iconUrl.empty());
  EXPECT_TRUE(p.promoItem(0, "other").iconUrl.empty());
}

TEST(SimulatedPublisher, NoPromoServiceWithoutItems) {
  ServicesWorld w;
  EXPECT_FALSE(w.publisher().hasPromoService());
  EXPECT_EQ(w.publisher().promoNextIndex("adlist"), -1);
  EXPECT_TRUE(w.simPublisher().promoBaseUrl().empty());
}

TEST(SimulatedPublisher, PositionedAdsAreKeptUntilClosed) {
  ServicesWorld w;
  PublisherService& p = w.publisher();
  p.openPositionedAd("load_msg", 600, 300, 240, 220, 1080, 1920);
  p.openPositionedAd("load_msg", 500, 200, 0, 0, 1080, 1920);
  p.openPositionedAd("yuans", 10, 20, 30, 40, 1080, 1920);
  // Ads are keyed by placement: three calls leave two entries, and the reopened one keeps its
  // place at the front with the new width of 500.
  ASSERT_EQ(w.simPublisher().positionedAds().size(), 2u) << "reopening replaces";
  EXPECT_EQ(w.simPublisher().positionedAds()[0].width, 500);
  p.closeAd("load_msg");
  ASSERT_EQ(w.simPublisher().positionedAds().size(), 1u);
  EXPECT_EQ(w.simPublisher().positionedAds()[0].placement, "yuans");
}

TEST(SimulatedPublisher, AnswersFollowTheConfig) {
  ServicesConfig c;
  c.channel = "steam";
  c.exitDialogAvailable = false;
  ServicesWorld w(c);
  int quits = 0;
  EXPECT_NO_THROW(w.publisher().quitApplication()) << "no hook set";
  w.simPublisher().setQuitHook([&] { ++quits; });
  w.publisher().quitApplication();
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(w.publisher().channelName(), "steam");
  EXPECT_FALSE(w.publisher().hasExitDialog());
  EXPECT_TRUE(w.publisher().hasMoreGames());
  EXPECT_FALSE(w.publisher().handleBackKey()) << "the game handles the back key";
  // A level of -1 is refused, while 0 already counts as a real level.
  EXPECT_FALSE(w.publisher().isAdEnabledAtLevel("fs", -1));
  EXPECT_TRUE(w.publisher().isAdEnabledAtLevel("fs", 0));
}

}  // namespace
}  // namespace ink
