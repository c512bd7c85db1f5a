#pragma once

#include <memory>

#include "engine/core/component_t.h"
#include "engine/core/math.h"
#include "engine/render/color_target.h"
#include "engine/render/material.h"
#include "engine/render/mesh_data.h"

namespace ink {

/// Draws a built-in shape with its object's transform, opaque, flat lit.
class MeshRenderer : public ComponentT<MeshRenderer>, public ColorTarget {
 public:
  static constexpr const char* kTypeName = "MeshRenderer";
  static void describe(Fields<MeshRenderer>& f);

  MeshKind mesh() const { return mesh_; }
  void setMesh(MeshKind m) { mesh_ = m; }

  /// This renderer's own material: a shared one is copied on first use, so that changing it
  /// (a damaged piece losing its colour) changes this renderer alone.
  Material& material() { return material_.own(); }
  /// The material drawn, shared or not; changing a shared one changes all who share it.
  const std::shared_ptr<Material>& sharedMaterial() const { return material_.shared(); }
  void setSharedMaterial(std::shared_ptr<Material> m) { material_.share(std::move(m)); }
  /// The colour drawn, without making an own material.
  Color color() const override { return material_.current().color; }
  /// Sets the colour of this renderer's own material.
  void setColor(Color c) override { material().color = c; }

 private:
  MeshKind mesh_ = MeshKind::Box;
  MaterialSlot material_;
};

}  // namespace ink
