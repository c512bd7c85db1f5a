#pragma once

#include <string>
#include <string_view>

namespace ink {

/// Typed access to the stored preferences, each under "MARLINEX_" + its name. Booleans are
/// stored as the ints 1 and 0; only 1 reads back as true. Setters do not write to disk: the next
/// save of the game does, for all pending values at once.
class GameData {
 public:
  static constexpr const char* DATA_NAME_PREF = "MARLINEX_";

  static int GetInt(std::string_view name, int defaultValue);
  static void SetInt(std::string_view name, int value);
  static bool GetBool(std::string_view name, bool defaultValue);
  static void SetBool(std::string_view name, bool value);
  static float GetFloat(std::string_view name, float defaultValue);
  static void SetFloat(std::string_view name, float value);
  static std::string GetString(std::string_view name, std::string defaultValue);
  static void SetString(std::string_view name, std::string value);

 private:
  static std::string key(std::string_view name) { return DATA_NAME_PREF + std::string(name); }
};

}  // namespace ink
