/*
 * Keeps the reference to the running hub and the list of data-loaded subscribers, and lets callers
 * read an upgrade level without checking for a hub.
 */
#include "game/game_hub.h"

#include <algorithm>

namespace ink {

Ref<GameHub> GameHub::current;

int GameHub::upgradeLevel(int UpgradeState::*level) {
  const GameHub* hub = current.get();
  const std::optional<UpgradeState> up = hub ? hub->upgrades() : std::nullopt;
  return up ? (*up).*level : 1;
}

// Ids count up and are not reused, so a stale id removes nothing.
int GameHub::OnDataLoaded::add(Handler h) {
  handlers_.emplace_back(nextId_, std::move(h));
  return nextId_++;
}

void GameHub::OnDataLoaded::remove(int id) {
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                 [id](const auto& p) { return p.first == id; }),
                  handlers_.end());
}

void GameHub::OnDataLoaded::invoke() const {
  // A copy: a handler may unsubscribe while the notification runs.
  const auto handlers = handlers_;
  // A handler removed during this loop is still called.
  for (const auto& [id, h] : handlers)
    if (h) h();
}

}  // namespace ink
