#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/type_info.h"

namespace ink {

/// Component types known by name, for templates. The engine owns one; the game registers its
/// types at start-up.
class ComponentRegistry {
 public:
  template <class T>
  void add() {
    add(T::staticTypeInfo());
  }
  void add(const TypeInfo& info) { types_[info.name] = &info; }
  const TypeInfo* find(std::string_view name) const {
    auto it = types_.find(std::string(name));
    return it == types_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<std::string, const TypeInfo*> types_;
};

}  // namespace ink
