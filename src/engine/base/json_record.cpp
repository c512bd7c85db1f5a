/*
 * Turns described objects into JSON and back by walking their field lists, with one strict path
 * for reading and one forgiving path. The strict path goes through Reader, which extends a path
 * string while it descends and stops at the first value that does not fit. The forgiving path,
 * readMembers, first cuts an object's raw text into name and value pieces, then parses and reads
 * each piece by itself, so that a broken member does not cost its neighbours. The number helpers
 * above both carry the range checks and the spelling of non-finite values.
 */
#include "engine/base/json_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace ink::json {
namespace {

// Call only with a non-finite value: a finite positive one would also come out as "Infinity".
const char* nonFiniteName(double value) {
  if (std::isnan(value)) return "NaN";
  return value > 0 ? "Infinity" : "-Infinity";
}

// Reads a number, or one of the names JSON lacks numbers for.
bool readNumber(In in, double& out, Reader& r) {
  if (in.isNumber()) {
    out = in.number();
    return true;
  }
  if (in.isString()) {
    // Comparing through nonFiniteName keeps reading and writing on one spelling. The match is
    // exact, so "nan" or "inf" is refused.
    for (double value :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
      if (in.string() == nonFiniteName(value)) {
        out = value;
        return true;
      }
    }
  }
  return r.fail("expected a number, found " + describe(in));
}

}  // namespace

namespace detail {

void writeFloat(float value, Out out) {
  if (!std::isfinite(value)) return out.setString(nonFiniteName(value));
  // The shortest decimal for the float, held as the double closest to it: the double is then
  // written with those same digits and reads back to this float.
  char text[64];
  // For 0.1f the text is "0.1", so the double stored is 0.1; widening the float directly would
  // give 0.10000000149011612. to_chars adds no terminator, hence the explicit end.
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  double shortest = 0;
  std::from_chars(text, end, shortest);
  out.setNumber(shortest);
}

void writeDouble(double value, Out out) {
  if (!std::isfinite(value)) return out.setString(nonFiniteName(value));
  out.setNumber(value);
}

bool readDouble(In in, double& out, Reader& r) {
  return readNumber(in, out, r);
}

bool readFloat(In in, float& out, Reader& r) {
  double value = 0;
  if (!readNumber(in, value, r)) return false;
  // Doubles from here up round to infinity rather than to FLT_MAX.
  const double limit = double{std::numeric_limits<float>::max()} + std::ldexp(1.0, 103);
  // The limit is FLT_MAX plus half the 2^104 gap between the largest floats. 3.4028235e38 lies
  // slightly above FLT_MAX but still rounds to it and passes, while 3.5e38 is refused. Infinities
  // and NaN read from their names skip the check and survive the cast.
  if (std::isfinite(value) && std::fabs(value) >= limit) {
    return r.fail("expected a number in the float range, found " + describe(in));
  }
  out = static_cast<float>(value);
  return true;
}

// `out` is assigned even when the value is out of range, so use it only after true. An unsigned
// value above INT64_MAX travels as its bit pattern: UINT64_MAX arrives as -1 and the caller's cast
// to its own type restores it.
bool readInteger(In in, std::int64_t min, std::uint64_t max, std::int64_t& out, Reader& r) {
  if (!in.isInteger()) return r.fail("expected an integer, found " + describe(in));
  bool fits;
  if (in.isUnsigned()) {
    const std::uint64_t value = in.uint64();
    fits = value <= max;
    out = static_cast<std::int64_t>(value);
  } else {
    const std::int64_t value = in.int64();
    // The sign is tested before the cast because a negative number turned into uint64 would be
    // huge. For an int8 range, -5 passes on min alone and 200 fails on max.
    fits = value >= min && (value < 0 || static_cast<std::uint64_t>(value) <= max);
    out = value;
  }
  if (fits) return true;
  return r.fail("expected an integer from " + std::to_string(min) + " to " + std::to_string(max) +
                ", found " + describe(in));
}

}  // namespace detail

// The path is copied now because callers shorten path_ again with leave() while the failure
// travels up.
bool Reader::fail(std::string what) {
  error_ = std::move(what);
  errorPath_ = path_;
  return false;
}

// Returns the old length, which leave() cuts back to. Entering "enemyName" at "enemies[1]" returns
// 10 and gives "enemies[1].enemyName".
std::size_t Reader::enter(std::string_view member) {
  const std::size_t mark = path_.size();
  if (!path_.empty()) path_ += '.';
  path_ += member;
  return mark;
}

std::size_t Reader::enter(std::size_t index) {
  const std::size_t mark = path_.size();
  path_ += '[';
  path_ += std::to_string(index);
  path_ += ']';
  return mark;
}

bool Reader::readRecord(const FieldList& fields, void* object, In in) {
  if (!in.isObject()) return fail("expected an object, found " + describe(in));
  // All names are checked before any field is read, so a refused object leaves the target
  // untouched.
  if (rejectUnknown) {
    for (std::size_t i = 0; i < in.size(); ++i) {
      const std::string_view key = in.key(i);
      bool known = false;
      for (const Field& f : fields)
        known = known || f.name == key;
      if (!known) return fail("unknown member \"" + std::string(key) + "\"");
    }
  }
  return readFields(fields, object, in);
}

// Stops at the first field that fails; fields described before it have already been stored in
// `object`.
bool Reader::readFields(const FieldList& fields, void* object, In in) {
  if (!in.isObject()) return fail("expected an object, found " + describe(in));
  for (const Field& f : fields) {
    const std::optional<In> member = in.find(f.name);
    const std::size_t mark = enter(f.name);
    const bool ok = member ? f.read(*member, object, *this) : true;
    // Must come before leave(), while path_ still ends in the absent member's name.
    if (!member && listMissing) missing_.push_back(path_);
    leave(mark);
    if (!ok) return false;
  }
  return true;
}

void writeFields(const FieldList& fields, const void* object, Out out) {
  out.setObject();
  for (const Field& f : fields)
    f.write(object, out.member(f.name));
}

namespace {

// `key` is an owned, unescaped copy, but `value` points into the scanned text and lives only as
// long as that text.
struct MemberText {
  std::string key;
  std::string_view value;
};

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t skipSpace(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isSpace(text[pos]))
    ++pos;
  return pos;
}

// One past the closing quote of the string whose opening quote is at pos, or the text's end.
std::size_t stringEnd(std::string_view text, std::size_t pos) {
  for (++pos; pos < text.size(); ++pos) {
    // Skips the escaped character, so an escaped quote does not end the string. A backslash at the
    // very end moves pos past the text, which is why the fallthrough returns text.size() and not
    // pos.
    if (text[pos] == '\\') {
      ++pos;
    } else if (text[pos] == '"') {
      return pos + 1;
    }
  }
  return text.size();
}

// Where the value from pos ends: the comma or closing brace at its own depth, or the text's end.
std::size_t valueEnd(std::string_view text, std::size_t pos) {
  int depth = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '"') {
      pos = stringEnd(text, pos);
      continue;
    }
    if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      // In `[1,2],"b":3` the inner comma is at depth 1 and passed over, and the value ends at the
      // comma after the bracket. A stray `]` at depth 0 ends nothing and stays part of the value.
      if (depth == 0 && c == '}') return pos;
      depth = depth > 0 ? depth - 1 : 0;
    } else if (c == ',' && depth == 0) {
      return pos;
    }
    ++pos;
  }
  return pos;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

// The members of an object's text, however broken some of them are; what cannot be a member at
// all is named in `problems`. Nothing when the text is no object.
std::optional<std::vector<MemberText>> scanMembers(std::string_view text, const std::string& path,
                                                   std::vector<std::string>& problems) {
  std::size_t pos = skipSpace(text, 0);
  if (pos >= text.size() || text[pos] != '{') return std::nullopt;
  const auto junk = [&](std::size_t at, const char* what) {
    problems.push_back((path.empty() ? "" : "member \"" + path + "\": ") + what + " at byte " +
                       std::to_string(at));
  };
  std::vector<MemberText> members;
  ++pos;
  while (true) {
    pos = skipSpace(text, pos);
    if (pos >= text.size()) {
      junk(pos, "the object is not closed");
      break;
    }
    if (text[pos] == '}') {
      // Trailing text is named only for the outermost object. For a nested one, readMembers adds
      // its own problem when the scan named none.
      if (skipSpace(text, pos + 1) < text.size() && path.empty())
        junk(pos + 1, "text after the object");
      break;
    }
    // Repeated, leading and trailing commas are skipped without a problem of their own.
    if (text[pos] == ',') {
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    std::optional<Value> key;
    std::string error;
    if (text[pos] == '"') {
      pos = stringEnd(text, pos);
      // Parsing the name as JSON decodes its escapes, so it can be compared with a field name; an
      // unclosed string fails here.
      key = Value::parse(text.substr(start, pos - start), error);
    }
    pos = skipSpace(text, pos);
    if (!key || !key->in().isString() || pos >= text.size() || text[pos] != ':') {
      junk(start, "a member without a readable name");
      // Resumes at the next comma or closing brace of this object. The character at start is none
      // of space, comma or `}`, so this moves forward and the loop ends.
      pos = std::max(pos, valueEnd(text, start));
      continue;
    }
    const std::size_t valueStart = skipSpace(text, pos + 1);
    pos = valueEnd(text, valueStart);
    members.push_back({key->in().string(), trimmed(text.substr(valueStart, pos - valueStart))});
  }
  return members;
}

}  // namespace

bool readMembers(const FieldList& fields, void* object, std::string_view text,
                 const std::string& path, std::vector<std::string>& problems) {
  const std::optional<std::vector<MemberText>> members = scanMembers(text, path, problems);
  if (!members) return false;
  for (const Field& f : fields) {
    // The last of several members of one name counts, as in a whole parse.
    const MemberText* found = nullptr;
    for (const MemberText& m : *members)
      if (m.key == f.name) found = &m;
    // An absent member keeps its value and is not reported as a problem.
    if (!found) continue;
    const std::string where = path.empty() ? f.name : path + "." + f.name;
    std::string error;
    std::string problem;
    if (std::optional<Value> value = Value::parse(found->value, error)) {
      // A new Reader for each member starts with an empty path, so its error path is relative to
      // this member and needs `where` in front.
      Reader r;
      if (f.read(*value, object, r)) continue;
      const std::string inner = r.errorPath().empty() ? where : where + "." + r.errorPath();
      problem = "member \"" + inner + "\": " + r.error();
    } else {
      problem = "member \"" + where + "\": not JSON (" + error + ")";
    }
    // An object with bad members inside keeps its good ones; those name what is wrong.
    const std::size_t before = problems.size();
    if (f.readMembers && f.readMembers(found->value, object, where, problems)) {
      // Keeps the failure from going unnamed: in `{"a":1,,"b":2}` both members may read well, and
      // then only this message tells that the text was not JSON.
      if (problems.size() == before) problems.push_back(problem);
      continue;
    }
    // Reached by members that have no member-wise reader or whose text is no object. The loop goes
    // on, so later fields are still read.
    problems.push_back(problem);
  }
  return true;
}

std::string memberError(const Reader& r) {
  if (r.errorPath().empty()) return r.error();
  return "member \"" + r.errorPath() + "\": " + r.error();
}

}  // namespace ink::json
