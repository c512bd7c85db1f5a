#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/net/web_request.h"

namespace ink {

class Engine;

/// The file:// address of an absolute path: every byte but letters, digits and "/-._~" is
/// percent-encoded, so that a space, "#" or "%" in a folder name reaches the file.
std::string fileUrl(const std::filesystem::path& absolute);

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

  /// From now on, requests for host:port connect to toHost:toPort instead, as a hosts-file
  /// entry would; the address asked for, and the Host header sent, stay as they are. A later
  /// call for the same host and port replaces the route. Applies to requests started after it.
  void connectTo(std::string_view host, int port, std::string_view toHost, int toPort);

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
  // Desktop: "host:port" -> curl's "host:port:to:toPort"; page: address prefix -> its rewrite.
  std::map<std::string, std::string> routes_;
};

}  // namespace ink
