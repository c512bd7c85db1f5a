/*
 * Handles read a state shared with the running transfer; a default-made handle has none and
 * answers as not done, with empty texts and status 0.
 */
#include "engine/net/web_request.h"

#include "engine/net/web_request_state.h"

namespace ink {
namespace {

// The accessors return references, so the empty answer needs an object that outlives the call.
const std::string& empty() {
  static const std::string s;
  return s;
}

}  // namespace

bool WebRequest::isDone() const {
  return state_ && state_->done;
}

bool WebRequest::succeeded() const {
  return isDone() && state_->error.empty();
}

const std::string& WebRequest::error() const {
  return state_ ? state_->error : empty();
}

const std::string& WebRequest::bytes() const {
  return state_ ? state_->bytes : empty();
}

long WebRequest::status() const {
  return state_ ? state_->status : 0;
}

const std::string& WebRequest::url() const {
  return state_ ? state_->url : empty();
}

// Only leaves a request: the transfer's owner sees the flag in its next update() and ends it
// there.
void WebRequest::abort() {
  if (state_ && !state_->done) state_->abortAsked = true;
}

}  // namespace ink
