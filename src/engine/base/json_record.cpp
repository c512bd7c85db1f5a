#include "engine/base/json_record.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace ink::json {
namespace {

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
  if (std::isfinite(value) && std::fabs(value) >= limit) {
    return r.fail("expected a number in the float range, found " + describe(in));
  }
  out = static_cast<float>(value);
  return true;
}

bool readInteger(In in, std::int64_t min, std::uint64_t max, std::int64_t& out, Reader& r) {
  if (!in.isInteger()) return r.fail("expected an integer, found " + describe(in));
  bool fits;
  if (in.isUnsigned()) {
    const std::uint64_t value = in.uint64();
    fits = value <= max;
    out = static_cast<std::int64_t>(value);
  } else {
    const std::int64_t value = in.int64();
    fits = value >= min && (value < 0 || static_cast<std::uint64_t>(value) <= max);
    out = value;
  }
  if (fits) return true;
  return r.fail("expected an integer from " + std::to_string(min) + " to " + std::to_string(max) +
                ", found " + describe(in));
}

}  // namespace detail

bool Reader::fail(std::string what) {
  error_ = std::move(what);
  errorPath_ = path_;
  return false;
}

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

bool Reader::readFields(const FieldList& fields, void* object, In in) {
  if (!in.isObject()) return fail("expected an object, found " + describe(in));
  for (const Field& f : fields) {
    const std::optional<In> member = in.find(f.name);
    const std::size_t mark = enter(f.name);
    const bool ok = member ? f.read(*member, object, *this) : true;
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

std::string memberError(const Reader& r) {
  if (r.errorPath().empty()) return r.error();
  return "member \"" + r.errorPath() + "\": " + r.error();
}

}  // namespace ink::json
