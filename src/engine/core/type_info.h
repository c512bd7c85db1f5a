#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/json_record_fwd.h"

namespace ink {

class Component;

/// Registered facts about a component type.
struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  /// The component as the type its fields describe.
  void* (*described)(Component&) = nullptr;
  const FieldList* fields = nullptr;
  /// The described member of that name, or nullptr.
  const Field* field(std::string_view n) const;
};

}  // namespace ink
