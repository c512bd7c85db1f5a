#pragma once

// JSON for described types: plain records (the saved game) and component fields in templates
// share one description and one codec. A type lists its members, in order, in a static
// describe():
//
//   struct EnemyData {
//     int playerIndex = -1;
//     std::string enemyName;
//     static void describe(Fields<EnemyData>& f) {
//       f("playerIndex", &EnemyData::playerIndex)("enemyName", &EnemyData::enemyName);
//     }
//   };
//
// Member types: bool, integers, enums (as their number), float, double, std::string,
// json::Value (any JSON), described types, std::vector<X>, std::optional<X> (null <-> nullopt),
// and any X with a json::Codec<X> specialisation:
//   static void write(const X&, json::Out out);
//   static bool read(json::In in, X&, json::Reader& r);   // on bad input: return r.fail("...")
//   static void remap(X&, const RefRemap&);               // optional: X holds object references
// A failure says what was expected (e.g. "expected a colour, found number 3"); the reader adds
// where.
//
// Floats are written with the fewest digits that read back to the same value. NaN and the
// infinities, which JSON numbers lack, are written as "NaN", "Infinity" and "-Infinity".
// Strings are UTF-8; invalid bytes come out as U+FFFD.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/json_record_fwd.h"
#include "engine/base/json_value.h"

namespace ink {

/// One described member: how it is written, read and redirected in a copy. `object` points at
/// the described type.
struct Field {
  std::string name;
  std::function<void(const void* object, json::Out out)> write;
  std::function<bool(json::In in, void* object, json::Reader& r)> read;
  std::function<void(void* object, const RefRemap& map)> remap;  ///< Empty: holds no references.
  /// Set for a described member, or an optional one: reads it from its object's text member by
  /// member (json::readLeniently).
  std::function<bool(std::string_view text, void* object, const std::string& path,
                     std::vector<std::string>& problems)>
      readMembers;
};

namespace json {
/// Reads the described members from an object's text one at a time: a member whose text is not
/// JSON, or whose value does not fit, keeps the value it had and is named in `problems`
/// ("member \"path\": what"); a described member whose object holds such members is read the
/// same way. Strings, whatever their escapes, and nesting are followed to find where each member
/// ends. False, with nothing read, when the text is no object at all.
bool readMembers(const FieldList& fields, void* object, std::string_view text,
                 const std::string& path, std::vector<std::string>& problems);
}  // namespace json

/// Types that list their members in `static void describe(Fields<T>&)`.
template <class T>
concept Described = requires(Fields<T>& f) {
  T::describe(f);
};

namespace json {

/// Reads values, keeping the path to the one being read for messages ("enemies[1].enemyName").
class Reader {
 public:
  /// Set while reading a template: references resolve in its object tree.
  FieldLoadContext* objects = nullptr;
  /// Members that no description names are refused rather than passed over.
  bool rejectUnknown = false;
  /// Described members absent from the text are listed in missing().
  bool listMissing = true;

  template <class T>
  bool read(In in, T& out) {
    return Codec<T>::read(in, out, *this);
  }
  /// Reads an array's element, which the path then names.
  template <class T>
  bool read(In in, T& out, std::size_t index) {
    const std::size_t mark = enter(index);
    const bool ok = read(in, out);
    leave(mark);
    return ok;
  }

  /// Records what is wrong with the value being read; returns false to pass on.
  bool fail(std::string what);

  /// Reads a described type's object: see its Codec.
  bool readRecord(const FieldList& fields, void* object, In in);
  /// Reads the described members an object has, whatever else it holds.
  bool readFields(const FieldList& fields, void* object, In in);

  const std::string& error() const { return error_; }
  /// Where the error is: "" for the value read, else a member path.
  const std::string& errorPath() const { return errorPath_; }
  std::vector<std::string>& missing() { return missing_; }

 private:
  std::size_t enter(std::string_view member);
  std::size_t enter(std::size_t index);
  void leave(std::size_t mark) { path_.resize(mark); }

  std::string path_;
  std::string error_;
  std::string errorPath_;
  std::vector<std::string> missing_;
};

/// Described members written as an object, in description order.
void writeFields(const FieldList& fields, const void* object, Out out);

namespace detail {

template <class T>
inline constexpr bool isSupportedInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
    !std::is_same_v<T, char32_t>;

void writeFloat(float value, Out out);
void writeDouble(double value, Out out);
bool readFloat(In in, float& out, Reader& r);
bool readDouble(In in, double& out, Reader& r);
bool readInteger(In in, std::int64_t min, std::uint64_t max, std::int64_t& out, Reader& r);

template <class T>
concept Remappable = requires(T& v, const RefRemap& map) {
  Codec<T>::remap(v, map);
};

/// Reads into an optional: an empty one gets a value to read into, and loses it again when the
/// read fails; one that held a value keeps what the failed read left of it.
template <class T, class Read>
bool readInto(std::optional<T>& v, Read read) {
  const bool had = v.has_value();
  if (!had) v.emplace();
  if (read(*v)) return true;
  if (!had) v.reset();
  return false;
}

}  // namespace detail

template <>
struct Codec<bool> {
  static void write(bool v, Out out) { out.setBoolean(v); }
  static bool read(In in, bool& v, Reader& r) {
    if (!in.isBoolean()) return r.fail("expected a boolean, found " + describe(in));
    v = in.boolean();
    return true;
  }
};

template <class T>
struct Codec<T, std::enable_if_t<detail::isSupportedInteger<T>>> {
  static void write(T v, Out out) {
    if constexpr (std::is_signed_v<T>) {
      out.setInt(v);
    } else {
      out.setUnsigned(v);
    }
  }
  static bool read(In in, T& v, Reader& r) {
    std::int64_t value = 0;
    if (!detail::readInteger(in, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                             static_cast<std::uint64_t>(std::numeric_limits<T>::max()), value, r))
      return false;
    v = static_cast<T>(value);  // values above INT64_MAX come back as their uint64 bits
    return true;
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
  using Number = std::underlying_type_t<T>;
  static void write(T v, Out out) { Codec<Number>::write(static_cast<Number>(v), out); }
  static bool read(In in, T& v, Reader& r) {
    Number n{};
    if (!Codec<Number>::read(in, n, r)) return false;
    v = static_cast<T>(n);
    return true;
  }
};

template <>
struct Codec<float> {
  static void write(float v, Out out) { detail::writeFloat(v, out); }
  static bool read(In in, float& v, Reader& r) { return detail::readFloat(in, v, r); }
};

template <>
struct Codec<double> {
  static void write(double v, Out out) { detail::writeDouble(v, out); }
  static bool read(In in, double& v, Reader& r) { return detail::readDouble(in, v, r); }
};

template <>
struct Codec<std::string> {
  static void write(const std::string& v, Out out) { out.setString(v); }
  static bool read(In in, std::string& v, Reader& r) {
    if (!in.isString()) return r.fail("expected a string, found " + describe(in));
    v = in.string();
    return true;
  }
};

template <>
struct Codec<Value> {
  static void write(const Value& v, Out out) { out.set(v); }
  static bool read(In in, Value& v, Reader&) {
    v = Value(in);
    return true;
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static void write(const std::vector<T>& v, Out out) {
    out.setArray();
    for (const T& item : v)
      Codec<T>::write(item, out.append());
  }
  static bool read(In in, std::vector<T>& v, Reader& r) {
    if (!in.isArray()) return r.fail("expected an array, found " + describe(in));
    std::vector<T> items;
    items.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
      T item{};
      if (!r.read(in[i], item, i)) return false;
      items.push_back(std::move(item));
    }
    v = std::move(items);
    return true;
  }
  static void remap(std::vector<T>& v, const RefRemap& map) requires detail::Remappable<T> {
    for (T& item : v)
      Codec<T>::remap(item, map);
  }
};

/// null <-> nullopt. A type may specialise Codec<std::optional<X>> and reuse this.
template <class T>
struct OptionalCodec {
  static void write(const std::optional<T>& v, Out out) {
    if (v) {
      Codec<T>::write(*v, out);
    } else {
      out.setNull();
    }
  }
  static bool read(In in, std::optional<T>& v, Reader& r) {
    if (in.isNull()) {
      v.reset();
      return true;
    }
    return detail::readInto(v, [&](T& value) { return r.read(in, value); });
  }
  static void remap(std::optional<T>& v, const RefRemap& map) requires detail::Remappable<T> {
    if (v) Codec<T>::remap(*v, map);
  }
};
template <class T>
struct Codec<std::optional<T>> : OptionalCodec<T> {};

}  // namespace json

/// The description of T's members, built once from T::describe.
template <class T>
const FieldList& fieldsOf() {
  static const FieldList fields = [] {
    FieldList list;
    if constexpr (Described<T>) {
      Fields<T> f(list);
      T::describe(f);
    }
    return list;
  }();
  return fields;
}

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;
/// std::optional of a described type.
template <class T>
concept DescribedOptional = isOptional<T> && Described<typename T::value_type>;

/// Collects the members a type describes in `static void describe(Fields<T>&)`.
template <class T>
class Fields {
 public:
  explicit Fields(FieldList& list) : list_(list) {}
  template <class M, class C>
  requires std::is_base_of_v<C, T> Fields& operator()(std::string name, M C::*member) {
    return with<json::Codec<M>>(std::move(name), member);
  }
  /// A member written and read by Codec instead of json::Codec<M>.
  template <class Codec, class M, class C>
  requires std::is_base_of_v<C, T> Fields& with(std::string name, M C::*member) {
    Field field{std::move(name),
                [member](const void* object, json::Out out) {
                  Codec::write(static_cast<const T*>(object)->*member, out);
                },
                [member](json::In in, void* object, json::Reader& r) {
                  return Codec::read(in, static_cast<T*>(object)->*member, r);
                },
                nullptr, nullptr};
    if constexpr (requires(M & v, const RefRemap& map) { Codec::remap(v, map); }) {
      field.remap = [member](void* object, const RefRemap& map) {
        Codec::remap(static_cast<T*>(object)->*member, map);
      };
    }
    if constexpr (Described<M>) {
      field.readMembers = [member](std::string_view text, void* object, const std::string& path,
                                   std::vector<std::string>& problems) {
        return json::readMembers(fieldsOf<M>(), &(static_cast<T*>(object)->*member), text, path,
                                 problems);
      };
    } else if constexpr (DescribedOptional<M>) {
      field.readMembers = [member](std::string_view text, void* object, const std::string& path,
                                   std::vector<std::string>& problems) {
        return json::detail::readInto(static_cast<T*>(object)->*member,
                                      [&](typename M::value_type& value) {
                                        return json::readMembers(fieldsOf<typename M::value_type>(),
                                                                 &value, text, path, problems);
                                      });
      };
    }
    list_.push_back(std::move(field));
    return *this;
  }

 private:
  FieldList& list_;
};

namespace json {

/// An object with the described members. Members missing from the text keep their values and
/// are listed; unknown members are passed over unless the reader refuses them.
template <Described T>
struct Codec<T> {
  static void write(const T& v, Out out) { writeFields(fieldsOf<T>(), &v, out); }
  static bool read(In in, T& v, Reader& r) { return r.readRecord(fieldsOf<T>(), &v, in); }
  static void remap(T& v, const RefRemap& map) {
    for (const Field& f : fieldsOf<T>())
      if (f.remap) f.remap(&v, map);
  }
};

template <class T>
struct ParseResult {
  std::optional<T> value;            ///< Set when the text fits T.
  std::string error;                 ///< Empty when ok; else what is wrong and where.
  std::vector<std::string> missing;  ///< Member paths absent from the text (kept at defaults).

  bool ok() const { return value.has_value(); }
};

/// The JSON value for any supported type; described types keep their description order.
template <class T>
Value toJson(const T& value) {
  Value out;
  Codec<T>::write(value, out.out());
  return out;
}

/// Compact JSON text, no spaces.
template <class T>
std::string dump(const T& value) {
  return toJson(value).dump();
}

/// "member \"<path>\": <what>", or what alone for the value itself.
std::string memberError(const Reader& r);

/// Reads a value of any supported type from JSON. Members missing from `in` keep the values
/// T{} gives them and are listed in `missing`; unknown members are ignored.
template <class T>
ParseResult<T> fromJson(In in) {
  ParseResult<T> result;
  Reader reader;
  T value{};
  if (reader.read(in, value)) {
    result.value = std::move(value);
  } else {
    result.error = memberError(reader);
  }
  result.missing = std::move(reader.missing());
  return result;
}

/// Reads a described type from JSON text.
template <Described T>
ParseResult<T> parse(std::string_view text) {
  std::string error;
  std::optional<Value> j = Value::parse(text, error);
  if (j) return fromJson<T>(*j);
  ParseResult<T> result;
  result.error = std::move(error);
  return result;
}

/// Reads a described type from text, keeping every member that reads (see readMembers) and
/// naming each one that does not in `problems`; a text that is not JSON as a whole always names
/// at least one. False, with nothing read, when the text is no object at all.
template <Described T>
bool readLeniently(std::string_view text, T& value, std::vector<std::string>& problems) {
  std::string error;
  if (std::optional<Value> j = Value::parse(text, error)) {
    Reader strict;
    T whole = value;
    if (strict.read(*j, whole)) {
      value = std::move(whole);
      return true;
    }
    error = memberError(strict);
  }
  const std::size_t before = problems.size();
  if (!readMembers(fieldsOf<T>(), &value, text, "", problems)) {
    problems.push_back(error);
    return false;
  }
  if (problems.size() == before) problems.push_back(error);
  return true;
}

}  // namespace json
}  // namespace ink
