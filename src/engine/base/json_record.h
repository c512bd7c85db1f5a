#pragma once

// JSON for plain records. A record lists its members, in declaration order, in a member
// template written by hand:
//
//   struct EnemyData {
//     int playerIndex = -1;
//     std::string enemyName;
//     template <class V>
//     void visit(V&& v) {
//       v("playerIndex", playerIndex);
//       v("enemyName", enemyName);
//     }
//   };
//
// visit() must only hand members to the visitor; writing calls it on a const record through a
// visitor that takes const references (a record may also add a const overload of its own).
//
// Member types: bool, integers, float, double, std::string, records, std::vector<X>,
// std::optional<X> (null <-> nullopt), and any X with these free functions found by ADL:
//   void inkToJson(const X&, nlohmann::ordered_json& out);
//   void inkFromJson(const nlohmann::ordered_json& in, X&, std::string& error);
// inkFromJson sets `error` to what was expected (e.g. "expected a colour, found number 3").
//
// Floats are written with the fewest digits that read back to the same value. NaN and the
// infinities, which JSON numbers lack, are written as "NaN", "Infinity" and "-Infinity".
// Strings are UTF-8; invalid bytes come out as U+FFFD.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace ink::json {

using Json = nlohmann::ordered_json;

template <class T>
struct ParseResult {
  std::optional<T> value;            ///< Set when the text fits T.
  std::string error;                 ///< Empty when ok; else what is wrong and where.
  std::vector<std::string> missing;  ///< Member paths absent from the text (kept at defaults).

  bool ok() const { return value.has_value(); }
};

/// What a value is, for messages: "string", "array", "number 1.5", ...
std::string describe(const Json& j);

namespace detail {

struct NullVisitor {
  template <class M>
  void operator()(std::string_view, M&) const {}
};

template <class T>
concept Record = requires(T& t) {
  t.visit(NullVisitor{});
};

template <class T>
concept Custom = requires(const T& c, T& m, Json& out, const Json& in, std::string& error) {
  inkToJson(c, out);
  inkFromJson(in, m, error);
};

template <class T>
inline constexpr bool isVector = false;
template <class T, class A>
inline constexpr bool isVector<std::vector<T, A>> = true;
template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

template <class T>
inline constexpr bool isSupportedInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
    !std::is_same_v<T, char32_t>;

// Non-template pieces, in json_record.cpp.
Json floatToJson(float value);
Json doubleToJson(double value);
std::string readFloat(const Json& j, float& out);  // error text, empty when ok
std::string readDouble(const Json& j, double& out);
std::string readInteger(const Json& j, std::int64_t min, std::uint64_t max, std::int64_t& out);
std::string joinPath(const std::string& path, std::string_view name);

template <class T, class F>
void forEachMember(const T& record, F&& f) {
  if constexpr (requires { record.visit(f); }) {
    record.visit(f);
  } else {
    // visit() only hands out references, and this visitor never writes through them.
    const_cast<T&>(record).visit([&f](std::string_view name, const auto& m) { f(name, m); });
  }
}

template <class T>
void write(const T& value, Json& out) {
  if constexpr (Custom<T>) {
    inkToJson(value, out);
  } else if constexpr (std::is_same_v<T, bool> || isSupportedInteger<T> ||
                       std::is_same_v<T, std::string>) {
    out = value;
  } else if constexpr (std::is_same_v<T, float>) {
    out = floatToJson(value);
  } else if constexpr (std::is_same_v<T, double>) {
    out = doubleToJson(value);
  } else if constexpr (isOptional<T>) {
    if (value) {
      write(*value, out);
    } else {
      out = nullptr;
    }
  } else if constexpr (isVector<T>) {
    out = Json::array();
    for (const typename T::value_type& item : value) {
      write(item, out.emplace_back());
    }
  } else if constexpr (Record<T>) {
    out = Json::object();
    forEachMember(value, [&out](std::string_view name, const auto& member) {
      write(member, out[std::string(name)]);
    });
  } else {
    static_assert(Record<T>, "unsupported member type: give it inkToJson/inkFromJson");
  }
}

struct Reader {
  std::string error;
  std::vector<std::string> missing;

  bool fail(const std::string& path, std::string what) {
    error = path.empty() ? std::move(what) : "member \"" + path + "\": " + what;
    return false;
  }

  template <class T>
  bool read(const Json& j, T& out, const std::string& path) {
    if constexpr (Custom<T>) {
      std::string what;
      inkFromJson(j, out, what);
      return what.empty() || fail(path, what);
    } else if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) return fail(path, "expected a boolean, found " + describe(j));
      out = j.template get<bool>();
    } else if constexpr (isSupportedInteger<T>) {
      std::int64_t value = 0;
      std::string what =
          readInteger(j, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                      static_cast<std::uint64_t>(std::numeric_limits<T>::max()), value);
      if (!what.empty()) return fail(path, what);
      out = static_cast<T>(value);  // values above INT64_MAX come back as their uint64 bits
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
      std::string what;
      if constexpr (std::is_same_v<T, float>) {
        what = readFloat(j, out);
      } else {
        what = readDouble(j, out);
      }
      if (!what.empty()) return fail(path, what);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) return fail(path, "expected a string, found " + describe(j));
      out = j.template get<std::string>();
    } else if constexpr (isOptional<T>) {
      if (j.is_null()) {
        out.reset();
        return true;
      }
      if (!out) out.emplace();
      return read(j, *out, path);
    } else if constexpr (isVector<T>) {
      if (!j.is_array()) return fail(path, "expected an array, found " + describe(j));
      T items;
      items.reserve(j.size());
      for (std::size_t i = 0; i < j.size(); ++i) {
        typename T::value_type item{};
        if (!read(j[i], item, path + "[" + std::to_string(i) + "]")) return false;
        items.push_back(std::move(item));
      }
      out = std::move(items);
    } else if constexpr (Record<T>) {
      if (!j.is_object()) return fail(path, "expected an object, found " + describe(j));
      bool ok = true;
      out.visit([&](std::string_view name, auto& member) {
        if (!ok) return;
        std::string memberPath = joinPath(path, name);
        auto it = j.find(std::string(name));
        if (it == j.end()) {
          missing.push_back(std::move(memberPath));
        } else {
          ok = read(*it, member, memberPath);
        }
      });
      return ok;
    } else {
      static_assert(Record<T>, "unsupported member type: give it inkToJson/inkFromJson");
    }
    return true;
  }
};

}  // namespace detail

/// Parses JSON text, or sets `error` to the syntax error with its byte position.
std::optional<Json> parseText(std::string_view text, std::string& error);

/// The JSON value for any supported type; records keep their visit order.
template <class T>
Json toJson(const T& value) {
  Json out;
  detail::write(value, out);
  return out;
}

/// Compact JSON text, no spaces.
template <class T>
std::string dump(const T& value) {
  return toJson(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// Reads a value of any supported type from JSON. Members missing from `j` keep the values
/// T{} gives them and are listed in `missing`; unknown members are ignored.
template <class T>
ParseResult<T> fromJson(const Json& j) {
  ParseResult<T> result;
  detail::Reader reader;
  T value{};
  if (reader.read(j, value, "")) result.value = std::move(value);
  result.error = std::move(reader.error);
  result.missing = std::move(reader.missing);
  return result;
}

/// Reads a record from JSON text.
template <detail::Record T>
ParseResult<T> parse(std::string_view text) {
  std::string error;
  std::optional<Json> j = parseText(text, error);
  if (j) return fromJson<T>(*j);
  ParseResult<T> result;
  result.error = std::move(error);
  return result;
}

}  // namespace ink::json
