/*
 * Runs a VideoPlayer inside a small test engine and checks how it prepares, keeps to game time,
 * loops, stops with its object and reports files it cannot play. A URL is only taken up by the
 * frames that follow setUrl, so the tests run at least one frame before they look at the result.
 * Textures are compared by pointer to tell whether a new picture has been decoded.
 */
#include "engine/video/video_player.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/video/clip_writer.h"
#include "support/test_engine.h"

namespace ink {
namespace {

// A committed clip: 128x128, 10 frames a second, 2 seconds.
const std::string kClip = std::string(INK_SOURCE_DIR) + "/content/promo/1_paper_racer.mp4";

// Scene "a" holds the player and scene "b" is empty, so loading index 1 takes the player away. The
// builder of "a" captures this, so the world must stay where it was constructed.
struct PlayerWorld {
  PlayerWorld() {
    t.addScene("a",
               [this](Scene& s) { player = &s.createObject("v").addComponent<VideoPlayer>(); });
    t.addScene("b", [](Scene&) {});
    t->loadSceneNow(0);
  }
  test::TestEngine t;
  VideoPlayer* player = nullptr;
};

TEST(VideoPlayer, PreparesAndFollowsGameTime) {
  PlayerWorld w;
  w.player->setUrl(kClip);
  EXPECT_FALSE(w.player->isPrepared());
  w.t.frames(1);
  ASSERT_TRUE(w.player->isPrepared()) << w.player->error();
  const ImagePtr first = w.player->texture();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width, 128);
  w.t.seconds(0.05);
  EXPECT_EQ(w.player->texture(), first) << "the second frame is due at 0.1 s";
  // About 0.15 s in all, past the second frame at 0.1 s and short of the third at 0.2 s.
  w.t.seconds(0.1);
  const ImagePtr second = w.player->texture();
  EXPECT_NE(second, first);
  w.t->time().setTimeScale(0);
  w.t.seconds(1);
  EXPECT_EQ(w.player->texture(), second) << "no game time, no new frame";
  w.t->time().setTimeScale(1);
  // Game time is now about 0.05 + 0.1 + 2.1 = 2.25 s, which in a clip of 2 s is about 0.25 s into
  // the second round.
  w.t.seconds(2.1);
  EXPECT_LT(w.player->time(), 1.0) << "it looped";
  EXPECT_NE(w.player->texture(), second);
}

TEST(VideoPlayer, StopsWithItsObjectAndStartsOverWhenBack) {
  PlayerWorld w;
  w.player->setUrl(kClip);
  w.t.seconds(0.5);
  w.player->gameObject().setActive(false);
  EXPECT_FALSE(w.player->isPrepared());
  EXPECT_FALSE(w.player->texture());
  w.player->gameObject().setActive(true);
  w.t.frames(1);
  EXPECT_TRUE(w.player->isPrepared());
  // It had reached about 0.5 s before it was switched off, so a small time shows a fresh start
  // rather than a resume.
  EXPECT_LT(w.player->time(), 0.1);
  // The player pointer must not be used after this load; the two frames show that the engine runs
  // on without it.
  w.t->loadSceneNow(1);  // the player goes with its scene
  w.t.frames(2);
}

TEST(VideoPlayer, ABadFileIsReportedAndNeverPrepares) {
  PlayerWorld w;
  const auto bad = w.t.dir().write("bad.mp4", "not a video");
  // Both URLs go to the same player, so the second round also checks that the error of the first
  // is replaced.
  for (const std::string& url : {bad.string(), std::string("/nonexistent/inkcart/x.mp4")}) {
    w.player->setUrl(url);
    w.t.frames(3);
    EXPECT_FALSE(w.player->isPrepared());
    EXPECT_NE(w.player->error().find(url), std::string::npos) << w.player->error();
  }
}

// A picture saved under a clip's name and a clip of one frame both have every frame at 0: each
// update used to rewind and find the same frame due again, for ever.
TEST(VideoPlayer, AClipThatLastsNoTimeShowsAsAStillAndTheFrameGoesOn) {
  PlayerWorld w;
  std::string error;
  const auto one = w.t.dir().path() / "one.mp4";
  ASSERT_TRUE(writeClip(one, {Image{64, 64, std::vector<uint8_t>(64 * 64 * 4, 90)}}, 10, error))
      << error;
  const auto still = w.t.dir().write(
      "still.mp4", w.t.dir().read(std::string(INK_SOURCE_DIR) + "/content/promo/2_ink_golf.png"));
  for (const auto& file : {one, still}) {
    SCOPED_TRACE(file.filename().string());
    // A fresh capture for each file, so the count below covers one file over a full second of
    // updates.
    LogCapture log(w.t->log());
    w.player->setUrl(file.string());
    w.t.seconds(0.5);
    ASSERT_TRUE(w.player->isPrepared()) << w.player->error();
    const ImagePtr shown = w.player->texture();
    ASSERT_TRUE(shown);
    w.t.seconds(0.5);
    EXPECT_EQ(w.player->texture(), shown) << "the one picture stays, decoded once";
    EXPECT_EQ(log.count("video " + file.string() +
                        ": its frames all sit at time 0; shown as a "
                        "still"),
              1);
  }
  w.t->loadSceneNow(1);
  w.t.frames(2);
}

TEST(VideoPlayer, AFifoInPlaceOfAClipIsReportedWithoutWaiting) {
  PlayerWorld w;
  const auto fifo = w.t.dir().path() / "clip.mp4";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  w.player->setUrl(fifo.string());
  w.t.frames(2);
  EXPECT_FALSE(w.player->isPrepared());
  EXPECT_NE(w.player->error().find("a FIFO, not a regular file"), std::string::npos)
      << w.player->error();
}

}  // namespace
}  // namespace ink
