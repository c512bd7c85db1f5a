#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/base/json_record_fwd.h"
#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace ink {

/// Base for concrete components: registered name, field list and template copies.
/// Derived types define `static constexpr const char* kTypeName` and may declare
/// `static void describe(Fields<Derived>&)`. The describe body, and the registered type, live in
/// the component's .cpp, which includes engine/core/fields.h and ends with
/// `template class ComponentT<Derived>;` (with the Base too, when it is not Component): headers
/// that declare components stay free of the JSON machinery.
/// Its per-frame hooks are found here too: a type that overrides none of fixedUpdate, update and
/// lateUpdate is never visited by the frame's sweeps. A concrete component type therefore
/// derives from ComponentT itself, not from another concrete type alone.
template <class Derived, class Base = Component>
class ComponentT : public Base {
 public:
  /// The registered type of this level; a lookup of a type that has one casts nothing.
  using ComponentSelf = Derived;

  /// Defined in engine/core/fields.h.
  static const TypeInfo& staticTypeInfo();
  const TypeInfo& typeInfo() const override { return staticTypeInfo(); }
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }

 private:
  // A hook is overridden when Derived's member is not Component's own. An override declared
  // protected or private in Derived cannot be named from here, which says the same.
#define INK_OVERRIDES_HOOK(hook)                                               \
  [] {                                                                         \
    if constexpr (requires { &Derived::hook; })                                \
      return !std::is_same_v<decltype(&Derived::hook), void (Component::*)()>; \
    else                                                                       \
      return true;                                                             \
  }()

 public:
  /// FrameHookBits of the hooks Derived overrides.
  static constexpr uint8_t frameHooks() {
    return (INK_OVERRIDES_HOOK(fixedUpdate) ? kFixedUpdateHook : 0) |
           (INK_OVERRIDES_HOOK(update) ? kUpdateHook : 0) |
           (INK_OVERRIDES_HOOK(lateUpdate) ? kLateUpdateHook : 0);
  }
#undef INK_OVERRIDES_HOOK
};

}  // namespace ink
