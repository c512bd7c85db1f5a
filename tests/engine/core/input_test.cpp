/*
 * Feeds pointer and key events into an Input by hand, calls beginFrame once per simulated frame
 * and checks what polling then reports. The table test turns on touch emulation, so one pushed
 * pointer event can be observed both as a pointer edge and as a touch phase. Events pushed before
 * one beginFrame may be spread over several frames: a press and its release are never shown
 * together, while key events are not delayed by a waiting release.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input.h"

namespace ink {
namespace {

enum class Ev { Down, Up, Move };

// What a component polling once a frame sees: "down", "up", the touch phase, or "-".
std::string seen(const Input& in) {
  std::string s;
  if (in.pointerDown()) s += "down ";
  if (in.pointerUp()) s += "up ";
  if (in.touchCount() > 0) {
    // Indexed by the numeric value of the phase, so these names must stay in the order of that
    // enum.
    static const char* kPhase[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    s += kPhase[static_cast<int>(in.touch(0).phase)];
  }
  return s.empty() ? "-" : s;
}

TEST(Input, EveryPressAndReleaseIsSeenByAComponentPollingOncePerFrame) {
  struct Case {
    const char* what;
    std::vector<std::vector<Ev>> frames;  // events pushed before each frame
    std::vector<std::string> expected;
  } cases[] = {
      {"press and release in separate frames",
       {{Ev::Down}, {}, {Ev::Up}, {}},
       {"down Began", "Stationary", "up Ended", "-"}},
      {"quick tap between two frames",
       {{Ev::Down, Ev::Up}, {}, {}},
       {"down Began", "up Ended", "-"}},
      {"two taps between two frames",
       {{Ev::Down, Ev::Up, Ev::Down, Ev::Up}, {}, {}, {}, {}},
       {"down Began", "up Ended", "down Began", "up Ended", "-"}},
      {"release then a new press",
       {{Ev::Down}, {Ev::Up, Ev::Down}, {}, {Ev::Up}},
       {"down Began", "up Ended", "down Began", "up Ended"}},
      {"moves after a quick tap wait with it",
       {{Ev::Down, Ev::Up, Ev::Move}, {}, {}},
       {"down Began", "up Ended", "-"}},
  };
  for (const Case& c : cases) {
    Input in;
    in.setEmulateTouch(true);
    std::vector<std::string> got;
    // The expected list sets how many frames run; frames past the end of the event list get no
    // input.
    for (size_t f = 0; f < c.expected.size(); ++f) {
      if (f < c.frames.size()) {
        for (Ev e : c.frames[f]) {
          if (e == Ev::Down) in.pushPointerDown({10, 20});
          if (e == Ev::Up) in.pushPointerUp();
          if (e == Ev::Move) in.pushPointerMove({30, 40});
        }
      }
      in.beginFrame();
      got.push_back(seen(in));
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(Input, KeysAreNotHeldBackBehindAQuickTap) {
  Input in;
  in.pushPointerDown({10, 20});
  in.pushPointerUp();
  in.pushPointerMove({30, 40});
  in.pushKey(Key::Space, true);
  in.pushKey(Key::Space, false);
  in.beginFrame();
  // The move was pushed after the release and waits behind it, so the position still reads that of
  // the press.
  EXPECT_EQ(in.pointerPosition(), Vec2(10, 20));
  EXPECT_TRUE(in.keyDown(Key::Space));
  EXPECT_TRUE(in.keyUp(Key::Space));
  EXPECT_FALSE(in.keyHeld(Key::Space));
  in.beginFrame();
  EXPECT_TRUE(in.pointerUp());
  EXPECT_EQ(in.pointerPosition(), Vec2(30, 40));
  EXPECT_FALSE(in.keyDown(Key::Space));
}

}  // namespace
}  // namespace ink
