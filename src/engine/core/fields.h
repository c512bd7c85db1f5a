#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/base/json_record.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace ink {

/// Source-to-copy table of a template copy: references into the copied tree are redirected.
class RefRemap {
 public:
  void add(const Object& from, Object& to) { map_[&from] = &to; }
  Object* find(const Object* from) const {
    auto it = map_.find(from);
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

/// What a field reader may ask of the template being read.
class FieldLoadContext {
 public:
  virtual ~FieldLoadContext() = default;
  /// Object at a slash path from the template root ("" is the root), or nullptr.
  virtual GameObject* objectAt(std::string_view path) = 0;
  /// Root of another template by resource path, or nullptr with error set.
  virtual GameObject* templateRoot(std::string_view resourcePath, std::string& error) = 0;
  /// Layer number of a layer name, or -1.
  virtual int layerByName(std::string_view name) = 0;
};

namespace detail {
bool readFloats(json::In in, float* out, int n, json::Reader& r);
void writeFloats(const float* values, int n, json::Out out);
// The object a reference names; false with the reader failed. Null reads as none.
bool refTarget(json::In in, json::Reader& r, GameObject*& target);
}  // namespace detail

template <class V, int N>
struct VecCodec {
  static void write(const V& v, json::Out out) {
    float f[N];
    for (int i = 0; i < N; ++i)
      f[i] = v[i];
    detail::writeFloats(f, N, out);
  }
  static bool read(json::In in, V& v, json::Reader& r) {
    float f[N];
    if (!detail::readFloats(in, f, N, r)) return false;
    for (int i = 0; i < N; ++i)
      v[i] = f[i];
    return true;
  }
};
template <>
struct json::Codec<Vec2> : VecCodec<Vec2, 2> {};
template <>
struct json::Codec<Vec3> : VecCodec<Vec3, 3> {};
template <>
struct json::Codec<Vec4> : VecCodec<Vec4, 4> {};

/// [r, g, b] or [r, g, b, a].
template <>
struct json::Codec<Color> {
  static void write(const Color& c, Out out);
  static bool read(In in, Color& c, Reader& r);
};

/// Euler angles in degrees, [x, y, z].
template <>
struct json::Codec<Quat> {
  static void write(const Quat& q, Out out);
  static bool read(In in, Quat& q, Reader& r);
};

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

/// Registered facts about a component type.
struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  /// The component as the type its fields describe.
  void* (*described)(Component&) = nullptr;
  const FieldList* fields = nullptr;
  const Field* field(std::string_view n) const {
    for (const auto& f : *fields)
      if (f.name == n) return &f;
    return nullptr;
  }
};

/// Base for concrete components: registered name, field list and template copies.
/// Derived types define `static constexpr const char* kTypeName` and may define
/// `static void describe(Fields<Derived>&)`.
template <class Derived, class Base = Component>
class ComponentT : public Base {
 public:
  static const TypeInfo& staticTypeInfo() {
    static const TypeInfo info{
        Derived::kTypeName,
        [] { return std::unique_ptr<Component>(std::make_unique<Derived>()); },
        [](Component& c) -> void* { return static_cast<Derived*>(&c); },
        &fieldsOf<Derived>(),
    };
    return info;
  }
  const TypeInfo& typeInfo() const override { return staticTypeInfo(); }
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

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
