/*
 * Runs web requests on one curl multi handle, moved along by update(). get() sets up a transfer
 * and returns a handle to its shared state; update() lets curl work, collects the outcomes and
 * passes each to finish(), which frees curl's side and publishes the result. Since the state is
 * shared, handles stay readable after their transfer is dropped. Scene unloading and shutdown end
 * transfers through the same finish().
 */
#include "engine/net/web_requests.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/base/files.h"
#include "engine/core/engine.h"
#include "engine/net/transfers.h"

namespace ink {

// Curl keeps raw pointers to this object and its errorBuffer, so it must stay at one address until
// finish() has cleaned up the easy handle. Holding it by unique_ptr ensures that while transfers_
// grows.
struct WebRequests::Transfer {
  std::shared_ptr<detail::WebRequestState> state;
  CURL* easy = nullptr;
  const Scene* scene = nullptr;
  size_t maxBytes = 0;
  bool tooLarge = false;
  std::string refused;              // why it was never handed to curl
  curl_slist* connectTo = nullptr;  // the routes, while curl uses them
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

// Checks the limit before storing: with maxBytes 10 and 8 bytes held, a chunk of 3 is refused
// whole, while a chunk of 2 just fits. The flag lets update() tell this stop from other write
// errors.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<WebRequests::Transfer*>(user);
  const size_t n = size * count;
  if (t.state->bytes.size() + n > t.maxBytes) {
    t.tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t.state->bytes.append(data, n);
  return n;
}

// The local file a file:// address names, or "" for any other address.
std::string filePath(const std::string& url) {
  CURLU* u = curl_url();
  char* scheme = nullptr;
  char* path = nullptr;
  std::string out;
  // Curl's own parser splits the address, and the path comes back decoded, so "%20" is a space
  // when the file is checked.
  if (u && curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      std::string_view(scheme) == "file" &&
      curl_url_get(u, CURLUPART_PATH, &path, CURLU_URLDECODE) == CURLUE_OK)
    out = path;
  curl_free(path);
  curl_free(scheme);
  curl_url_cleanup(u);
  return out;
}

// At least 1 ms, because curl takes 0 as "use the default", which for the whole transfer means no
// limit.
long millis(double seconds) {
  return static_cast<long>(std::max(1.0, seconds * 1000.0));
}

}  // namespace

WebRequests::WebRequests(Engine& engine) : engine_(&engine) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
}

// Transfers end first, as their easy handles must leave the multi handle before it is cleaned up.
WebRequests::~WebRequests() {
  engineShutdown();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
  curl_global_cleanup();
}

// A request refused by newTransfer() comes back already done and is not kept in transfers_.
// Otherwise the outcome arrives in a later update().
WebRequest WebRequests::get(WebRequestDef def) {
  std::unique_ptr<Transfer> t = detail::newTransfer<Transfer>(*engine_, shutDown_, def);
  WebRequest handle(t->state);
  if (t->state->done) return handle;
  CURL* easy = curl_easy_init();
  if (!easy) {
    t->state->done = true;
    t->state->error = def.url + ": could not start a transfer";
    return handle;
  }
  t->easy = easy;
  // curl reads files in the frame, where a FIFO would block it for good.
  if (const std::string path = filePath(def.url); !path.empty()) {
    // The transfer is kept though curl never gets it, so that the next update() reports the error
    // and finish() frees the easy handle.
    if (std::string why; !isRegularFile(path, &why)) {
      t->refused = def.url + ": " + why;
      transfers_.push_back(std::move(t));
      return handle;
    }
  }
  curl_easy_setopt(easy, CURLOPT_URL, def.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // Narrower than the line above: a server's redirect cannot lead to a local file.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, millis(def.timeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, millis(def.connectTimeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
  // Curl does not copy this list, so the transfer holds it until finish(). Routes added later do
  // not affect this request.
  for (const auto& [from, route] : routes_)
    t->connectTo = curl_slist_append(t->connectTo, route.c_str());
  if (t->connectTo) curl_easy_setopt(easy, CURLOPT_CONNECT_TO, t->connectTo);
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
  transfers_.push_back(std::move(t));
  return handle;
}

// Builds curl's "host:port:tohost:toport" form, such as "game:80:local:8080". Only the connection
// goes elsewhere; the address keeps its host name. A second call for the same host and port
// replaces the first route.
void WebRequests::connectTo(std::string_view host, int port, std::string_view toHost, int toPort) {
  const std::string from = std::string(host) + ":" + std::to_string(port);
  routes_[from] = from + ":" + std::string(toHost) + ":" + std::to_string(toPort);
}

int WebRequests::runningCount() const {
  return static_cast<int>(transfers_.size());
}

// The handle leaves the multi before its cleanup, and the list is freed only once curl no longer
// uses it. Cleared pointers make a repeated call harmless. A failed request keeps no partial body.
void WebRequests::finish(Transfer& t, std::string error) {
  if (t.easy) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }
  curl_slist_free_all(std::exchange(t.connectTo, nullptr));
  if (!error.empty()) t.state->bytes.clear();
  t.state->error = std::move(error);
  t.state->done = true;
}

void WebRequests::update() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  for (auto& t : transfers_) {
    // Runs before curl does, so an aborted transfer gets no more work. An abort wins over a
    // refusal, because done is then already set.
    if (t->state->abortAsked) finish(*t, t->state->url + ": aborted");
    if (!t->state->done && !t->refused.empty()) finish(*t, t->refused);
  }
  int running = 0;
  curl_multi_perform(multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    if (!t) continue;
    // The message is gone once its handle is removed, so all that is needed from it is read before
    // finish().
    const CURLcode code = msg->data.result;
    long status = 0;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
    t->state->status = status;
    std::string error;
    // Tested first, since curl reports this stop as a plain write error. Statuses of 400 and up
    // are tested last: for curl, a 404 is a completed transfer.
    if (t->tooLarge) {
      error = t->state->url + ": larger than " + std::to_string(t->maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
      // Curl may leave the buffer empty, in which case the general text for the code is used.
      const char* why = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(code);
      error = t->state->url + ": " + why;
    } else if (status >= 400) {
      error = t->state->url + ": HTTP status " + std::to_string(status);
    }
    finish(*t, std::move(error));
  }
  // Dropped only here, as finish() leaves transfers_ alone and the loops above can go on
  // iterating.
  std::erase_if(transfers_, [](const auto& t) { return t->state->done; });
}

void WebRequests::sceneUnloading(Scene& scene) {
  detail::endTransfers(transfers_, &scene, "aborted, its scene was unloaded",
                       [this](Transfer& t, std::string why) { finish(t, std::move(why)); });
}

// The flag is set first and stays set, so a later get() is refused. A second call, as from the
// destructor, finds no transfers left.
void WebRequests::engineShutdown() {
  shutDown_ = true;
  detail::endTransfers(transfers_, nullptr, "aborted, the engine shut down",
                       [this](Transfer& t, std::string why) { finish(t, std::move(why)); });
}

}  // namespace ink
