/*
 * Finds the service hub among the engine's systems on each call and hands out a pointer into it,
 * not ownership.
 */
#include "game/game_services.h"

#include "engine/core/engine.h"
#include "services/service_hub.h"

namespace ink {

PublisherService* publisherOf(Engine& engine) {
  ServiceHub* hub = engine.findSystem<ServiceHub>();
  return hub ? &hub->publisher() : nullptr;
}

AnalyticsService* analyticsOf(Engine& engine) {
  ServiceHub* hub = engine.findSystem<ServiceHub>();
  return hub ? &hub->analytics() : nullptr;
}

}  // namespace ink
