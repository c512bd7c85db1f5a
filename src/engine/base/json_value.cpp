/*
 * Hides nlohmann's ordered_json behind pointers to Node, a type that is declared but not defined.
 * A Node pointer is really a Doc pointer: Access casts between the two, In and Out forward to the
 * Doc behind them, and Value owns the root Doc. Text enters through Value::parse, which checks the
 * nesting depth before the parser builds a tree, and leaves through dump, which replaces bad UTF-8
 * instead of throwing. In and Out are bare pointers into the tree, so changing a parent can leave
 * them dangling.
 */
#include "engine/base/json_value.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace ink::json {

using Doc = nlohmann::ordered_json;

// A Node is a Doc seen from outside this file.
struct Access {
  // These casts hold only because Node pointers start out as Doc pointers, in in(), out() or
  // newNode().
  static const Doc& doc(In in) { return *reinterpret_cast<const Doc*>(in.node_); }
  static Doc& doc(Out out) { return *reinterpret_cast<Doc*>(out.node_); }
  static In in(const Doc& d) { return In(reinterpret_cast<const Node*>(&d)); }
  static Out out(Doc& d) { return Out(reinterpret_cast<Node*>(&d)); }
};

namespace {

const Doc& doc(In in) {
  return Access::doc(in);
}
Doc& doc(Out out) {
  return Access::doc(out);
}

// The caller owns the result and must release it through Value::Free, which casts back so that
// Doc's destructor runs.
Node* newNode(Doc d) {
  return reinterpret_cast<Node*>(new Doc(std::move(d)));
}

// ordered_json keeps an object as a vector of pairs, so key() and value() can jump straight to
// member i. get_ref throws when the value is not an object.
const Doc::object_t& members(In in) {
  return doc(in).get_ref<const Doc::object_t&>();
}

}  // namespace

bool In::isNull() const {
  return doc(*this).is_null();
}
bool In::isBoolean() const {
  return doc(*this).is_boolean();
}
bool In::isNumber() const {
  return doc(*this).is_number();
}
// True for unsigned values too: the parser stores 7 as unsigned and -7 as signed, and both pass
// here.
bool In::isInteger() const {
  return doc(*this).is_number_integer();
}
bool In::isUnsigned() const {
  return doc(*this).is_number_unsigned();
}
bool In::isString() const {
  return doc(*this).is_string();
}
bool In::isArray() const {
  return doc(*this).is_array();
}
bool In::isObject() const {
  return doc(*this).is_object();
}

bool In::boolean() const {
  return doc(*this).get<bool>();
}
// Converts from whichever number kind is stored with a plain cast and no range check, so a
// fraction is cut off: 1.5 gives 1.
std::int64_t In::int64() const {
  return doc(*this).get<std::int64_t>();
}
std::uint64_t In::uint64() const {
  return doc(*this).get<std::uint64_t>();
}
double In::number() const {
  return doc(*this).get<double>();
}
const std::string& In::string() const {
  return doc(*this).get_ref<const std::string&>();
}

// The library gives 0 for null and 1 for a string, number or boolean, so a nonzero size does not
// prove a container.
std::size_t In::size() const {
  return doc(*this).size();
}
// i must be below size(), since this lookup does no bounds check.
In In::operator[](std::size_t i) const {
  return Access::in(doc(*this)[i]);
}
// On a value that is not an object the library's find returns end(), so the result is nullopt and
// not an exception.
std::optional<In> In::find(std::string_view name) const {
  const Doc& d = doc(*this);
  auto it = d.find(name);
  if (it == d.end()) return std::nullopt;
  return Access::in(*it);
}
std::string_view In::key(std::size_t i) const {
  return (members(*this).begin() + static_cast<std::ptrdiff_t>(i))->first;
}
In In::value(std::size_t i) const {
  return Access::in((members(*this).begin() + static_cast<std::ptrdiff_t>(i))->second);
}

std::string In::dump() const {
  return doc(*this).dump(-1, ' ', false, Doc::error_handler_t::replace);
}

void Out::setNull() {
  doc(*this) = nullptr;
}
void Out::setBoolean(bool value) {
  doc(*this) = value;
}
void Out::setInt(std::int64_t value) {
  doc(*this) = value;
}
void Out::setUnsigned(std::uint64_t value) {
  doc(*this) = value;
}
void Out::setNumber(double value) {
  doc(*this) = value;
}
void Out::setString(std::string_view value) {
  doc(*this) = value;
}
// Copies the whole subtree. The library's assignment takes its argument by value, so the source
// may lie inside the tree being replaced.
void Out::set(In value) {
  doc(*this) = doc(value);
}
void Out::setArray() {
  doc(*this) = Doc::array();
}
// Elements lie in a vector, so the next append may move them and invalidate this view. Finish one
// element before adding another.
Out Out::append() {
  return Access::out(doc(*this).emplace_back());
}
void Out::setObject() {
  doc(*this) = Doc::object();
}
// Adding a new name can move the members already there, so views obtained for earlier members must
// not be used afterwards.
Out Out::member(std::string_view name) {
  return Access::out(doc(*this)[std::string(name)]);
}

void Value::Free::operator()(Node* node) const {
  delete reinterpret_cast<Doc*>(node);
}

Value::Value() : root_(newNode(Doc())) {}
Value::~Value() = default;
Value::Value(const Value& other) : root_(newNode(doc(other.in()))) {}
// Assigns into the existing root node, so a view of the root still points at it, while views of
// its old children dangle.
Value& Value::operator=(const Value& other) {
  if (this != &other) doc(out()) = doc(other.in());
  return *this;
}
// A moved-from Value is null again, never empty.
Value::Value(Value&& other) noexcept : Value() {
  // Swapping contents instead of root pointers leaves both Values with a node, so in() and out()
  // have something to dereference.
  doc(out()).swap(doc(other.out()));
}
Value& Value::operator=(Value&& other) noexcept {
  if (this != &other) {
    // Without this step the swap would hand the old content to other instead of null.
    doc(out()) = nullptr;
    doc(out()).swap(doc(other.out()));
  }
  return *this;
}
Value::Value(In value) : root_(newNode(doc(value))) {}

In Value::in() const {
  return Access::in(*reinterpret_cast<const Doc*>(root_.get()));
}
Out Value::out() {
  return Access::out(*reinterpret_cast<Doc*>(root_.get()));
}

std::string Value::dump(int indent) const {
  return doc(in()).dump(indent, ' ', false, Doc::error_handler_t::replace);
}

namespace {

// Where text first nests deeper than kMaxDepth, outside strings; npos when it never does. The
// parser itself takes any depth, but printing, copying and every reader of the tree recurse.
std::size_t tooDeepAt(std::string_view text) {
  // Only quotes and brackets are tracked, so other malformed text passes and gets its error from
  // the parser. Stray closers can take depth below zero, but the parser rejects such text.
  int depth = 0;
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is skipped whatever it is, so an escaped quote does not
      // end the string and brackets after it stay uncounted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

}  // namespace

// Writes error only on failure. A member name that occurs twice keeps its first place and takes
// the last value.
std::optional<Value> Value::parse(std::string_view text, std::string& error) {
  if (text.empty()) {
    error = "empty text";
    return std::nullopt;
  }
  if (const std::size_t at = tooDeepAt(text); at != std::string_view::npos) {
    const std::size_t lineStart = text.rfind('\n', at);
    const std::size_t line =
        1 + static_cast<std::size_t>(
                std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    const std::size_t column = lineStart == std::string_view::npos ? at + 1 : at - lineStart;
    error = "invalid JSON at byte " + std::to_string(at + 1) + ", line " + std::to_string(line) +
            ", column " + std::to_string(column) + ": nested deeper than " +
            std::to_string(kMaxDepth) + " levels";
    return std::nullopt;
  }
  try {
    Value value;
    doc(value.out()) = Doc::parse(text.begin(), text.end());
    return value;
  } catch (const Doc::exception& e) {
    // what() reads "[json.exception.parse_error.101] parse error at line 1, column 5: <reason>";
    // number overflow comes as "[json.exception.out_of_range.406] number overflow parsing ...".
    std::string_view what = e.what();
    if (auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    // Only parse_error carries a byte position, so number overflow is reported without one.
    const auto* parseError = dynamic_cast<const Doc::parse_error*>(&e);
    if (!parseError) {
      error = "invalid JSON: " + std::string(what);
      return std::nullopt;
    }
    error = "invalid JSON at byte " + std::to_string(parseError->byte);
    if (constexpr std::string_view kAt = "parse error at "; what.starts_with(kAt)) {
      what.remove_prefix(kAt.size());  // keeps "line 1, column 5: <reason>"
      error += ", ";
    } else {
      error += ": ";
    }
    error += what;
    return std::nullopt;
  }
}

std::string describe(In value) {
  if (value.isNumber()) return "number " + value.dump();
  return doc(value).type_name();
}

// Relies on dump()'s default error handling, which throws type_error on invalid UTF-8. The text is
// copied and serialised in full, so the cost grows with its length.
bool isValidUtf8(std::string_view text) {
  try {
    (void)Doc(text).dump();
    return true;
  } catch (const Doc::type_error&) {
    return false;
  }
}

}  // namespace ink::json
