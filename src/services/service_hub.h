#pragma once

#include "engine/core/engine_system.h"
#include "services/jsonl_recorder.h"
#include "services/services_config.h"
#include "services/simulated_analytics.h"
#include "services/simulated_publisher.h"

namespace ink {

class Engine;

/// The outside services of the game, as one engine system: game code reaches them with
/// engine.system<ServiceHub>(). Owns the simulated publisher and analytics and their request
/// records (publisher.jsonl, analytics.jsonl in the data folder).
class ServiceHub : public EngineSystem {
 public:
  ServiceHub(Engine& engine, ServicesConfig config);
  ServiceHub(const ServiceHub&) = delete;
  ServiceHub& operator=(const ServiceHub&) = delete;

  PublisherService& publisher() { return publisher_; }
  AnalyticsService& analytics() { return analytics_; }
  /// The stand-ins themselves, for the windowed overlays and debug menus.
  SimulatedPublisher& simulatedPublisher() { return publisher_; }
  SimulatedAnalytics& simulatedAnalytics() { return analytics_; }
  const ServicesConfig& config() const { return config_; }

  void update() override;
  void sceneUnloading(Scene& scene) override;

 private:
  ServicesConfig config_;
  JsonlRecorder publisherRecord_;
  JsonlRecorder analyticsRecord_;
  SimulatedPublisher publisher_;
  SimulatedAnalytics analytics_;
};

}  // namespace ink
