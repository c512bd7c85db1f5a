#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace ink {

/// The cross-promotion service's file server: serves the files of one folder over HTTP on the
/// loopback address, on its own thread. The paths it served are collected for the main thread
/// to record (takeServed), since the request record is not safe to write from another thread.
class PromoServer {
 public:
  /// Starts serving `folder` on 127.0.0.1 at `preferredPort`, or at a free port when that one
  /// is taken (or 0); port() is 0 when both failed. The port is this server's alone: no other
  /// socket, of this process or another, listens on it at the same time.
  PromoServer(std::filesystem::path folder, int preferredPort);
  ~PromoServer();
  PromoServer(const PromoServer&) = delete;
  PromoServer& operator=(const PromoServer&) = delete;

  /// The address it listens on.
  static constexpr const char* kHost = "127.0.0.1";
  int port() const { return port_; }
  /// "http://127.0.0.1:<port>/"
  static std::string urlOf(int port);
  /// File names served since the last call, in order.
  std::vector<std::string> takeServed();

 private:
  std::filesystem::path folder_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> served_;
};

}  // namespace ink
