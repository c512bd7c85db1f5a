#pragma once

namespace ink {

class AnalyticsService;
class Engine;
class PublisherService;

/// The outside services of the running game, or nullptr where the engine has none (some tests).
PublisherService* publisherOf(Engine& engine);
AnalyticsService* analyticsOf(Engine& engine);

}  // namespace ink
