#pragma once

#include <memory>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/net/web_request.h"

namespace ink {

class Engine;

/// Runs web requests over libcurl without blocking the frame: update() moves every transfer on
/// and completes the finished ones on the main thread. A request belongs to the scene active
/// when it was made and is aborted when that scene unloads, so no completion reaches a newer
/// scene; one made while a scene is torn down, or once the engine shuts down, is refused (done
/// at once with an error). Made before any scene is loaded, it belongs to none.
class WebRequests final : public EngineSystem {
 public:
  explicit WebRequests(Engine& engine);
  ~WebRequests() override;
  WebRequests(const WebRequests&) = delete;
  WebRequests& operator=(const WebRequests&) = delete;

  /// Starts a GET. A bad address or an unsupported scheme fails at the next update().
  WebRequest get(WebRequestDef def);
  WebRequest get(std::string url) { return get(WebRequestDef{std::move(url)}); }

  /// Requests still running.
  int runningCount() const;

  void update() override;
  void sceneUnloading(Scene& scene) override;
  void engineShutdown() override;

  struct Transfer;  // one running transfer; defined with the implementation

 private:
  void finish(Transfer& t, std::string error);

  Engine* engine_;
  void* multi_ = nullptr;  // CURLM*
  std::vector<std::unique_ptr<Transfer>> transfers_;
  bool shutDown_ = false;
};

}  // namespace ink
