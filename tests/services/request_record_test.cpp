/*
 * Checks the JSON lines that the services write for the requests made to them, and what happens
 * when those lines cannot be written. Most tests drive a ServiceHub through real frames and then
 * read publisher.jsonl or analytics.jsonl back, comparing whole lines, so member order and number
 * format count too. The failure tests instead watch the log, where an unusable file must give one
 * warning and leave play undisturbed.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "services/jsonl_recorder.h"
#include "services_world.h"

namespace ink {
namespace {

using test::ServicesWorld;
using Lines = std::vector<std::string>;

TEST(RequestRecord, PublisherLinesCarryFrameRequestAndMembersInOrder) {
  ServicesConfig c;
  c.channel = "steam";
  ServicesWorld w(c);
  // Frames are counted from 0, so after twelve of them the requests below are made in frame 12.
  w.t.frames(12);
  w.inFrame([&] {
    PublisherService& p = w.publisher();
    p.statsEvent("onVideoShow", "qorn_AD_level_fail");
    p.channelName();
    p.isAdReady("rv_revive");
    p.isAdEnabledAtLevel("fs_level", -1);
    // A null callback is recorded as "video":false; the rv_revive call below passes one and is
    // recorded as true.
    p.openAd("banner_bottom", nullptr);
    p.openPositionedAd("native_end", 600, 300, 240, 220, 1080, 1920);
    p.openAd("rv_revive", [](bool) {});
    // The test puts no promo items in place, so the recorded answer is -1.
    p.promoNextIndex("adlist");
    p.promoGiveBack("adlist", 1);
    p.promoExposure("promo://show/a.png", "http://127.0.0.1:1/a.png");
    p.handleBackKey();
    p.showExitDialog();
  });
  // The video lasts 3 s, which is 180 frames at 60 per second: opened in frame 12, it is done in
  // frame 192. The extra 0.1 s makes sure that the videoDone line is written before the file is
  // read.
  w.t.seconds(3.1);
  // Read while the hub lives: each line is on disk as soon as it is recorded.
  EXPECT_EQ(
      w.lines("publisher.jsonl"),
      (Lines{
          R"({"frame":12,"request":"stats","event":"onVideoShow","label":"qorn_AD_level_fail"})",
          R"({"frame":12,"request":"channel","answer":"steam"})",
          R"({"frame":12,"request":"adReady","placement":"rv_revive","answer":true})",
          R"({"frame":12,"request":"adEnabledAtLevel","placement":"fs_level","level":-1,"answer":false})",
          R"({"frame":12,"request":"openAd","placement":"banner_bottom","video":false})",
          R"({"frame":12,"request":"openPositionedAd","placement":"native_end","width":600,"height":300,"x":240,"y":220,"winWidth":1080,"winHeight":1920})",
          R"({"frame":12,"request":"openAd","placement":"rv_revive","video":true})",
          R"({"frame":12,"request":"promoNextIndex","key":"adlist","answer":-1})",
          R"({"frame":12,"request":"promoGiveBack","key":"adlist","index":1})",
          R"({"frame":12,"request":"promoExposure","showUrl":"promo://show/a.png","iconUrl":"http://127.0.0.1:1/a.png"})",
          R"({"frame":12,"request":"backKey","answer":false})",
          R"({"frame":12,"request":"showExitDialog"})",
          R"({"frame":192,"request":"videoDone","placement":"rv_revive","watched":true})",
      }));
}

TEST(RequestRecord, AnalyticsLinesKeepCustomEventValuesInOrder) {
  ServicesConfig c;
  c.cohort = "pokeyWeapons";
  ServicesWorld w(c);
  w.t.frames(3);
  w.inFrame([&] {
    AnalyticsService& a = w.analytics();
    a.cohortName();
    a.reportGameStarted();
    // The keys are deliberately out of alphabetical order, so a sorting container would fail the
    // comparison. The float must come out as 0.1, not as the longer digits it gets when widened to
    // double.
    a.customEvent("level_end", {{"zeta", 3},
                                {"alpha", 0.1f},
                                {"mid", std::string("say \"hi\"")},
                                {"won", true},
                                {"empty", std::string()}});
    a.customEvent("ping", {});
    a.reportGameFinished(false, 120);
    a.showCohortMenu();
  });
  EXPECT_EQ(
      w.lines("analytics.jsonl"),
      (Lines{
          R"({"frame":3,"request":"cohort","answer":"pokeyWeapons"})",
          R"({"frame":3,"request":"gameStarted"})",
          R"({"frame":3,"request":"customEvent","name":"level_end","values":{"zeta":3,"alpha":0.1,"mid":"say \"hi\"","won":true,"empty":""}})",
          R"({"frame":3,"request":"customEvent","name":"ping","values":{}})",
          R"({"frame":3,"request":"gameFinished","levelComplete":false,"score":120})",
          R"({"frame":3,"request":"cohortMenu"})",
      }));
  EXPECT_TRUE(w.lines("publisher.jsonl").empty()) << "each service has its own file";
}

// Both passes use one data folder, and the engine with its hub is destroyed at the end of each
// pass. The second hub therefore opens files that already hold a line, and must empty them rather
// than append. No frame is run, so the recorded frame is 0.
TEST(RequestRecord, EachRunStartsTheFilesAfresh) {
  test::TempDir dir;
  ServicesConfig c;
  c.dataFolder = dir.path();
  for (const char* event : {"first_run", "second_run"}) {
    EngineDef def;
    Engine engine(def);
    ServiceHub& hub = engine.addSystem<ServiceHub>(engine, c);
    hub.publisher().statsEvent(event, "");
    hub.analytics().customEvent(event, {});
  }
  EXPECT_EQ(dir.read("publisher.jsonl"),
            "{\"frame\":0,\"request\":\"stats\",\"event\":\"second_run\",\"label\":\"\"}\n");
  EXPECT_EQ(dir.read("analytics.jsonl"),
            "{\"frame\":0,\"request\":\"customEvent\",\"name\":\"second_run\",\"values\":{}}\n");
}

TEST(RequestRecord, UnwritableDataFolderWarnsOncePerFileAndPlayGoesOn) {
  test::TempDir dir;
  ServicesConfig c;
  // The data folder is the path of a plain file, so nothing can be created beneath it.
  c.dataFolder = dir.write("not-a-folder", "");
  EngineDef def;
  Engine engine(def);
  // The capture must be in place before the hub is added, because the warnings come while the hub
  // is being set up.
  LogCapture log(engine.log());
  ServiceHub& hub = engine.addSystem<ServiceHub>(engine, c);

  ASSERT_EQ(log.entries().size(), 2u);
  for (const char* file : {"publisher.jsonl", "analytics.jsonl"}) {
    const std::string path = (c.dataFolder / file).string();
    // The path is searched for with its quotes. One match per file, together with the total of
    // two, leaves no room for a repeated or unrelated entry.
    EXPECT_EQ(std::count_if(log.entries().begin(), log.entries().end(),
                            [&](const LogEntry& e) {
                              return e.level == LogLevel::Warning &&
                                     e.text.find('"' + path + '"') != std::string::npos;
                            }),
              1)
        << path;
  }

  std::vector<bool> results;
  hub.publisher().openAd("rv_revive", [&](bool v) { results.push_back(v); });
  hub.publisher().statsEvent("onVideoShow", "x");
  hub.analytics().customEvent("level_end", {{"n", 1}});
  // 200 frames of 1/60 s are about 3.3 s, enough for the 3 s video to end. Its result must arrive
  // although nothing can be recorded.
  for (int i = 0; i < 200; ++i)
    engine.runFrame(1 / 60.f);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(log.entries().size(), 2u) << "no warning per request";
}

TEST(RequestRecord, WriteFailureWarnsOnceAndStops) {
  // On Linux this device can be opened, but writes to it fail as if the disk were full. That
  // reaches the failure after a successful open, which the unwritable folder above cannot.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  Log log;
  LogCapture capture(log);
  Time time;
  JsonlRecorder recorder("/dev/full", time, log);
  ASSERT_TRUE(recorder.isRecording());
  recorder.record("stats", {{"event", "a"}});
  // The first record has already failed and switched recording off, so this one must not add a
  // second warning.
  recorder.record("stats", {{"event", "b"}});
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].level, LogLevel::Warning);
  EXPECT_NE(capture.entries()[0].text.find("\"/dev/full\""), std::string::npos);
  EXPECT_FALSE(recorder.isRecording());
}

}  // namespace
}  // namespace ink
