#include "engine/base/json_record.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace ink::json::detail {
namespace {

const char* nonFiniteName(double value) {
  if (std::isnan(value)) return "NaN";
  return value > 0 ? "Infinity" : "-Infinity";
}

// Reads a number, or one of the names JSON lacks numbers for.
std::string readNumber(const Json& j, double& out) {
  if (j.is_number()) {
    out = j.get<double>();
    return {};
  }
  if (j.is_string()) {
    const auto& text = j.get_ref<const std::string&>();
    for (double value :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
      if (text == nonFiniteName(value)) {
        out = value;
        return {};
      }
    }
  }
  return "expected a number, found " + describe(j);
}

}  // namespace

Json floatToJson(float value) {
  if (!std::isfinite(value)) return nonFiniteName(value);
  // The shortest decimal for the float, held as the double closest to it: the double is then
  // written with those same digits and reads back to this float.
  char text[64];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  double shortest = 0;
  std::from_chars(text, end, shortest);
  return shortest;
}

Json doubleToJson(double value) {
  if (!std::isfinite(value)) return nonFiniteName(value);
  return value;
}

std::string readDouble(const Json& j, double& out) {
  return readNumber(j, out);
}

std::string readFloat(const Json& j, float& out) {
  double value = 0;
  if (std::string error = readNumber(j, value); !error.empty()) return error;
  // Doubles from here up round to infinity rather than to FLT_MAX.
  const double limit = double{std::numeric_limits<float>::max()} + std::ldexp(1.0, 103);
  if (std::isfinite(value) && std::fabs(value) >= limit) {
    return "expected a number in the float range, found " + describe(j);
  }
  out = static_cast<float>(value);
  return {};
}

std::string readInteger(const Json& j, std::int64_t min, std::uint64_t max, std::int64_t& out) {
  if (!j.is_number_integer()) return "expected an integer, found " + describe(j);
  bool fits;
  if (j.is_number_unsigned()) {
    auto value = j.get<std::uint64_t>();
    fits = value <= max;
    out = static_cast<std::int64_t>(value);
  } else {
    auto value = j.get<std::int64_t>();
    fits = value >= min && (value < 0 || static_cast<std::uint64_t>(value) <= max);
    out = value;
  }
  if (fits) return {};
  return "expected an integer from " + std::to_string(min) + " to " + std::to_string(max) +
         ", found " + describe(j);
}

std::string joinPath(const std::string& path, std::string_view name) {
  if (path.empty()) return std::string(name);
  return path + "." + std::string(name);
}

}  // namespace ink::json::detail

namespace ink::json {

std::string describe(const Json& j) {
  if (j.is_number()) return "number " + j.dump();
  return j.type_name();
}

std::optional<Json> parseText(std::string_view text, std::string& error) {
  if (text.empty()) {
    error = "empty text";
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    // what() reads "[json.exception.parse_error.101] parse error at line 1, column 5: <reason>";
    // number overflow comes as "[json.exception.out_of_range.406] number overflow parsing ...".
    std::string_view what = e.what();
    if (auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    const auto* parseError = dynamic_cast<const Json::parse_error*>(&e);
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

}  // namespace ink::json
