#include "game/save_game.h"

namespace ink {

void inkToJson(const std::optional<PairPlayerEnemy>& kept, json::Json& out) {
  out = json::toJson(kept ? *kept : PairPlayerEnemy{});
}

void inkFromJson(const json::Json& in, std::optional<PairPlayerEnemy>& kept, std::string& error) {
  if (in.is_null()) {
    kept.reset();
    return;
  }
  json::ParseResult<PairPlayerEnemy> r = json::fromJson<PairPlayerEnemy>(in);
  if (!r.ok()) {
    error = r.error;
    return;
  }
  kept = std::move(*r.value);
}

}  // namespace ink
