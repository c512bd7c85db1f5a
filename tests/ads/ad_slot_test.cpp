/*
 * Checks ad slots from the outside: a test builds a canvas with one slot, starts the engine, and
 * compares what the simulated publisher recorded and what was logged. Activating the slot's object
 * opens the ad and deactivating it closes the ad, so the tests drive slots mostly through
 * setActive. The mapping cases check the rectangle sent to the publisher, whose y is measured from
 * the top of the window while the layout counts from the bottom.
 */
#include "ads/ad_slot.h"

#include <gtest/gtest.h>

#include "ads/exit_panel.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/timing/timing_systems.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "services/service_hub.h"
#include "support/test_engine.h"

namespace ink {
namespace {

/// The engine systems a slot talks to, the requests recorded in the data folder.
ServiceHub& addSystems(test::TestEngine& t) {
  registerTimingSystems(t.engine());
  ServicesConfig c;
  c.dataFolder = t.dir().path() / "data";
  return t->addSystem<ServiceHub>(t.engine(), c);
}

/// A 1080x1920 canvas with one slot laid out from its lower-left corner.
struct SlotWorld {
  // The screen size is set before the scene starts, so the canvas is laid out for it. The slot's
  // object is active, so the ad is already open when the constructor returns.
  explicit SlotWorld(RectLayout layout, Vec2 scale = {1, 1}, Vec2 screen = {1080, 1920}) {
    hub = &addSystems(t);
    t->setScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    t.start([&](Scene& s) {
      GameObject& canvas = addCanvas(s, "Canvas");
      GameObject& o = addUiObject(s, "slot", canvas, layout);
      o.transform().setLocalScale({scale.x, scale.y, 1});
      o.addComponent<UiImage>();
      slot = &o.addComponent<MyLoadMsgAd>();
    });
  }
  // The list holds the ads open at the moment: closing the slot empties it and opening fills it
  // again, so read it afresh after each change.
  const std::vector<SimulatedPublisher::PositionedAd>& ads() {
    return hub->simulatedPublisher().positionedAds();
  }

  // Owns the engine and the scene; hub and slot point into it and are valid only as long as it
  // lives.
  test::TestEngine t;
  ServiceHub* hub = nullptr;
  MyLoadMsgAd* slot = nullptr;
};

// Anchors and pivot are all at the lower-left corner, so the position is the distance of the
// slot's lower-left corner from the canvas's.
RectLayout fromLowerLeft(Vec2 position, Vec2 size) {
  return {{0, 0}, {0, 0}, {0, 0}, position, size};
}

// One row of the mapping table: the layout, scale and screen go in, and the six expected numbers
// come out. The screen stands last so that rows on the default size can leave it out.
struct MappingCase {
  const char* name;
  RectLayout layout;
  Vec2 scale;
  SlotRect expected;
  Vec2 screen{1080, 1920};
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure; without it the
// raw bytes of the struct would appear.
void PrintTo(const MappingCase& c, std::ostream* os) {
  *os << c.name;
}

class SlotMapping : public testing::TestWithParam<MappingCase> {};

TEST_P(SlotMapping, SendsTheSixNumbers) {
  const MappingCase& c = GetParam();
  SlotWorld w(c.layout, c.scale, c.screen);
  // Stops the test here when the count is wrong, because the next line indexes the list.
  ASSERT_EQ(w.ads().size(), 1u);
  const auto& ad = w.ads()[0];
  EXPECT_EQ(ad.placement, "load_msg");
  const SlotRect& e = c.expected;
  // Comparing both sides as arrays checks the six numbers at once and prints them together when
  // one differs.
  EXPECT_EQ((std::array{ad.width, ad.height, ad.x, ad.y, ad.winWidth, ad.winHeight}),
            (std::array{int(e.width), int(e.height), int(e.x), int(e.y), int(e.winWidth),
                        int(e.winHeight)}));
}

// y is window height - bottom - height: the worked example gives 1920 - 1400 - 300 = 220, and the
// fractions 1920 - 1000.4 - 300.9 = 618.7, cut to 618. At half scale the window is 1080 / 0.5 =
// 2160 by 3840, so y is 3840 - 300 = 3540. On the 1536x2048 screen the canvas matches the height:
// 1536 x 1920 / 2048 = 1440 units wide.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlotMapping,
    testing::Values(
        MappingCase{"WorkedExample",
                    fromLowerLeft({240, 1400}, {600, 300}),
                    {1, 1},
                    {600, 300, 240, 220, 1080, 1920}},
        MappingCase{"WholeCanvas", RectLayout::stretch(), {1, 1}, {1080, 1920, 0, 0, 1080, 1920}},
        MappingCase{"FractionsTruncate",
                    fromLowerLeft({10.75f, 1000.4f}, {599.5f, 300.9f}),
                    {1, 1},
                    {599, 300, 10, 618, 1080, 1920}},
        // At half scale the slot's units are halved again: the window is twice as many of them.
        MappingCase{"HalfScale",
                    fromLowerLeft({0, 0}, {600, 300}),
                    {0.5f, 0.5f},
                    {600, 300, 0, 3540, 2160, 3840}},
        // The canvas is scaled to the screen: whole units must stay whole.
        MappingCase{"ScaledScreen",
                    fromLowerLeft({40, 175}, {1000, 220}),
                    {1, 1},
                    {1000, 220, 40, 1525, 1080, 1920},
                    {720, 1280}},
        MappingCase{"ScaledScreenWide",
                    fromLowerLeft({40, 175}, {1000, 220}),
                    {1, 1},
                    {1000, 220, 40, 1525, 1440, 1920},
                    {1536, 2048}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdSlot, LogsTheMappingAndHidesItsMarker) {
  test::TestEngine t;
  addSystems(t);
  // Capturing begins before the start, because the slot opens and logs while the scene starts.
  LogCapture log(t->log());
  UiImage* mark = nullptr;
  t.start([&](Scene& s) {
    GameObject& canvas = addCanvas(s, "Canvas");
    GameObject& o = addUiObject(s, "slot", canvas, fromLowerLeft({240, 1400}, {599.5f, 300}));
    mark = &o.addComponent<UiImage>();
    o.addComponent<MyLoadMsgAd>();
  });
  EXPECT_FALSE(mark->enabled());
  EXPECT_TRUE(log.contains("调用原生广告"));
  // The log keeps the fraction 599.5, while the publisher is sent whole numbers.
  EXPECT_TRUE(log.contains(
      "================> width:599.5, height:300, x:240, y:220, winWidth:1080, winHeight:1920"))
      << testing::PrintToString(log.lines());
}

TEST(AdSlot, ChildrenWidenTheSlot) {
  test::TestEngine t;
  ServiceHub& hub = addSystems(t);
  t.start([&](Scene& s) {
    GameObject& canvas = addCanvas(s, "Canvas");
    GameObject& o = addUiObject(s, "slot", canvas, fromLowerLeft({240, 1400}, {600, 300}));
    // A caption sticking out 100 units above the slot.
    addUiObject(s, "caption", o, {{0, 1}, {1, 1}, {0, 0}, {0, 0}, {0, 100}});
    o.addComponent<MyYuanShengAD>();
  });
  const auto& ad = hub.simulatedPublisher().positionedAds().at(0);
  EXPECT_EQ(ad.placement, "yuans");
  // The caption adds its 100 units at the top: height 300 + 100 = 400 and y 1920 - 1400 - 400 =
  // 120. Width and x stay the same because the caption is exactly as wide as the slot.
  EXPECT_EQ((std::array{ad.width, ad.height, ad.x, ad.y}), (std::array{600, 400, 240, 120}));
}

TEST(AdSlot, OpensAndClosesWithItsObjectOnceEachWay) {
  SlotWorld w(fromLowerLeft({240, 1400}, {600, 300}));
  // Made after the slot's first opening, which is therefore not counted: three rounds give three
  // closings and three openings.
  LogCapture log(w.t->log());
  for (int i = 0; i < 3; ++i) {
    w.slot->gameObject().setActive(false);
    EXPECT_FALSE(w.slot->isOpened);
    EXPECT_TRUE(w.ads().empty());
    w.slot->gameObject().setActive(true);
    EXPECT_TRUE(w.slot->isOpened);
    EXPECT_EQ(w.ads().size(), 1u);
  }
  EXPECT_EQ(log.count("关闭原生广告"), 3);
  EXPECT_EQ(log.count("调用原生广告"), 3);
}

TEST(AdSlot, CloseOnAClosedSlotDoesNothing) {
  SlotWorld w(fromLowerLeft({240, 1400}, {600, 300}));
  // This first close is a real one. The log and the record size are taken after it, so anything
  // the second close or the deactivation adds would show up.
  w.slot->CloseAd();
  LogCapture log(w.t->log());
  const size_t recorded = w.t.dir().read("data/publisher.jsonl").size();
  w.slot->CloseAd();
  w.slot->gameObject().setActive(false);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(w.t.dir().read("data/publisher.jsonl").size(), recorded) << "nothing sent to the SDK";
}

TEST(AdSlot, AutoOpenWaitsItsDelayAndDoesNotOpenTwice) {
  test::TestEngine t;
  ServiceHub& hub = addSystems(t);
  LogCapture log(t->log());
  MyLoadMsgAd* slot = nullptr;
  t.start([&](Scene& s) {
    GameObject& canvas = addCanvas(s, "Canvas");
    GameObject& o = addUiObject(s, "slot", canvas, fromLowerLeft({0, 0}, {100, 100}));
    // The object is off while the component is added, so the slot cannot open before autoOpen and
    // delayOpen are set.
    o.setActive(false);
    slot = &o.addComponent<MyLoadMsgAd>();
    slot->autoOpen = true;
    slot->delayOpen = 0.5f;
  });
  slot->gameObject().setActive(true);
  slot->CloseAd();  // closed again before the delay is over: the sequence opens it
  t.seconds(0.4);
  EXPECT_FALSE(slot->isOpened);
  t.seconds(0.2);
  EXPECT_TRUE(slot->isOpened);
  // One opening came from activating the object and one from the delayed sequence, which fell
  // between 0.4 and 0.6 seconds.
  EXPECT_EQ(log.count("调用原生广告"), 2);
  EXPECT_EQ(hub.simulatedPublisher().positionedAds().size(), 1u);
  t.seconds(1);
  EXPECT_EQ(log.count("调用原生广告"), 2) << "an open slot is not opened again";
}

// The panel needs no canvas or services: the handler is called directly, and only the object's own
// active flag is checked.
TEST(ExitPanel, CancelSwitchesThePanelOff) {
  test::TestEngine t;
  ExitPanel* panel = nullptr;
  t.start([&](Scene& s) { panel = &s.createObject("exit").addComponent<ExitPanel>(); });
  panel->CancleClick();
  EXPECT_FALSE(panel->gameObject().activeSelf());
}

}  // namespace
}  // namespace ink
