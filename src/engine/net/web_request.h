#pragma once

#include <memory>
#include <string>

namespace ink {

namespace detail {
struct WebRequestState;
}

/// What a web request asks for. Addresses may be http://, https:// or file:///.
struct WebRequestDef {
  std::string url;
  /// The whole request, connection included, gives up after this many seconds.
  double timeoutSeconds = 30;
  double connectTimeoutSeconds = 10;
  /// A body longer than this fails the request instead of filling memory.
  size_t maxBytes = 64u << 20;
};

/// A started web request, shared by whoever waits for it. Its result is filled in on the main
/// thread, during the frame in which it completes; until then isDone() is false. Copies refer to
/// the same request.
class WebRequest {
 public:
  WebRequest() = default;

  bool isDone() const;
  /// Done without an error.
  bool succeeded() const;
  /// Names the address and the cause; empty while running or after a success.
  const std::string& error() const;
  /// The body as received.
  const std::string& bytes() const;
  /// HTTP status code; 0 for file:// and for requests that got no answer.
  long status() const;
  const std::string& url() const;
  /// Stops a running request; it ends with an "aborted" error. Harmless when done.
  void abort();

 private:
  friend class WebRequests;
  explicit WebRequest(std::shared_ptr<detail::WebRequestState> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::WebRequestState> state_;
};

}  // namespace ink
