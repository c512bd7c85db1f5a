#pragma once

#include <concepts>
#include <limits>

namespace ink {

/// a + b, held at the type's largest or smallest value instead of wrapping.
template <std::integral T>
constexpr T saturatingAdd(T a, T b) {
  T sum{};
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

/// a × b, held at the type's largest or smallest value instead of wrapping.
template <std::integral T>
constexpr T saturatingMul(T a, T b) {
  T product{};
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) == (b < 0) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

}  // namespace ink
