/*
 * Binds the light's colour and strength fields to names and instantiates its component base.
 */
#include "engine/render/light.h"

#include "engine/core/fields.h"

namespace ink {

void Light::describe(Fields<Light>& f) {
  f("color", &Light::color_)("intensity", &Light::intensity_)("ambient", &Light::ambient_);
}

template class ComponentT<Light>;

}  // namespace ink
