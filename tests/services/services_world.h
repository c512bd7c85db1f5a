#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "services/service_hub.h"
#include "support/test_engine.h"

namespace ink::test {

/// Runs queued calls during the components' update, where game code talks to the services.
struct FrameScript : ComponentT<FrameScript> {
  static constexpr const char* kTypeName = "ServicesFrameScript";
  std::vector<std::function<void()>>* queue = nullptr;

  void update() override {
    if (!queue) return;
    auto calls = std::move(*queue);
    queue->clear();
    for (auto& call : calls)
      call();
  }
};

/// An engine with a service hub and two scenes, "a" (loaded) and "b", each with a FrameScript.
class ServicesWorld {
 public:
  explicit ServicesWorld(ServicesConfig config = {}, bool defaultFolder = true) {
    if (defaultFolder) config.dataFolder = t.dir().path() / "data";
    hub = &t->addSystem<ServiceHub>(t.engine(), std::move(config));
    for (const char* name : {"a", "b"}) {
      t.addScene(name, [this](Scene& s) {
        s.createObject("script").addComponent<FrameScript>().queue = &queue;
      });
    }
    t->loadSceneNow(0);
  }

  /// Runs one frame with `call` made during its components' update.
  void inFrame(std::function<void()> call) {
    queue.push_back(std::move(call));
    t.frames(1);
  }

  Engine* operator->() { return &t.engine(); }
  PublisherService& publisher() { return hub->publisher(); }
  AnalyticsService& analytics() { return hub->analytics(); }
  SimulatedPublisher& simPublisher() { return hub->simulatedPublisher(); }
  SimulatedAnalytics& simAnalytics() { return hub->simulatedAnalytics(); }
  double now() { return t->time().realtimeSinceStartup(); }
  int64_t frame() { return t->time().frameCount(); }

  /// The lines of a record file in the data folder.
  std::vector<std::string> lines(const std::string& file) {
    std::istringstream in(t.dir().read("data/" + file));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
      out.push_back(line);
    return out;
  }

  std::vector<std::function<void()>> queue;  // before t: the scenes point at it
  TestEngine t;
  ServiceHub* hub = nullptr;
};

}  // namespace ink::test
