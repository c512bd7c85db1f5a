/*
 * Describes a material's fields and lets a slot be written and read as a plain material.
 */
#include "engine/render/material.h"

#include "engine/core/fields.h"

namespace ink {

void Material::describe(Fields<Material>& f) {
  f("color", &Material::color);
}

void json::Codec<MaterialSlot>::write(const MaterialSlot& m, Out out) {
  Codec<Material>::write(m.current(), out);
}

// Reading into own() first detaches a shared material, so the other holders keep their colour.
bool json::Codec<MaterialSlot>::read(In in, MaterialSlot& m, Reader& r) {
  return r.read(in, m.own());
}

}  // namespace ink
