#pragma once

#include <memory>

#include "engine/base/json_record_fwd.h"
#include "engine/base/json_value.h"
#include "engine/core/math.h"

namespace ink {

/// How a mesh surface looks: its colour, lit by the scene's light.
struct Material {
  Color color;

  static void describe(Fields<Material>& f);
};

/// A renderer's hold on its material: either its own instance or one shared with others.
/// Copying a renderer (a template copy) copies an own instance and keeps sharing a shared one.
class MaterialSlot {
 public:
  MaterialSlot() : material_(std::make_shared<Material>()) {}
  MaterialSlot(const MaterialSlot& o)
      : material_(o.owned_ ? std::make_shared<Material>(*o.material_) : o.material_),
        owned_(o.owned_) {}
  MaterialSlot& operator=(const MaterialSlot& o) {
    if (this != &o) *this = MaterialSlot(o);
    return *this;
  }
  MaterialSlot(MaterialSlot&&) noexcept = default;
  MaterialSlot& operator=(MaterialSlot&&) noexcept = default;

  /// This renderer's own instance: a shared material is copied first, so that changes stay here.
  Material& own() {
    if (!owned_) {
      material_ = std::make_shared<Material>(*material_);
      owned_ = true;
    }
    return *material_;
  }
  /// What is drawn, without copying.
  const Material& current() const { return *material_; }
  const std::shared_ptr<Material>& shared() const { return material_; }
  /// Shares a material (nullptr: a fresh own default one).
  void share(std::shared_ptr<Material> m) {
    owned_ = m == nullptr;
    material_ = m ? std::move(m) : std::make_shared<Material>();
  }
  bool isShared() const { return !owned_; }

 private:
  std::shared_ptr<Material> material_;
  bool owned_ = true;
};

/// In templates a material is written as {"color": [r, g, b, a]}.
template <>
struct json::Codec<MaterialSlot> {
  static void write(const MaterialSlot& m, Out out);
  static bool read(In in, MaterialSlot& m, Reader& r);
};

}  // namespace ink
