/*
 * Picks, shows and stores the caption language. At start-up an explicit request wins over the
 * stored choice, which wins over the environment; a later choice is shown and stored together.
 * Codes are the common form: the store, the environment and the captions are all translated
 * through languageOfCode.
 */
#include "screens/language.h"

#include <string>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"
#include "game/game_app.h"
#include "game/game_data.h"

namespace ink {
namespace {

// A stored value for a log line: short printable text as it is, anything else by its size.
std::string forLog(const std::string& value) {
  // Up to 16 characters from space to tilde are quoted as they are; a 20-character value is logged
  // as "of 20 bytes", which keeps odd or long data out of the log.
  const bool plain = value.size() <= 16 && std::all_of(value.begin(), value.end(),
                                                       [](char c) { return c >= ' ' && c <= '~'; });
  return plain ? "\"" + value + "\"" : "of " + std::to_string(value.size()) + " bytes";
}

void show(Engine& engine, Language language) {
  engine.system<UiSystem>().captions().setLanguage(languageCode(language));
}

}  // namespace

const char* languageCode(Language language) {
  return language == Language::English ? "en" : "zh";
}

std::optional<Language> languageOfCode(std::string_view code) {
  if (code == "zh") return Language::Chinese;
  if (code == "en") return Language::English;
  return std::nullopt;
}

Language systemLanguage(const EnvLookup& env) {
  for (const std::string& lang : environmentLanguages(env)) {
    // Cuts the region off: "zh_CN" becomes "zh". Without an underscore find gives npos and substr
    // keeps the whole name.
    const std::string_view code = std::string_view(lang).substr(0, lang.find('_'));
    if (std::optional<Language> known = languageOfCode(code)) return *known;
  }
  return Language::English;
}

std::optional<Language> storedLanguage() {
  const std::string code = GameData::GetString(kLanguagePref, "");
  // An empty string means no choice was stored, so it is not worth a warning.
  if (code.empty()) return std::nullopt;
  std::optional<Language> language = languageOfCode(code);
  if (!language)
    GameApp::engine().log().warning(std::string("stored ") + GameData::DATA_NAME_PREF +
                                    kLanguagePref + " " + forLog(code) +
                                    " is neither zh nor en; the system's language is used");
  return language;
}

Language startLanguage(Engine& engine, const std::filesystem::path& catalogs,
                       std::optional<Language> asked, const EnvLookup& env) {
  // The folder is set before the language, so the catalogs' location is known when the language is
  // chosen.
  engine.system<UiSystem>().captions().setFolder(catalogs, kCatalogDomain);
  if (!asked) asked = storedLanguage();
  const Language language = asked ? *asked : systemLanguage(env);
  show(engine, language);
  return language;
}

Language shownLanguage(Engine& engine) {
  // Any other caption code counts as Chinese, the language of the message ids.
  return languageOfCode(engine.system<UiSystem>().captions().language())
      .value_or(Language::Chinese);
}

void chooseLanguage(Engine& engine, Language language) {
  show(engine, language);
  GameData::SetString(kLanguagePref, languageCode(language));
}

}  // namespace ink
