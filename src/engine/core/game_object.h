#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"

namespace ink {

class Scene;

namespace detail {
/// A type with its own registered record: whether a component is one is a walk over records.
template <class T>
concept RegisteredComponent = requires {
  typename T::ComponentSelf;
}
&&std::is_same_v<typename T::ComponentSelf, T>;
}  // namespace detail

/// The component as a T, or nullptr; casts only for a T without a record of its own (an
/// abstract base).
template <class T>
T* componentAs(Component* c) {
  if constexpr (std::is_same_v<T, Component>)
    return c;
  else if constexpr (detail::RegisteredComponent<T>)
    return c->typeInfo().isA(T::staticTypeInfo()) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}

/// A node of a scene (or of a template): name, active flag, layer, tag, a transform and
/// components. Owned by its parent's transform, or by its scene or template when it is a root.
class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  std::string name;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  /// The scene this object lives in; nullptr for template objects.
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  int layer() const { return layer_; }
  /// Layers are 0..31; out-of-range values are clamped to that range.
  void setLayer(int layer);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  /// Adds a component; it wakes at once when the object is live and active.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  Component& addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (c->destroying_) continue;
      if (T* t = componentAs<T>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (T* t = c->destroying_ ? nullptr : componentAs<T>(c.get())) out.push_back(t);
    return out;
  }
  /// Depth first, this object included. Inactive objects only with includeInactive.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    visit(includeInactive, [&](const GameObject& o) {
      if (!found) found = o.getComponent<T>();
      return !found;
    });
    return found;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    visit(includeInactive, [&](const GameObject& o) {
      for (T* t : o.getComponents<T>())
        out.push_back(t);
      return true;
    });
    return out;
  }
  /// This object or the nearest ancestor that carries a T.
  template <class T>
  T* getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
  }
  /// Removes the first T (deferred to the end of the frame in a live scene; in a scene being
  /// unloaded it goes with the scene, its hooks run in their turn).
  template <class T>
  bool removeComponent() {
    if (T* c = getComponent<T>()) {
      removeComponent(*c);
      return true;
    }
    return false;
  }
  void removeComponent(Component& c);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Descendant by path ("outline/checkmark"), or nullptr.
  GameObject* find(std::string_view path) const;

  /// Visits this object and its descendants depth first while fn returns true; inactive
  /// subtrees are skipped unless includeInactive.
  template <class Fn>
  bool visit(bool includeInactive, Fn&& fn) const {
    if (!includeInactive && !activeSelf_) return true;
    if (!fn(*this)) return false;
    for (const auto& c : transform_.children_)
      if (!c->visit(includeInactive, fn)) return false;
    return true;
  }

  /// True once Destroy has been asked for (the object still exists until the frame ends).
  bool isBeingDestroyed() const { return destroying_; }

 private:
  friend class Scene;
  friend class TemplateTreeAccess;
  friend class Transform;
  friend class Engine;
  friend class TemplateCopier;

  Component& attach(std::unique_ptr<Component> c);
  std::unique_ptr<GameObject> detachFromOwner();
  void onHierarchyChanged();

  Transform transform_;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroying_ = false;
};

}  // namespace ink
