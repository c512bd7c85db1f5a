/*
 * Sets up the simulated publisher and analytics with a record file each, then passes engine events
 * on to them: frame updates to the publisher, scene unloads to the analytics.
 */
#include "services/service_hub.h"

#include "engine/core/engine.h"
#include "engine/net/web_requests.h"

namespace ink {
namespace {

// An empty path makes a JsonlRecorder record nothing, so no data folder means no records.
std::filesystem::path recordFile(const ServicesConfig& config, const char* name) {
  return config.dataFolder.empty() ? std::filesystem::path() : config.dataFolder / name;
}

ServicesConfig withPromoFolder(ServicesConfig c, const Engine& engine) {
  if (c.promoFolder.empty()) c.promoFolder = engine.def().contentDir / "promo";
  return c;
}

}  // namespace

ServiceHub::ServiceHub(Engine& engine, ServicesConfig config)
    : config_(withPromoFolder(std::move(config), engine)),
      publisherRecord_(recordFile(config_, "publisher.jsonl"), engine.time(), engine.log()),
      analyticsRecord_(recordFile(config_, "analytics.jsonl"), engine.time(), engine.log()),
      publisher_(config_, engine.time(), publisherRecord_),
      analytics_(config_.cohort, analyticsRecord_, engine.log()) {
  // WebRequests is looked up at each call, so routing is simply skipped while that system is
  // absent.
  publisher_.setPromoRouter([&engine](std::string_view host, int port, int servedPort) {
    if (WebRequests* web = engine.findSystem<WebRequests>())
      web->connectTo(host, port, host, servedPort);
  });
}

void ServiceHub::update() {
  publisher_.update();
}

void ServiceHub::sceneUnloading(Scene&) {
  analytics_.applyPickedCohort();
}

}  // namespace ink
