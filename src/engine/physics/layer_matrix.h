#pragma once

#include <array>
#include <cstdint>

namespace ink {

/// Which pairs of the 32 layers collide. Symmetric; every pair collides until told otherwise.
class LayerMatrix {
 public:
  static constexpr int kLayers = 32;

  LayerMatrix() { rows_.fill(0xffffffffu); }

  static bool valid(int layer) { return layer >= 0 && layer < kLayers; }

  /// Layers outside 0..31 are ignored (the caller reports them).
  void set(int a, int b, bool collide) {
    if (!valid(a) || !valid(b)) return;
    setBit(a, b, collide);
    setBit(b, a, collide);
  }
  bool collides(int a, int b) const {
    if (!valid(a) || !valid(b)) return false;
    return (rows_[static_cast<size_t>(a)] >> b) & 1u;
  }
  /// Layers that collide with `layer`, as a mask.
  uint32_t row(int layer) const { return valid(layer) ? rows_[static_cast<size_t>(layer)] : 0u; }

 private:
  void setBit(int row, int bit, bool on) {
    uint32_t& r = rows_[static_cast<size_t>(row)];
    r = on ? (r | (1u << bit)) : (r & ~(1u << bit));
  }
  std::array<uint32_t, kLayers> rows_;
};

}  // namespace ink
