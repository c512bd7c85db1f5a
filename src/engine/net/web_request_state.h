#pragma once

#include <string>

namespace ink::detail {

/// What a request's handles share with the transfer that fills it in.
struct WebRequestState {
  std::string url;
  std::string bytes;
  std::string error;
  long status = 0;
  bool done = false;
  bool abortAsked = false;
};

}  // namespace ink::detail
