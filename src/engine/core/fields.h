#pragma once

// For the .cpp that describes a component: the record machinery, the codecs of engine values
// and references, and the definition of ComponentT's registered type. Headers declare their
// components with engine/core/component_t.h alone.

#include <memory>

#include "engine/base/json_record.h"
#include "engine/core/component_t.h"
#include "engine/core/math_codecs.h"
#include "engine/core/ref_codec.h"
#include "engine/core/type_info.h"

namespace ink {

namespace detail {
// The registered type Base is or derives from, when there is one.
template <class Base>
const TypeInfo* registeredBase() {
  if constexpr (requires { typename Base::ComponentSelf; })
    return &Base::staticTypeInfo();
  else
    return nullptr;
}
}  // namespace detail

template <class Derived, class Base>
const TypeInfo& ComponentT<Derived, Base>::staticTypeInfo() {
  static const TypeInfo info{
      Derived::kTypeName,
      [] { return std::unique_ptr<Component>(std::make_unique<Derived>()); },
      [](Component& c) -> void* { return static_cast<Derived*>(&c); },
      &fieldsOf<Derived>(),
      detail::registeredBase<Base>(),
      ComponentT<Derived, Base>::frameHooks(),
  };
  return info;
}

}  // namespace ink
