/*
 * Checks that a two-picture switch starts off, shows one picture at a time, and does nothing when
 * a picture is absent. Each case builds its own small scene through build inside the engine's
 * start callback, then drives the component through setIsOn and reads both its state and the
 * active flags of the pictures.
 */
#include <gtest/gtest.h>

#include "screens/switch_btn.h"
#include "support/test_engine.h"

namespace ink {
namespace {

// A switch object with the children that exist in a case, optionally set in the scene instead.
struct Built {
  SwitchBtn* sw = nullptr;
  GameObject* on = nullptr;
  GameObject* off = nullptr;
};

// With setInScene the children get other names and the fields are filled by hand, so a pass cannot
// come from the name lookup.
Built build(Scene& s, bool withOn, bool withOff, bool setInScene) {
  Built b;
  GameObject& root = s.createObject("btnSwitch");
  if (withOn) b.on = &s.createObject(setInScene ? "onPicture" : "bgOn", &root.transform());
  if (withOff) b.off = &s.createObject(setInScene ? "offPicture" : "markOff", &root.transform());
  b.sw = &root.addComponent<SwitchBtn>();
  if (setInScene) {
    b.sw->objOn = b.on;
    b.sw->objOff = b.off;
  }
  return b;
}

TEST(SwitchBtn, StartsOffAndShowsExactlyOneObject) {
  for (bool setInScene : {false, true}) {
    SCOPED_TRACE(setInScene ? "objects set in the scene" : "objects found by child name");
    test::TestEngine t;
    Built b;
    t.start([&](Scene& s) {
      b = build(s, true, true, setInScene);
      b.on->setActive(true);
      b.off->setActive(false);
      b.sw->defaultOn = true;  // not read
    });
    EXPECT_FALSE(b.sw->isOn());
    EXPECT_FALSE(b.on->activeSelf());
    EXPECT_TRUE(b.off->activeSelf());
    b.sw->setIsOn(true);
    EXPECT_TRUE(b.sw->isOn());
    EXPECT_TRUE(b.on->activeSelf());
    EXPECT_FALSE(b.off->activeSelf());
    b.sw->setIsOn(false);
    EXPECT_FALSE(b.sw->isOn());
  }
}

TEST(SwitchBtn, WithAnObjectMissingWritesAreIgnoredAndItReadsOff) {
  // The first element is spelled std::pair so that the braced ones after it take its type.
  for (auto [withOn, withOff] : {std::pair{true, false}, {false, true}, {false, false}}) {
    SCOPED_TRACE(::testing::Message() << "on " << withOn << " off " << withOff);
    test::TestEngine t;
    Built b;
    t.start([&](Scene& s) { b = build(s, withOn, withOff, false); });
    b.sw->setIsOn(true);
    EXPECT_FALSE(b.sw->isOn());
    // Pictures the case left out are null and skipped; with both missing, only isOn is checked.
    for (GameObject* o : {b.on, b.off})
      if (o) {
        EXPECT_TRUE(o->activeSelf());  // untouched
      }
  }
}

}  // namespace
}  // namespace ink
