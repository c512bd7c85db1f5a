#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/json_record_fwd.h"

namespace ink {

class Component;

/// The per-frame hooks a component type overrides, as bits: each frame's sweeps visit only the
/// components whose type has the hook's bit.
enum FrameHookBits : uint8_t {
  kFixedUpdateHook = 1,
  kUpdateHook = 2,
  kLateUpdateHook = 4,
  kEveryFrameHook = 7,
};

/// Registered facts about a component type.
struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  /// The component as the type its fields describe.
  void* (*described)(Component&) = nullptr;
  const FieldList* fields = nullptr;
  /// The nearest registered type this one derives from, or nullptr: with it a lookup by type
  /// is a walk over records, not a cast.
  const TypeInfo* base = nullptr;
  /// FrameHookBits of the hooks the type overrides.
  uint8_t frameHooks = kEveryFrameHook;
  /// This type, or one derived from it.
  bool isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == &other) return true;
    return false;
  }
  /// The described member of that name, or nullptr.
  const Field* field(std::string_view n) const;
};

}  // namespace ink
