#include "services/promo_server.h"

#include <httplib.h>

#include <chrono>
#include <utility>

#include "engine/base/files.h"

namespace ink {
namespace {

constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

std::string contentType(const std::filesystem::path& p) {
  const std::string ext = p.extension().string();
  if (ext == ".png") return "image/png";
  if (ext == ".mp4") return "video/mp4";
  return "application/octet-stream";
}

}  // namespace

PromoServer::PromoServer(std::filesystem::path folder, int preferredPort)
    : folder_(std::move(folder)), server_(std::make_unique<httplib::Server>()) {
  server_->Get(
      R"(/([A-Za-z0-9_.\-]+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        const std::filesystem::path file = folder_ / name;
        FileContent content = readRegularFile(file, kMaxFileBytes);
        if (name.find("..") != std::string::npos || content.status != FileContent::Status::Read) {
          res.status = 404;
          return;
        }
        {
          std::lock_guard lock(mutex_);
          served_.push_back(name);
        }
        res.set_content(std::move(content.text), contentType(file).c_str());
      });
  // cpp-httplib sets SO_REUSEPORT, which lets every running game listen on the same port and
  // answer the others' requests. SO_REUSEADDR alone still refuses a port another socket listens
  // on (and only lets a port whose old connections are closing be taken again).
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  if (preferredPort > 0 && server_->bind_to_port(kHost, preferredPort)) {
    port_ = preferredPort;
  } else {
    port_ = server_->bind_to_any_port(kHost);
  }
  if (port_ <= 0) {
    port_ = 0;
    return;
  }
  // The socket already listens, so early requests wait in its backlog; but stop() is ignored
  // until the accept loop runs, so wait for it.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  for (int i = 0; i < 2000 && !server_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

PromoServer::~PromoServer() {
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string PromoServer::urlOf(int port) {
  return std::string("http://") + kHost + ":" + std::to_string(port) + "/";
}

std::vector<std::string> PromoServer::takeServed() {
  std::lock_guard lock(mutex_);
  return std::exchange(served_, {});
}

}  // namespace ink
