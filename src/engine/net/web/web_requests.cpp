#include "engine/net/web_requests.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/base/files.h"
#include "engine/core/engine.h"
#include "engine/net/transfers.h"

// The page's web requests: the browser's fetch for http(s), the page's own file system for
// file:// (the download cache lives there). Fetch calls back on the main thread between frames;
// the callbacks only note the outcome, and update() completes it, as on the desktop.
namespace ink {

struct WebRequests::Transfer {
  std::shared_ptr<detail::WebRequestState> state;
  emscripten_fetch_t* fetch = nullptr;
  const Scene* scene = nullptr;
  size_t maxBytes = 0;
  std::string path;       // of a file:// address, read at the next update()
  std::string refused;    // why it never started
  bool answered = false;  // fetch called back
};

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The local file a file:// address names (its %XX decoded), or "" for any other address.
std::string filePath(const std::string& url) {
  constexpr std::string_view kScheme = "file://";
  if (url.compare(0, kScheme.size(), kScheme) != 0) return "";
  std::string out;
  for (size_t i = kScheme.size(); i < url.size(); ++i) {
    if (url[i] == '%' && i + 2 < url.size() && hexValue(url[i + 1]) >= 0 &&
        hexValue(url[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(url[i + 1]) * 16 + hexValue(url[i + 2]));
      i += 2;
    } else {
      out += url[i];
    }
  }
  return out;
}

bool isHttp(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// The address a request for `url` goes to: the browser has no hosts file, so a routed address
// is rewritten to the one it is routed to.
std::string routed(const std::map<std::string, std::string>& routes, const std::string& url) {
  for (const auto& [from, to] : routes)
    if (url.rfind(from, 0) == 0) return to + url.substr(from.size());
  return url;
}

void noteAnswer(emscripten_fetch_t* fetch) {
  static_cast<WebRequests::Transfer*>(fetch->userData)->answered = true;
}

}  // namespace

WebRequests::WebRequests(Engine& engine) : engine_(&engine) {}

WebRequests::~WebRequests() {
  engineShutdown();
}

WebRequest WebRequests::get(WebRequestDef def) {
  std::unique_ptr<Transfer> t = detail::newTransfer<Transfer>(*engine_, shutDown_, def);
  WebRequest handle(t->state);
  if (t->state->done) return handle;
  if (std::string path = filePath(def.url); !path.empty()) {
    t->path = std::move(path);
  } else if (!isHttp(def.url)) {
    t->refused = def.url + ": unsupported address (http, https and file are fetched)";
  } else {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(1.0, def.timeoutSeconds * 1000));
    attr.userData = t.get();
    attr.onsuccess = &noteAnswer;
    attr.onerror = &noteAnswer;
    t->fetch = emscripten_fetch(&attr, routed(routes_, def.url).c_str());
    if (!t->fetch) t->refused = def.url + ": could not start a transfer";
  }
  transfers_.push_back(std::move(t));
  return handle;
}

void WebRequests::connectTo(std::string_view host, int port, std::string_view toHost, int toPort) {
  routes_["http://" + std::string(host) + ":" + std::to_string(port) + "/"] =
      "http://" + std::string(toHost) + ":" + std::to_string(toPort) + "/";
}

int WebRequests::runningCount() const {
  return static_cast<int>(transfers_.size());
}

void WebRequests::finish(Transfer& t, std::string error) {
  // Closing a fetch still running cancels it; its callbacks do not come.
  if (t.fetch) emscripten_fetch_close(std::exchange(t.fetch, nullptr));
  if (!error.empty()) t.state->bytes.clear();
  t.state->error = std::move(error);
  t.state->done = true;
}

void WebRequests::update() {
  for (auto& t : transfers_) {
    if (t->state->done) continue;
    if (t->state->abortAsked) {
      finish(*t, t->state->url + ": aborted");
    } else if (!t->refused.empty()) {
      finish(*t, t->refused);
    } else if (!t->path.empty()) {
      std::string error;
      if (!isRegularFile(t->path, &error)) {
        finish(*t, t->state->url + ": " + error);
      } else if (std::optional<std::string> bytes = readTextFile(t->path, &error); !bytes) {
        finish(*t, t->state->url + ": " + error);
      } else if (bytes->size() > t->maxBytes) {
        finish(*t, t->state->url + ": larger than " + std::to_string(t->maxBytes) + " bytes");
      } else {
        t->state->bytes = std::move(*bytes);
        finish(*t, "");
      }
    } else if (t->answered) {
      const emscripten_fetch_t* f = t->fetch;
      t->state->status = f->status;
      std::string error;
      if (f->status == 0) {
        error = t->state->url + ": no answer (" + f->statusText + ")";
      } else if (f->status >= 400) {
        error = t->state->url + ": HTTP status " + std::to_string(f->status);
      } else if (f->numBytes > t->maxBytes) {
        error = t->state->url + ": larger than " + std::to_string(t->maxBytes) + " bytes";
      } else {
        t->state->bytes.assign(f->data, static_cast<size_t>(f->numBytes));
      }
      finish(*t, std::move(error));
    }
  }
  std::erase_if(transfers_, [](const auto& t) { return t->state->done; });
}

void WebRequests::sceneUnloading(Scene& scene) {
  detail::endTransfers(transfers_, &scene, "aborted, its scene was unloaded",
                       [this](Transfer& t, std::string why) { finish(t, std::move(why)); });
}

void WebRequests::engineShutdown() {
  shutDown_ = true;
  detail::endTransfers(transfers_, nullptr, "aborted, the engine shut down",
                       [this](Transfer& t, std::string why) { finish(t, std::move(why)); });
}

}  // namespace ink
