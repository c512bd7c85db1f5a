#pragma once

// JSON documents behind a small opaque interface, so that headers all over the engine can hand
// JSON around without pulling in the parser. Objects keep their members in insertion order.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ink::json {

/// One value inside a document; its layout belongs to json_value.cpp.
struct Node;

/// The deepest nesting of arrays and objects a parsed document may have.
constexpr int kMaxDepth = 512;

/// A read-only view of one value of a Value. Valid while that Value lives and is unchanged.
class In {
 public:
  bool isNull() const;
  bool isBoolean() const;
  bool isNumber() const;
  bool isInteger() const;   ///< A number written without fraction or exponent.
  bool isUnsigned() const;  ///< An integer from 0 up; above INT64_MAX, read it as uint64.
  bool isString() const;
  bool isArray() const;
  bool isObject() const;

  // Each of these expects the matching kind.
  bool boolean() const;
  std::int64_t int64() const;
  std::uint64_t uint64() const;
  double number() const;
  const std::string& string() const;

  /// Elements of an array or members of an object.
  std::size_t size() const;
  /// An array's element.
  In operator[](std::size_t i) const;
  /// An object's member by name.
  std::optional<In> find(std::string_view name) const;
  /// An object's i-th member, in the order of the text.
  std::string_view key(std::size_t i) const;
  In value(std::size_t i) const;

  /// Compact text.
  std::string dump() const;

 private:
  friend struct Access;
  explicit In(const Node* node) : node_(node) {}
  const Node* node_;
};

/// A writable view of one value of a Value: each call replaces what is there.
class Out {
 public:
  void setNull();
  void setBoolean(bool value);
  void setInt(std::int64_t value);
  void setUnsigned(std::uint64_t value);
  void setNumber(double value);
  void setString(std::string_view value);
  void set(In value);

  /// Makes this an empty array, and adds elements to it.
  void setArray();
  Out append();
  /// Makes this an empty object, and gives a member to write: a new one goes last, an existing
  /// one keeps its place.
  void setObject();
  Out member(std::string_view name);

 private:
  friend struct Access;
  explicit Out(Node* node) : node_(node) {}
  Node* node_;
};

/// An owned JSON document; null when made.
class Value {
 public:
  Value();
  ~Value();
  Value(const Value& other);
  Value& operator=(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(Value&& other) noexcept;
  explicit Value(In value);

  /// Reads JSON text, or sets `error` to the syntax error with its byte position. Text nested
  /// deeper than kMaxDepth arrays and objects is refused as such an error.
  static std::optional<Value> parse(std::string_view text, std::string& error);

  In in() const;
  Out out();
  operator In() const { return in(); }

  /// Text with no spaces, or with `indent` spaces a level and a line a member when indent >= 0.
  /// Bytes that are not UTF-8 come out as U+FFFD.
  std::string dump(int indent = -1) const;

 private:
  struct Free {
    void operator()(Node* node) const;
  };
  std::unique_ptr<Node, Free> root_;
};

/// What a value is, for messages: "string", "array", "number 1.5", ...
std::string describe(In value);

/// Whether text is UTF-8 throughout (JSON text carries no other bytes).
bool isValidUtf8(std::string_view text);

}  // namespace ink::json
