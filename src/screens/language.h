#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/ui/captions.h"

namespace ink {

class Engine;

/// The languages of the game's captions. The captions' message ids are the game's Chinese
/// texts, so Chinese shows them as they are and English comes from its catalog.
enum class Language { Chinese, English };

/// The catalogs' name: <folder>/<code>/LC_MESSAGES/inkcart.mo.
inline constexpr const char* kCatalogDomain = "inkcart";
/// The stored preference of the player's choice (a GameData string, "zh" or "en").
inline constexpr const char* kLanguagePref = "language";

/// "zh" or "en": the language's code on the command line, in the store and in the catalogs'
/// folder names.
const char* languageCode(Language language);
/// The language of a code; none for anything but "zh" and "en".
std::optional<Language> languageOfCode(std::string_view code);

/// The language the environment asks for: the first of its languages (environmentLanguages)
/// that is Chinese (zh...) or English (en...). English when it names neither, and when it names
/// none at all (unset, C or POSIX): a desktop that says nothing of its language reads English
/// best.
Language systemLanguage(const EnvLookup& env = std::getenv);

/// The player's choice on the settings panel; none when never made (saved games from before
/// the choice existed), or when the stored value is no language (logged, and left for the next
/// choice to replace).
std::optional<Language> storedLanguage();

/// At start-up: reads the captions from the catalogs in `catalogs` and shows them in the
/// language asked for on the command line, else the stored choice, else the system's. Nothing
/// is stored.
Language startLanguage(Engine& engine, const std::filesystem::path& catalogs,
                       std::optional<Language> asked, const EnvLookup& env = std::getenv);

/// The language the captions show in.
Language shownLanguage(Engine& engine);
/// The player's choice: every caption shows in it from the next frame on, with no reload, and
/// it is stored for the runs after.
void chooseLanguage(Engine& engine, Language language);

}  // namespace ink
