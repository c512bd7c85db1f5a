#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/net/web_request.h"
#include "engine/net/web_request_state.h"

// What every platform's WebRequests does with its transfers alike: how one starts, and how
// those of a scene, or all of them, end. Transfer is the platform's own, with a `state`, the
// `scene` it belongs to and its `maxBytes`.
namespace ink::detail {

/// A transfer for def, belonging to the active scene (none before the first). Made while a
/// scene is torn down or once the engine shuts down, it is refused: done at once with an error,
/// since it would outlive what it belongs to.
template <class Transfer>
std::unique_ptr<Transfer> newTransfer(Engine& engine, bool shutDown, const WebRequestDef& def) {
  auto t = std::make_unique<Transfer>();
  t->state = std::make_shared<WebRequestState>();
  t->state->url = def.url;
  t->scene = engine.hasActiveScene() ? &engine.activeScene() : nullptr;
  t->maxBytes = def.maxBytes;
  const char* refused = shutDown                  ? "the engine is shutting down"
                        : engine.unloadingScene() ? "its scene is being unloaded"
                                                  : nullptr;
  if (refused) {
    t->state->done = true;
    t->state->error = def.url + ": refused, " + refused;
    engine.log().warning("web request " + t->state->error);
  }
  return t;
}

/// Ends with `why` every transfer of `scene` (of any scene when null) through finish, and drops
/// the finished ones.
template <class Transfer, class Finish>
void endTransfers(std::vector<std::unique_ptr<Transfer>>& transfers, const void* scene,
                  const std::string& why, Finish finish) {
  for (auto& t : transfers)
    if (!scene || t->scene == scene) finish(*t, t->state->url + ": " + why);
  std::erase_if(transfers, [](const auto& t) { return t->state->done; });
}

}  // namespace ink::detail
