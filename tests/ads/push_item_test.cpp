/*
 * Runs the promo widget against a real local HTTP server and a temporary data folder. PromoWorld
 * builds the engine, services and widget; a test writes the promo files first, then starts the
 * scene, lets the requests settle and reads the outcome from the item, the log, the cache folder
 * and the publisher's record. HangUpServer stands in for the promo server where a body must end
 * early. The order matters: the item list is made when the base URL is first asked for or the
 * scene starts, so files written later are not in it.
 */
#include "ads/push_item.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "ads/my_hutui.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/net/web_requests.h"
#include "engine/render/image_io.h"
#include "engine/timing/timing_systems.h"
#include "engine/ui/ui_builder.h"
#include "services/promo_server.h"
#include "services/service_hub.h"
#include "support/dead_process.h"
#include "support/test_engine.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

// Counts lines, not occurrences: a line that holds the text twice adds 1.
int count(const std::vector<std::string>& lines, const std::string& part) {
  int n = 0;
  for (const auto& l : lines)
    n += l.find(part) != std::string::npos;
  return n;
}

const fs::path kShipped = fs::path(INK_SOURCE_DIR) / "content" / "promo";

// Reads in binary mode so the bytes can be compared with cached files; a file that cannot be
// opened gives an empty string.
std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
/// A 2-second clip and a 1,038-byte picture, as shipped.
std::string clipBytes() {
  return bytesOf(kShipped / "1_paper_racer.mp4");
}
std::string posterBytes() {
  return bytesOf(kShipped / "2_ink_golf.png");
}

/// An HTTP/1.0 server that sends no length and hangs up after `body`: the client cannot tell a
/// cut body from a whole one.
class HangUpServer {
 public:
  // The port is left at 0, so the system picks a free one. The socket listens before the thread
  // starts, so a client can connect at once even if accept has not run yet.
  explicit HangUpServer(std::string body) : body_(std::move(body)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 8);
    // Only after bind does the socket have its real port; getsockname reads it back, in network
    // byte order.
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      // The loop serves one client at a time and ends when accept fails, which the destructor
      // brings about.
      for (int c; (c = ::accept(fd_, nullptr, nullptr)) >= 0;) {
        // The request is read although its content is ignored: closing a socket with unread input
        // can reset the connection and lose the answer on its way.
        char request[4096];
        (void)::recv(c, request, sizeof request, 0);
        const std::string answer =
            "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" + body_;
        (void)::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
        ::close(c);
      }
    });
  }
  // Shutting the socket down makes the waiting accept return, so the join can finish. The
  // descriptor is closed last, since the thread still uses it until then.
  ~HangUpServer() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }

 private:
  std::string body_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

/// A promo widget over a publisher whose items are the files written to promo/ before start().
struct PromoWorld {
  explicit PromoWorld(int promoPort = 0) {
    registerTimingSystems(t.engine());
    t->addSystem<WebRequests>(t.engine());
    ServicesConfig c;
    c.dataFolder = t.dir().path() / "data";
    c.promoFolder = t.dir().path() / "promo";
    c.promoPort = promoPort;  // 0: tests run side by side, each server takes a free port
    hub = &t->addSystem<ServiceHub>(t.engine(), c);
  }
  fs::path promoFile(const std::string& name, const std::string& bytes) {
    return t.dir().write("promo/" + name, bytes);
  }
  /// A 2x2 PNG.
  std::string pngBytes() {
    std::string error;
    // 2 x 2 pixels of 4 bytes each make the 16 bytes, all set to 200.
    writePng(t.dir().path() / "p.png", Image{2, 2, std::vector<uint8_t>(16, 200)}, error);
    return t.dir().read("p.png");
  }
  void start() {
    t.start([this](Scene& s) {
      GameObject& canvas = addCanvas(s, "Canvas");
      GameObject& w = addUiObject(s, "MyHutui", canvas, RectLayout::stretch());
      hutui = &w.addComponent<MyHutui>();
      GameObject& spot = addUiObject(s, "PushItem", w, RectLayout::stretch());
      image = &spot.addComponent<RawImage>();
      // The picture and video components sit on the same object as the item, and the player starts
      // disabled.
      spot.addComponent<VideoPlayer>().setEnabled(false);
      item = &spot.addComponent<PushItem>();
      // The item is bound to its own object, so the scale and active state the tests read are
      // those of this spot.
      item->bindObj = &spot;
    });
  }
  /// Starts over picture items with these names and shows the first.
  void startWithPictures(std::initializer_list<const char*> names, const std::string& png) {
    for (const char* n : names)
      promoFile(n, png);
    start();
    settle();
  }
  /// Frames until no request has run for a few frames (a completion may start another), at most
  /// a few seconds of real time.
  void settle() {
    // A running request sets the idle count back to 0, so only three quiet frames in a row end the
    // wait. The 1 ms sleep gives the servers real time to answer; 3000 rounds bound the wait if a
    // request hangs.
    for (int i = 0, idle = 0; i < 3000 && idle < 3; ++i) {
      t.frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      idle = t->system<WebRequests>().runningCount() == 0 ? idle + 1 : 0;
    }
  }
  std::vector<std::string> record() {
    // The record holds one JSON object per line and is read anew at each call, so a result shows
    // only what was written up to then.
    std::istringstream in(t.dir().read("data/publisher.jsonl"));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
      out.push_back(line);
    return out;
  }
  // The first call also fixes the list of items, so write the promo files before calling this,
  // port() or cacheFile().
  std::string base() { return hub->simulatedPublisher().promoBaseUrl(); }
  int port() {
    const std::string b = base();
    // stoi stops at the slash after the digits: a base ending in ":8123/" gives 8123.
    return std::stoi(b.substr(b.rfind(':') + 1));
  }
  /// Where an item's media is cached, before the item exists.
  fs::path cacheFile(const std::string& name) {
    // The name is the hash of the full URL, port included, so it matches what the item will look
    // for. A test can therefore place a file there before start().
    const bool video = name.ends_with(".mp4");
    return t.dir().path() / "data" / (video ? "VideoCache" : "ImageCache") /
           (std::to_string(PushItem::UrlHash(base() + name)) + (video ? ".mp4" : ".png"));
  }
  // 0 while the item is hidden and 1 when it is shown; valid only after start() has set the item.
  float scale() { return item->gameObject().transform().localScale().x; }

  // Owns the engine and the temporary folder; the pointers below lead into it.
  test::TestEngine t;
  ServiceHub* hub = nullptr;
  MyHutui* hutui = nullptr;
  PushItem* item = nullptr;
  RawImage* image = nullptr;
};

// The check is a plain, case-sensitive comparison of the ending: a query string after it defeats
// it, and "mp4" alone passes even without a dot.
TEST(PushItem, VideoLinksEndInLowerCaseMp4) {
  struct Case {
    const char* url;
    bool video;
  };
  for (const Case& c :
       {Case{"http://h/a.mp4", true}, Case{"http://h/a.MP4", false},
        Case{"http://h/a.mp4?v=2", false}, Case{"http://h/a.png", false}, Case{"mp4", true}})
    EXPECT_EQ(PushItem::IsVideoLink(c.url), c.video) << c.url;
}

// The hash names files that stay on disk, so a changed value would make the item miss what it
// cached earlier.
TEST(PushItem, CacheNamesAreAStableSignedHash) {
  // FNV-1a of "a" is 0xe40c292c: the name may be negative.
  EXPECT_EQ(PushItem::UrlHash("a"), -468965076);
  EXPECT_EQ(PushItem::UrlHash(""), static_cast<int32_t>(2166136261u));
}

TEST(PushItem, FirstItemIsFetchedCachedAndExposedThenATapMovesOn) {
  PromoWorld w;
  const std::string png = w.pngBytes();
  LogCapture log(w.t->log());
  w.startWithPictures({"a.png", "b.png"}, png);
  EXPECT_EQ(w.item->dataIndex, 0);
  const std::string a = w.base() + "a.png";
  EXPECT_TRUE(log.contains("PushItem OnClick22 : " + a));
  const fs::path cached = w.item->cacheFileFor(a, false);
  EXPECT_EQ(cached.parent_path(), w.t.dir().path() / "data" / "ImageCache");
  EXPECT_EQ(w.t.dir().read(cached), png);
  ASSERT_TRUE(w.image->texture());
  EXPECT_EQ(w.image->texture()->width, 2);
  EXPECT_TRUE(w.item->isVisible);
  EXPECT_EQ(w.scale(), 0) << "a picture waits for the widget to be shown";
  // Showing the widget is what brings the loaded picture from scale 0 to 1.
  w.hutui->SetVisible(true);
  EXPECT_EQ(w.scale(), 1);
  EXPECT_TRUE(log.contains("MyHutui  SetVisible True"));

  w.item->OnClick();
  EXPECT_TRUE(log.contains("handleClick : 0"));
  w.settle();
  EXPECT_EQ(w.item->dataIndex, 1);
  const auto rec = w.record();
  // The record is searched as text, so these patterns depend on the order of the JSON fields as
  // well as on their values.
  EXPECT_EQ(count(rec, R"("request":"promoServe","file":"a.png")"), 1);
  // One exposure for a.png and one for b.png, which the tap brought up.
  EXPECT_EQ(count(rec, R"("request":"promoExposure")"), 2);
  EXPECT_EQ(count(rec, R"("request":"promoClick","iconUrl":")" + a), 1);
  EXPECT_EQ(count(rec, R"("request":"promoGiveBack","key":"adlist","index":0)"), 1);
}

TEST(PushItem, SecondShowingReadsTheCacheWithoutADownload) {
  PromoWorld w;
  const std::string png = w.pngBytes();
  LogCapture log(w.t->log());
  w.startWithPictures({"a.png", "b.png"}, png);
  w.item->OnClick();
  w.settle();
  // With two items the index wraps from 1 to 0.
  w.item->OnClick();  // back to a.png
  w.settle();
  EXPECT_EQ(w.item->dataIndex, 0);
  const fs::path cached = w.item->cacheFileFor(w.base() + "a.png", false);
  EXPECT_TRUE(log.contains("PushItem OnClick : " + cached.string()));
  // a.png was shown twice but served once, so the second showing came from the cache.
  EXPECT_EQ(count(w.record(), R"("request":"promoServe","file":"a.png")"), 1);
  EXPECT_TRUE(w.item->isVisible);
}

TEST(PushItem, FailedDownloadLogsAndStaysHiddenWithNoCacheFile) {
  PromoWorld w;
  // The content plays no part: the file only has to exist while the list is made, and is removed
  // before it is fetched.
  w.promoFile("a.mp4", "not really a video");
  LogCapture log(w.t->log());
  w.base();                                          // the list is made now
  fs::remove(w.t.dir().path() / "promo" / "a.mp4");  // and the file is gone when fetched
  w.start();
  w.settle();
  const std::string url = w.base() + "a.mp4";
  EXPECT_TRUE(log.contains("www error  =>   " + url + ": HTTP status 404"))
      << testing::PrintToString(log.lines());
  EXPECT_FALSE(w.item->isVisible);
  EXPECT_EQ(w.scale(), 0);
  EXPECT_FALSE(fs::exists(w.item->cacheFileFor(url, true)));
  EXPECT_EQ(count(w.record(), "promoExposure"), 0);
}

TEST(PushItem, VideoGivesWayAfterItsHeartbeatsOnlyWhileVisible) {
  PromoWorld w;
  w.promoFile("a.mp4", clipBytes());
  w.promoFile("b.mp4", clipBytes());
  w.start();
  w.settle();
  ASSERT_TRUE(w.item->isVideo);
  ASSERT_TRUE(w.item->isVisible);
  w.item->SetVisible(false);
  // Some heartbeats may already have passed while the requests settled, so the later waits are
  // counted from here.
  const int before = w.item->cLoopTime;
  // 20 seconds would be more than the 15 heartbeats an item lasts, so a counter that ran while
  // hidden would have moved on.
  w.t.seconds(20);
  EXPECT_EQ(w.item->cLoopTime, before) << "a hidden item's counter stands still";
  EXPECT_EQ(w.item->dataIndex, 0);
  w.item->SetVisible(true);
  // At one beat per second this stops half a beat short of the 15th: with before = 2, 12.5 more
  // seconds bring the counter to 14. The next second takes it to 15.
  w.t.seconds(14.5 - before);
  EXPECT_EQ(w.item->dataIndex, 0);
  w.t.seconds(1);
  EXPECT_EQ(w.item->dataIndex, 1) << "15 visible heartbeats";
  EXPECT_EQ(count(w.record(), "promoClick"), 0) << "no click for a video giving way";
}

// Another game already serves its items on the promo port: this one serves on a port of its
// own, fetches from it, and still names (and caches) its items by the promo port.
TEST(PushItem, AnotherGameOnThePromoPortNeitherAnswersNorRenamesTheCache) {
  test::TempDir otherFolder;
  otherFolder.write("a.png", "the other game's bytes");
  // Port 0 takes a free port, which the world below is then told to use although it is already
  // occupied.
  PromoServer other(otherFolder.path(), 0);
  ASSERT_GT(other.port(), 0);
  PromoWorld w(other.port());
  const std::string png = w.pngBytes();
  w.startWithPictures({"a.png"}, png);
  const std::string url = PromoServer::urlOf(other.port()) + "a.png";
  EXPECT_EQ(w.base(), PromoServer::urlOf(other.port()));
  EXPECT_EQ(w.item->xyxItem.iconUrl, url);
  // Both servers have an a.png, so the cached bytes tell which of them answered.
  EXPECT_EQ(w.t.dir().read(w.item->cacheFileFor(url, false)), png);
  ASSERT_TRUE(w.image->texture());
  EXPECT_EQ(w.image->texture()->width, 2);
  EXPECT_EQ(count(w.record(), R"("request":"promoServe","file":"a.png")"), 1);
  EXPECT_TRUE(other.takeServed().empty());
}

// Only a download that decodes whole is kept; one that does not is a failed download.
TEST(PushItem, ADownloadCutShortWithoutALengthIsNeitherShownNorCached) {
  // The served bytes are what the client receives. The cuts range from a third of the picture (346
  // of 1,038 bytes) to a clip lacking only its last 40 bytes; the whole files show that a missing
  // length alone is no reason to refuse.
  const struct {
    const char* name;
    std::string served;
    bool kept;
  } cases[] = {
      {"a.png", posterBytes().substr(0, 346), false},
      {"a.mp4", clipBytes().substr(0, clipBytes().size() / 2), false},
      {"b.mp4", clipBytes().substr(0, clipBytes().size() - 40), false},
      {"c.png", posterBytes(), true},
      {"c.mp4", clipBytes(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PromoWorld w;
    // The promo folder gets the whole file so that the item is listed; index 2 of the name is 'p'
    // for .png and 'm' for .mp4.
    w.promoFile(c.name, c.name[2] == 'p' ? posterBytes() : clipBytes());
    HangUpServer server(c.served);
    // Requests for the promo port are led to the hang-up server while the URL stays the same, so
    // the cache name does not change either.
    w.t->system<WebRequests>().connectTo("127.0.0.1", w.port(), "127.0.0.1", server.port());
    LogCapture log(w.t->log());
    w.start();
    w.settle();
    const fs::path cached = w.cacheFile(c.name);
    EXPECT_EQ(fs::exists(cached), c.kept);
    if (c.kept) {
      EXPECT_EQ(w.t.dir().read(cached), c.served);
    }
    EXPECT_EQ(w.item->isVisible, c.kept);
    EXPECT_EQ(count(w.record(), "promoExposure"), c.kept ? 1 : 0);
    EXPECT_EQ(count(log.lines(), "www error  =>   "), c.kept ? 0 : 1)
        << testing::PrintToString(log.lines());
    // An iterator over an empty folder equals the end iterator, so a refused download must leave
    // the folder existing but empty.
    EXPECT_EQ(fs::directory_iterator(cached.parent_path()) == fs::directory_iterator(), !c.kept)
        << "no temporary file is left either";
  }
}

// What may sit under an item's cache name: a clip cut short, bytes that are no picture, a FIFO.
TEST(PushItem, ACacheFileThatCannotBeUsedIsRemovedAndFetchedAgain) {
  // Opening a FIFO for reading normally blocks until someone writes to it, so an item that simply
  // opened its cache file could hang here.
  enum Kind { Cut, Garbage, Fifo };
  const struct {
    const char* name;
    Kind kind;
  } cases[] = {{"a.mp4", Cut}, {"a.png", Garbage}, {"b.mp4", Fifo}, {"b.png", Fifo}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PromoWorld w;
    const bool video = c.name[2] == 'm';
    const std::string whole = video ? clipBytes() : posterBytes();
    w.promoFile(c.name, whole);
    const fs::path cached = w.cacheFile(c.name);
    // The scene has not started, so the test creates the cache folder itself before putting the
    // bad entry in it.
    fs::create_directories(cached.parent_path());
    if (c.kind == Fifo) {
      ASSERT_EQ(::mkfifo(cached.c_str(), 0600), 0);
    }
    if (c.kind == Cut) w.t.dir().write(cached, whole.substr(0, whole.size() - 100));
    if (c.kind == Garbage) w.t.dir().write(cached, "not a picture");
    LogCapture log(w.t->log());
    w.start();
    w.settle();
    // Reading the whole file back shows that the bad entry, even a FIFO, was replaced by a regular
    // file with the served bytes.
    EXPECT_EQ(w.t.dir().read(cached), whole);
    EXPECT_TRUE(w.item->isVisible);
    EXPECT_EQ(count(w.record(), "\"request\":\"promoServe\""), 1);
    EXPECT_EQ(count(log.lines(), "PushItem: cached \"" + cached.string() + "\" cannot be used ("),
              1)
        << testing::PrintToString(log.lines());
  }
}

TEST(PushItem, StartClearsTheTemporariesThatKilledCacheWritesLeft) {
  PromoWorld w;
  w.promoFile("a.png", posterBytes());
  // The process number becomes part of the temporary's name, after ".tmp-", marking it as left by
  // a process that no longer runs.
  const std::string dead = std::to_string(test::deadProcess());
  std::vector<fs::path> stale;
  for (const char* folder : {"VideoCache", "ImageCache"})
    stale.push_back(w.t.dir().write(
        fs::path("data") / folder / (".-416077408.mp4.tmp-" + dead + "-81234-0"), "part"));
  w.start();
  w.settle();
  for (const fs::path& p : stale)
    EXPECT_FALSE(fs::exists(p)) << p;
  // The clearing must not take the picture cached in the same run.
  EXPECT_TRUE(fs::exists(w.cacheFile("a.png")));
}

TEST(PushItem, IndexIsGivenBackOnceWhenDestroyedButNotAtQuit) {
  {
    PromoWorld w;
    w.promoFile("a.png", w.pngBytes());
    w.start();
    w.settle();
    w.t->destroy(w.item->gameObject());
    // Gives the destruction frames in which to take effect before the record is read.
    w.t.frames(2);
    EXPECT_EQ(count(w.record(), "promoGiveBack"), 1);
    // Loading a scene after the item is gone must not give its index back a second time.
    w.t->loadSceneNow(0);
    EXPECT_EQ(count(w.record(), "promoGiveBack"), 1);
  }
  PromoWorld w;
  w.promoFile("a.png", w.pngBytes());
  w.start();
  w.settle();
  // The shutdown comes before the scene is torn down, so the item is destroyed while the engine is
  // quitting and its index is not given back.
  w.t->shutdown();
  w.t->loadSceneNow(0);
  EXPECT_EQ(count(w.record(), "promoGiveBack"), 0);
}

TEST(PushItem, NoItemsSwitchesTheSpotOff) {
  PromoWorld w;
  // No promo file was written, so the list is empty; two frames are enough because there is no
  // download to wait for.
  w.start();
  w.t.frames(2);
  EXPECT_FALSE(w.item->gameObject().activeSelf());
}

}  // namespace
}  // namespace ink
