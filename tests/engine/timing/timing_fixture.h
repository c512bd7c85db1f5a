#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/timing/scheduler.h"
#include "engine/timing/timing_systems.h"
#include "engine/timing/tweens.h"
#include "support/test_engine.h"

namespace ink::test {

/// A component to own calls, sequences and tweens.
struct Host : ComponentT<Host> {
  static constexpr const char* kTypeName = "TimingHost";
  int hits = 0;
  bool destroyInLateUpdate = false;  // after the scheduler's pass, before the end of the frame
  void lateUpdate() override {
    if (destroyInLateUpdate) engine().destroy(gameObject());
  }
};

/// Writes "<label>.update" and "<label>.late" with the frame number into a journal.
struct OrderProbe : ComponentT<OrderProbe> {
  static constexpr const char* kTypeName = "TimingOrderProbe";
  std::vector<std::string>* journal = nullptr;
  void update() override { note("update"); }
  void lateUpdate() override { note("late"); }
  void note(const char* what) {
    journal->push_back(std::to_string(engine().time().frameCount()) + "." + what);
  }
};

/// Counts its own destruction, which must come while its owner still exists: game code keeps
/// RAII locals in sequences that reach back into their component.
struct FrameGuard {
  Ref<Host> host;
  int* destroyed;
  ~FrameGuard() {
    EXPECT_TRUE(host) << "sequence frame destroyed after its owner";
    if (host) ++host->hits;
    ++*destroyed;
  }
};

/// A test engine with the timing systems and one scene holding a Host on object "host".
class TimingEngine : public TestEngine {
 public:
  TimingEngine() {
    registerTimingSystems(engine());
    scene_ = &start([](Scene& s) { s.createObject("host").addComponent<Host>(); });
  }
  Scheduler& scheduler() { return engine().system<Scheduler>(); }
  Tweens& tweens() { return engine().system<Tweens>(); }
  Scene& scene() { return *scene_; }
  GameObject& hostObject() { return *scene_->findObject("host", true); }
  Host& host() { return *hostObject().getComponent<Host>(); }
  /// A new object in the active scene.
  GameObject& object(const std::string& name) { return scene_->createObject(name); }
  double now() { return engine().time().time(); }
  double realNow() { return engine().time().realtimeSinceStartup(); }

 private:
  Scene* scene_ = nullptr;
};

}  // namespace ink::test
