/*
 * Checks that a PromoServer ends up on a port of its own, even when the port it is asked for is
 * already in use. The servers are compared by port number and by fetching a file over loopback,
 * which shows who really answers. A raw socket listener plays the other process holding the port.
 */
#include "services/promo_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>

#include "support/temp_dir.h"

namespace ink {
namespace {

// A failed connection and a status other than 200 give the same text, which differs from the file
// bodies used here.
std::string fetch(int port, const std::string& path) {
  httplib::Client client("127.0.0.1", port);
  auto res = client.Get(path);
  return res && res->status == 200 ? res->body : std::string("(no answer)");
}

// A listener such as an older build sets up: port reuse on, listening on 127.0.0.1:port.
class ReusePortListener {
 public:
  explicit ReusePortListener(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    // Both options must be set before bind, where they take effect.
    int yes = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    listening_ =
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 4) == 0;
    // With port 0 the kernel picks the port during bind, so the real number has to be read back.
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~ReusePortListener() { ::close(fd_); }
  bool listening() const { return listening_; }
  int port() const { return port_; }

 private:
  int fd_;
  bool listening_ = false;
  int port_ = 0;
};

TEST(PromoServer, ServersAskingForOnePortEachGetTheirOwnAndServeTheirOwnFiles) {
  test::TempDir dir;
  std::vector<std::unique_ptr<PromoServer>> servers;
  servers.push_back(std::make_unique<PromoServer>(dir.path() / "0", 0));
  const int preferred = servers[0]->port();
  ASSERT_GT(preferred, 0);
  for (int i = 1; i < 4; ++i)
    servers.push_back(std::make_unique<PromoServer>(dir.path() / std::to_string(i), preferred));
  std::set<int> ports;
  for (size_t i = 0; i < servers.size(); ++i) {
    dir.write(std::to_string(i) + "/item.png", "server " + std::to_string(i));
    ASSERT_GT(servers[i]->port(), 0);
    ports.insert(servers[i]->port());
  }
  EXPECT_EQ(ports.size(), servers.size()) << "no two servers share a port";
  // If two listeners shared a port, the kernel could hand a connection to either, and a single
  // fetch might be right by luck.
  for (size_t i = 0; i < servers.size(); ++i)
    for (int round = 0; round < 3; ++round)
      EXPECT_EQ(fetch(servers[i]->port(), "/item.png"), "server " + std::to_string(i));
}

TEST(PromoServer, APortAnotherSocketSharesWithReuseIsNotTaken) {
  test::TempDir dir;
  ReusePortListener other(0);
  ASSERT_TRUE(other.listening());
  PromoServer server(dir.path(), other.port());
  EXPECT_GT(server.port(), 0);
  EXPECT_NE(server.port(), other.port());
}

}  // namespace
}  // namespace ink
