/*
 * Binds the mesh kind and material slot to field names and instantiates its component base.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/fields.h"

namespace ink {

void MeshRenderer::describe(Fields<MeshRenderer>& f) {
  f("mesh", &MeshRenderer::mesh_)("material", &MeshRenderer::material_);
}

template class ComponentT<MeshRenderer>;

}  // namespace ink
