/*
 * Each call builds the full key with key() and forwards to the engine's key-value store, so a set
 * and a later get of one name meet at the same entry. The store is fetched through GameApp on each
 * call and not kept here. GetBool and GetInt share the int entries: SetInt of 1 reads back as
 * true.
 */
#include "game/game_data.h"

#include "engine/core/engine.h"
#include "game/game_app.h"

namespace ink {
namespace {
KeyValueStore& store() {
  return GameApp::engine().store();
}
}  // namespace

int GameData::GetInt(std::string_view name, int defaultValue) {
  return store().getInt(key(name), defaultValue);
}

void GameData::SetInt(std::string_view name, int value) {
  store().setInt(key(name), value);
}

bool GameData::GetBool(std::string_view name, bool defaultValue) {
  return store().getInt(key(name), defaultValue ? 1 : 0) == 1;
}

void GameData::SetBool(std::string_view name, bool value) {
  store().setInt(key(name), value ? 1 : 0);
}

float GameData::GetFloat(std::string_view name, float defaultValue) {
  return store().getFloat(key(name), defaultValue);
}

void GameData::SetFloat(std::string_view name, float value) {
  store().setFloat(key(name), value);
}

std::string GameData::GetString(std::string_view name, std::string defaultValue) {
  return store().getString(key(name), std::move(defaultValue));
}

void GameData::SetString(std::string_view name, std::string value) {
  store().setString(key(name), std::move(value));
}

}  // namespace ink
