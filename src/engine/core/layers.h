#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ink {

/// The project's 32 numbered layers and their names.
class LayerTable {
 public:
  static constexpr int kCount = 32;

  LayerTable() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
  }
  void setName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) names_[static_cast<size_t>(layer)] = std::move(name);
  }
  const std::string& name(int layer) const { return names_.at(static_cast<size_t>(layer)); }
  /// Layer number of a name, or -1 when no layer has it.
  int byName(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
      if (names_[static_cast<size_t>(i)] == name) return i;
    return -1;
  }

 private:
  std::array<std::string, kCount> names_;
};

}  // namespace ink
