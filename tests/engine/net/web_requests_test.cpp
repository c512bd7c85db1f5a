/*
 * Runs web requests against a small HTTP server on the loopback address and against files in the
 * test folder. A request is started with get, and frames are then run until its handle reports
 * that it is done, because results are delivered during frames. The tests cover successful
 * answers, the wording of failures, and what happens to requests when their scene is unloaded.
 * Where both are used, the server is declared before the engine, so it is destroyed after it and
 * outlives the requests made to it.
 */
#include "engine/net/web_requests.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/scene.h"
#include "support/test_engine.h"

namespace ink {
namespace {

using namespace std::chrono_literals;

/// An HTTP server on 127.0.0.1 with a few fixed answers.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("hello there", "text/plain");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& r) {
      // 4096 bytes is more than the limit of 1000 that the failure tests set.
      r.set_content(std::string(4096, 'x'), "application/octet-stream");
    });
    // Promises 1000 bytes, sends 100 and hangs up.
    server_.Get("/cut", [](const httplib::Request&, httplib::Response& r) {
      // The first call, at offset 0, sends 100 bytes. The next comes at offset 100 and returns
      // false, which ends the transfer with 900 bytes missing.
      r.set_content_provider(1000, "application/octet-stream",
                             [](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset > 0) return false;
                               sink.write(std::string(100, 'x').data(), 100);
                               return true;
                             });
    });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
      // Longer than the timeout of 0.2 seconds used in the failure tests, yet well within the time
      // waitFor allows.
      std::this_thread::sleep_for(700ms);
      r.set_content("late", "text/plain");
    });
    // The port is bound before the thread starts, so url() can use it as soon as the constructor
    // returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is ignored until the accept loop runs.
    while (!server_.is_running())
      std::this_thread::sleep_for(1ms);
  }
  ~LoopbackServer() {
    // The thread sits in the accept loop until stop() is called, so joining first would wait
    // forever. Skipping the join would end the program when the thread object is destroyed.
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// An engine with the request system and two empty scenes. Scene index 0 is a, which is loaded at
// once, and 1 is b, which tests load to unload the first.
struct NetWorld {
  NetWorld() {
    web = &t->addSystem<WebRequests>(t.engine());
    t.addScene("a", [](Scene&) {});
    t.addScene("b", [](Scene&) {});
    t->loadSceneNow(0);
  }
  /// Frames until the request is done, at most a few seconds of real time.
  void waitFor(const WebRequest& r) {
    // 500 rounds of 5 ms give at least 2.5 seconds. Running out of rounds is not reported here, so
    // the caller has to check the request afterwards.
    for (int i = 0; i < 500 && !r.isDone(); ++i) {
      t.frames(1);
      std::this_thread::sleep_for(5ms);
    }
  }
  test::TestEngine t;
  WebRequests* web = nullptr;
};

TEST(WebRequests, ReadsAFileAddress) {
  NetWorld w;
  // The length is given because the data contains a zero byte, at which a plain literal would end
  // after one character.
  const auto file = w.t.dir().write("pic.bin", std::string("a\0b", 3));
  WebRequest r = w.web->get("file://" + file.string());
  w.waitFor(r);
  ASSERT_TRUE(r.succeeded()) << r.error();
  EXPECT_EQ(r.bytes(), std::string("a\0b", 3));
  // No HTTP exchange took place, so there is no status code to report.
  EXPECT_EQ(r.status(), 0);
}

TEST(WebRequests, FileUrlsReachPathsWithSpacesHashesAndPercents) {
  NetWorld w;
  const auto file = w.t.dir().write("my data #2/100% pic.png", "bytes");
  const std::string url = fileUrl(file);
  EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
  // A space becomes %20, the hash %23 and the percent sign %25, while the slash stays as a
  // separator. A bare hash would start a fragment and cut the path short.
  EXPECT_NE(url.find("my%20data%20%232/100%25%20pic.png"), std::string::npos) << url;
  WebRequest r = w.web->get(url);
  w.waitFor(r);
  ASSERT_TRUE(r.succeeded()) << r.error();
  EXPECT_EQ(r.bytes(), "bytes");
}

TEST(WebRequests, FetchesOverLoopbackHttp) {
  LoopbackServer server;
  NetWorld w;
  WebRequest r = w.web->get(server.url("/hello"));
  // Copies of a handle share one request: waiting on r completes copy as well, which the checks
  // below rely on.
  WebRequest copy = r;
  EXPECT_FALSE(r.isDone());
  w.waitFor(r);
  ASSERT_TRUE(copy.succeeded()) << copy.error();
  EXPECT_EQ(copy.bytes(), "hello there");
  EXPECT_EQ(copy.status(), 200);
  EXPECT_EQ(w.web->runningCount(), 0);
}

TEST(WebRequests, CompletesOnlyDuringAFrame) {
  LoopbackServer server;
  NetWorld w;
  WebRequest r = w.web->get(server.url("/hello"));
  // Long enough for a loopback answer to arrive. Since no frame runs meanwhile, the handle must
  // still look unfinished.
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(r.isDone()) << "nothing changes between frames";
  w.waitFor(r);
  EXPECT_TRUE(r.succeeded());
}

struct FailureCase {
  const char* name;
  std::string path;  // on the loopback server; or a whole address when it has a scheme
  double timeout;
  // Some parts lack their first letter, as in "imed out", so that the message may be written with
  // either a capital or a small one.
  const char* errorPart;
};

// googletest finds this function by argument type and then prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class WebRequestFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(WebRequestFailures, NameTheAddressAndTheCause) {
  const FailureCase& c = GetParam();
  LoopbackServer server;
  NetWorld w;
  WebRequestDef def;
  // The server's paths contain no colon, so a colon marks a whole address.
  def.url = c.path.find(':') != std::string::npos ? c.path : server.url(c.path);
  def.timeoutSeconds = c.timeout;
  // The /cut answer announces exactly 1000 bytes. It is not over the limit and so fails for being
  // cut off, while /big fails for its size.
  def.maxBytes = 1000;
  WebRequest r = w.web->get(def);
  w.waitFor(r);
  ASSERT_TRUE(r.isDone());
  EXPECT_FALSE(r.succeeded());
  EXPECT_EQ(r.error().rfind(def.url + ": ", 0), 0u) << r.error();
  EXPECT_NE(r.error().find(c.errorPart), std::string::npos) << r.error();
  // What arrived before the failure, such as the 100 bytes of /cut, is not handed out.
  EXPECT_TRUE(r.bytes().empty());
}

// The lambda turns each case's name into the test's suffix. googletest accepts letters, digits and
// underscores there, so the names have no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebRequestFailures,
    testing::Values(FailureCase{"NotFound", "/missing", 5, "HTTP status 404"},
                    FailureCase{"TimedOut", "/slow", 0.2, "imed out"},
                    FailureCase{"TooLarge", "/big", 5, "larger than 1000 bytes"},
                    FailureCase{"CutOff", "/cut", 5, "remaining"},
                    FailureCase{"MissingFile", "file:///nonexistent/inkcart/x.png", 5, "file"},
                    FailureCase{"OtherScheme", "ftp://127.0.0.1/x", 5, "ftp"},
                    FailureCase{"NoServer", "http://127.0.0.1:1/x", 5, "onnect"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebRequests, SceneUnloadAbortsItsRequests) {
  LoopbackServer server;
  NetWorld w;
  WebRequest r = w.web->get(server.url("/slow"));
  // Frames are run first so that the request is under way when its scene goes.
  w.t.frames(2);
  w.t->loadSceneNow(1);
  EXPECT_TRUE(r.isDone());
  EXPECT_NE(r.error().find("scene was unloaded"), std::string::npos) << r.error();
  // An aborted request must also leave the running count, not just be marked as done.
  EXPECT_EQ(w.web->runningCount(), 0);
  // A request of the new scene is not touched.
  WebRequest next = w.web->get(server.url("/hello"));
  w.waitFor(next);
  EXPECT_TRUE(next.succeeded()) << next.error();
}

// A port with nothing listening on it: one the system just gave out and took back.
int closedPort() {
  // Port 0 in the zeroed address lets the system pick a free port. getsockname then writes the
  // chosen one back into the same struct, in network byte order.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

TEST(WebRequests, ARouteSendsAnAddressToAnotherPortAcrossSceneLoads) {
  LoopbackServer server;
  NetWorld w;
  const int named = closedPort();
  const std::string url = "http://127.0.0.1:" + std::to_string(named) + "/hello";
  // Asking before the route exists proves that the port itself does not answer, so the later
  // success can only come from the route.
  WebRequest before = w.web->get(url);
  w.waitFor(before);
  EXPECT_TRUE(before.isDone());
  EXPECT_FALSE(before.succeeded()) << "nothing listens there";

  // An empty path gives just scheme, host and port, so the text after the last colon is the port
  // number.
  const std::string served = server.url("");
  w.web->connectTo("127.0.0.1", named, "127.0.0.1",
                   std::stoi(served.substr(served.rfind(':') + 1)));
  // The route is set once and must still hold after both loads, since it belongs to the request
  // system and not to a scene.
  for (int scene : {0, 1}) {
    w.t->loadSceneNow(scene);
    WebRequest r = w.web->get(url);
    w.waitFor(r);
    ASSERT_TRUE(r.succeeded()) << r.error();
    EXPECT_EQ(r.bytes(), "hello there");
    // The handle keeps the address that was asked for, not the one actually connected to.
    EXPECT_EQ(r.url(), url);
  }
}

TEST(WebRequests, AFileAddressOfAFifoOrFolderFailsWithoutWaitingOnIt) {
  NetWorld w;
  const auto fifo = w.t.dir().path() / "pic.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The last address hides a letter of the file name behind a percent escape, so the check has to
  // be made on the decoded path.
  const struct {
    std::string url;
    const char* errorPart;
  } cases[] = {
      {"file://" + fifo.string(), "is a FIFO, not a regular file"},
      {"file://" + w.t.dir().path().string(), "is a folder, not a regular file"},
      {"file://" + w.t.dir().path().string() + "/%70ic.png", "is a FIFO"},  // %70 is "p"
  };
  for (const auto& c : cases) {
    WebRequest r = w.web->get(c.url);
    EXPECT_FALSE(r.isDone()) << "it fails in a frame, as every request completes";
    w.waitFor(r);
    ASSERT_TRUE(r.isDone()) << c.url;
    EXPECT_EQ(r.error().rfind(c.url + ": ", 0), 0u) << r.error();
    EXPECT_NE(r.error().find(c.errorPart), std::string::npos) << r.error();
  }
  EXPECT_EQ(w.web->runningCount(), 0);
}

TEST(WebRequests, AbortEndsARunningRequest) {
  LoopbackServer server;
  NetWorld w;
  WebRequest r = w.web->get(server.url("/slow"));
  w.t.frames(1);
  r.abort();
  w.t.frames(1);
  EXPECT_TRUE(r.isDone());
  EXPECT_NE(r.error().find("aborted"), std::string::npos);
}

// Asks for an address from its destroy hook, as a scene's teardown might.
struct AsksWhenDestroyed : ComponentT<AsksWhenDestroyed> {
  static constexpr const char* kTypeName = "TestAsksWhenDestroyed";
  std::string url;
  // Points at a variable of the test, which must outlive the component because it is written to
  // during destruction.
  WebRequest* out = nullptr;
  void onDestroy() override { *out = engine().system<WebRequests>().get(url); }
};

// What a scene's teardown asks for is refused at once: it would outlive the scene, whose
// requests have already been ended, and complete into the next one.
TEST(WebRequests, ARequestMadeDuringTeardownIsRefused) {
  LoopbackServer server;
  test::TestEngine t;
  WebRequests& web = t->addSystem<WebRequests>(t.engine());
  WebRequest r;
  t.addScene("a", [&](Scene& s) {
    AsksWhenDestroyed& a = s.createObject("asker").addComponent<AsksWhenDestroyed>();
    a.url = server.url("/hello");
    a.out = &r;
  });
  t.addScene("b", [](Scene&) {});
  t->loadSceneNow(0);
  t.frames(1);
  // Loading the second scene destroys the first, and that runs the hook that makes the request.
  t->loadSceneNow(1);
  EXPECT_TRUE(r.isDone());
  EXPECT_NE(r.error().find("refused, its scene is being unloaded"), std::string::npos) << r.error();
  EXPECT_EQ(web.runningCount(), 0);
}

// Before any scene is loaded a request belongs to none: it is made safely, and a scene load does
// not end it.
TEST(WebRequests, ARequestMadeWithNoSceneRunsOnAcrossALoad) {
  LoopbackServer server;
  test::TestEngine t;
  WebRequests& web = t->addSystem<WebRequests>(t.engine());
  t.addScene("a", [](Scene&) {});
  ASSERT_FALSE(t->hasActiveScene());
  WebRequest r = web.get(server.url("/slow"));
  t.frames(1);
  t->loadSceneNow(0);
  // The answer takes 700 ms, so the request is still under way when the scene is loaded.
  EXPECT_FALSE(r.isDone()) << r.error();
  for (int i = 0; i < 500 && !r.isDone(); ++i) {
    t.frames(1);
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(r.succeeded()) << r.error();
  EXPECT_EQ(r.bytes(), "late");
}

}  // namespace
}  // namespace ink
