#pragma once

#include <memory>

#include "engine/base/json_record_fwd.h"
#include "engine/core/component.h"

namespace ink {

/// Base for concrete components: registered name, field list and template copies.
/// Derived types define `static constexpr const char* kTypeName` and may declare
/// `static void describe(Fields<Derived>&)`. The describe body, and the registered type, live in
/// the component's .cpp, which includes engine/core/fields.h and ends with
/// `template class ComponentT<Derived>;` (with the Base too, when it is not Component): headers
/// that declare components stay free of the JSON machinery.
template <class Derived, class Base = Component>
class ComponentT : public Base {
 public:
  /// Defined in engine/core/fields.h.
  static const TypeInfo& staticTypeInfo();
  const TypeInfo& typeInfo() const override { return staticTypeInfo(); }
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace ink
