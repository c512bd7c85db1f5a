/*
 * Binds the line's points and drawing settings to field names and instantiates its component base
 * for the linker.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/fields.h"

namespace ink {

void LineRenderer::describe(Fields<LineRenderer>& f) {
  f("positions", &LineRenderer::points_)("width", &LineRenderer::width_)(
      "color", &LineRenderer::color_)("sortingOrder", &LineRenderer::sortingOrder_);
}

template class ComponentT<LineRenderer>;

}  // namespace ink
