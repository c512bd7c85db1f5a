#pragma once

#include <type_traits>

#include "engine/base/json_record.h"
#include "engine/core/field_load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/ref_remap.h"

namespace ink {

namespace detail {
// The object a reference names; false with the reader failed. Null reads as none.
bool refTarget(json::In in, json::Reader& r, GameObject*& target);
}  // namespace detail

/// A reference: a path inside the template ("Seat/Body"), or {"template": "Prefabs/X"} for the
/// root of another template; null for none. Component references take the first component of
/// that type on the object found. Live objects have no stored identity, so a reference is
/// written as the empty object reference {"instanceID": 0}, which reads back as none.
template <class T>
struct json::Codec<Ref<T>> {
  static void write(const Ref<T>&, Out out) {
    out.setObject();
    out.member("instanceID").setInt(0);
  }
  static bool read(In in, Ref<T>& ref, Reader& r) {
    GameObject* go = nullptr;
    if (!ink::detail::refTarget(in, r, go)) return false;
    if constexpr (std::is_same_v<T, GameObject>) {
      ref = go;
    } else if (!go) {
      ref = nullptr;
    } else {
      T* c = go->getComponent<T>();
      if (!c) return r.fail("object \"" + go->name + "\" has no component of the referenced type");
      ref = c;
    }
    return true;
  }
  static void remap(Ref<T>& ref, const RefRemap& map) {
    if (Object* to = map.find(ref.get())) ref = static_cast<T*>(to);
  }
};

}  // namespace ink
