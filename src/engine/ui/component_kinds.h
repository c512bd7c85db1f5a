#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"
#include "engine/core/type_info.h"

namespace ink {

/// The components of an object of the final type T that are not being destroyed, in order.
/// A final type is known by its type record alone, so this casts nothing.
template <class T, class Fn>
void forEachExact(const GameObject& object, Fn&& fn) {
  static_assert(std::is_final_v<T>, "only a final type is known by its type record");
  const TypeInfo* type = &T::staticTypeInfo();
  for (const auto& c : object.components())
    if (&c->typeInfo() == type && !c->isBeingDestroyed()) fn(*static_cast<T*>(c.get()));
}

/// The first such component, or nullptr: getComponent<T> without a cast.
template <class T>
T* firstExact(const GameObject& object) {
  static_assert(std::is_final_v<T>, "only a final type is known by its type record");
  const TypeInfo* type = &T::staticTypeInfo();
  for (const auto& c : object.components())
    if (&c->typeInfo() == type && !c->isBeingDestroyed()) return static_cast<T*>(c.get());
  return nullptr;
}

/// What a component is to the user interface, as bits.
enum UiKind : uint8_t {
  kUiGraphic = 1,
  kUiText = 2,
  kUiSelectable = 4,
};

/// Kinds of the component types met so far: a type is cast once, the first time one of its
/// components is met, and looked up by its type record after that.
class UiKinds {
 public:
  uint8_t of(const Component& c) {
    const TypeInfo* type = &c.typeInfo();
    for (const auto& [known, kind] : known_)
      if (known == type) return kind;
    return learn(c);
  }

  /// Runs fn for each component of the object with all the kind bits given that is not being
  /// destroyed, as T (a base that those bits guarantee), in order.
  template <class T, class Fn>
  void forEach(const GameObject& object, uint8_t kind, Fn&& fn) {
    for (const auto& c : object.components())
      if ((of(*c) & kind) == kind && !c->isBeingDestroyed()) fn(*static_cast<T*>(c.get()));
  }

 private:
  uint8_t learn(const Component& c);

  std::vector<std::pair<const TypeInfo*, uint8_t>> known_;
};

}  // namespace ink
