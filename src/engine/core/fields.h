#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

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

/// What a field loader may ask of the template being read.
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

/// How one field type reads from JSON and follows a template copy. Specialised below.
template <class T, class Enable = void>
struct FieldCodec;

namespace detail {
bool readFloats(const nlohmann::json& j, float* out, int n, std::string& error);
std::string jsonKind(const nlohmann::json& j);
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static bool load(const nlohmann::json& j, bool& v, FieldLoadContext&, std::string& e) {
    if (!j.is_boolean()) return e = "expected true or false, found " + detail::jsonKind(j), false;
    v = j.get<bool>();
    return true;
  }
  static void remap(bool&, const RefRemap&) {}
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static bool load(const nlohmann::json& j, T& v, FieldLoadContext&, std::string& e) {
    if (!j.is_number_integer())
      return e = "expected an integer, found " + detail::jsonKind(j), false;
    v = j.get<T>();
    return true;
  }
  static void remap(T&, const RefRemap&) {}
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static bool load(const nlohmann::json& j, T& v, FieldLoadContext&, std::string& e) {
    if (!j.is_number_integer())
      return e = "expected an integer, found " + detail::jsonKind(j), false;
    v = static_cast<T>(j.get<int>());
    return true;
  }
  static void remap(T&, const RefRemap&) {}
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static bool load(const nlohmann::json& j, T& v, FieldLoadContext&, std::string& e) {
    if (!j.is_number()) return e = "expected a number, found " + detail::jsonKind(j), false;
    v = j.get<T>();
    return true;
  }
  static void remap(T&, const RefRemap&) {}
};

template <>
struct FieldCodec<std::string> {
  static bool load(const nlohmann::json& j, std::string& v, FieldLoadContext&, std::string& e) {
    if (!j.is_string()) return e = "expected a string, found " + detail::jsonKind(j), false;
    v = j.get<std::string>();
    return true;
  }
  static void remap(std::string&, const RefRemap&) {}
};

template <int N>
struct VecCodec {
  template <class V>
  static bool load(const nlohmann::json& j, V& v, FieldLoadContext&, std::string& e) {
    float f[N];
    if (!detail::readFloats(j, f, N, e)) return false;
    for (int i = 0; i < N; ++i)
      v[i] = f[i];
    return true;
  }
  template <class V>
  static void remap(V&, const RefRemap&) {}
};
template <>
struct FieldCodec<Vec2> : VecCodec<2> {};
template <>
struct FieldCodec<Vec3> : VecCodec<3> {};
template <>
struct FieldCodec<Vec4> : VecCodec<4> {};

template <>
struct FieldCodec<Color> {
  static bool load(const nlohmann::json& j, Color& c, FieldLoadContext&, std::string& e);
  static void remap(Color&, const RefRemap&) {}
};

template <>
struct FieldCodec<Quat> {
  /// Euler angles in degrees, [x, y, z].
  static bool load(const nlohmann::json& j, Quat& q, FieldLoadContext&, std::string& e);
  static void remap(Quat&, const RefRemap&) {}
};

/// A reference field: a path inside the template ("Seat/Body"), or {"template": "Prefabs/X"}
/// for the root of another template; null for none. Component references take the first
/// component of that type on the object found.
template <class T>
struct FieldCodec<Ref<T>> {
  static bool load(const nlohmann::json& j, Ref<T>& r, FieldLoadContext& ctx, std::string& e) {
    if (j.is_null()) {
      r = nullptr;
      return true;
    }
    GameObject* go = nullptr;
    if (j.is_string()) {
      go = ctx.objectAt(j.get<std::string>());
      if (!go) return e = "no object at path \"" + j.get<std::string>() + "\"", false;
    } else if (j.is_object() && j.contains("template") && j["template"].is_string()) {
      go = ctx.templateRoot(j["template"].get<std::string>(), e);
      if (!go) return false;
    } else {
      return e = "expected a path, {\"template\": path} or null, found " + detail::jsonKind(j),
             false;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
      r = go;
    } else {
      T* c = go->getComponent<T>();
      if (!c)
        return e = "object \"" + go->name + "\" has no component of the referenced type", false;
      r = c;
    }
    return true;
  }
  static void remap(Ref<T>& r, const RefRemap& map) {
    if (Object* to = map.find(r.get())) r = static_cast<T*>(to);
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool load(const nlohmann::json& j, std::vector<T>& v, FieldLoadContext& ctx,
                   std::string& e) {
    if (!j.is_array()) return e = "expected an array, found " + detail::jsonKind(j), false;
    v.clear();
    v.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      T item{};
      if (!FieldCodec<T>::load(j[i], item, ctx, e))
        return e = "[" + std::to_string(i) + "]: " + e, false;
      v.push_back(std::move(item));
    }
    return true;
  }
  static void remap(std::vector<T>& v, const RefRemap& map) {
    for (T& item : v)
      FieldCodec<T>::remap(item, map);
  }
};

/// One described field of a component type.
struct FieldInfo {
  std::string name;
  std::function<bool(Component&, const nlohmann::json&, FieldLoadContext&, std::string&)> load;
  std::function<void(Component&, const RefRemap&)> remap;
};

/// Registered facts about a component type.
struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  const FieldInfo* field(std::string_view n) const {
    for (const auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
};

/// Collects the fields a component type describes in `static void describe(Fields<T>&)`.
template <class T>
class Fields {
 public:
  explicit Fields(TypeInfo& info) : info_(info) {}
  template <class M, class C>
  requires std::is_base_of_v<C, T> Fields& operator()(std::string name, M C::*member) {
    info_.fields.push_back(FieldInfo{
        std::move(name),
        [member](Component& c, const nlohmann::json& j, FieldLoadContext& ctx, std::string& e) {
          return FieldCodec<M>::load(j, static_cast<T&>(c).*member, ctx, e);
        },
        [member](Component& c, const RefRemap& map) {
          FieldCodec<M>::remap(static_cast<T&>(c).*member, map);
        }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

/// Base for concrete components: registered name, field list and template copies.
/// Derived types define `static constexpr const char* kTypeName` and may define
/// `static void describe(Fields<Derived>&)`.
template <class Derived, class Base = Component>
class ComponentT : public Base {
 public:
  static const TypeInfo& staticTypeInfo() {
    static const TypeInfo info = [] {
      TypeInfo t;
      t.name = Derived::kTypeName;
      t.create = [] { return std::unique_ptr<Component>(std::make_unique<Derived>()); };
      if constexpr (requires(Fields<Derived> & f) { Derived::describe(f); }) {
        Fields<Derived> f(t);
        Derived::describe(f);
      }
      return t;
    }();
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
