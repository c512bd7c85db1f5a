#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/object.h"

namespace ink {

class Collider2D;
class Engine;
class GameObject;
class Transform;
struct Collision2D;
struct TypeInfo;

/// Behaviour attached to a scene object. The engine calls the hooks below; all run on the main
/// thread. Copies made from templates use the copy constructor, so fields that hold live
/// engine state should not copy it (see NotCopied).
class Component : public Object {
 public:
  Component() : Object(Kind::Component) {}
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// True once removal has been asked for (the component still exists until the frame ends).
  bool isBeingDestroyed() const { return destroying_; }

  /// Registered type of the component (templates and lookups by name); see ComponentT.
  virtual const TypeInfo& typeInfo() const = 0;
  virtual std::unique_ptr<Component> clone() const = 0;

 protected:
  Component(const Component&) : Object(Kind::Component) {}

  /// Called once, the first time the object is active in the hierarchy.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  /// Called once before the component's first update or physics step.
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void fixedUpdate() {}
  virtual void onCollisionEnter2D(const Collision2D&) {}
  virtual void onTriggerEnter2D(Collider2D&) {}
  virtual void onDestroy() {}
  virtual void onApplicationQuit() {}

  /// Engine-side hooks for the layer and the hierarchy of the object changing.
  virtual void onLayerChanged() {}
  virtual void onHierarchyChanged() {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class TemplateCopier;
  friend class Engine;
  friend class ComponentCalls;

  /// Removal asked for, of this component or of its object: no more lifecycle calls but the
  /// disable and destroy hooks at the end of the frame.
  bool dying() const;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
  bool destroying_ = false;
  uint64_t lastPass_ = 0;  // the last pass over live components that ran it
  // Where the component sits in each of its scene's lists (Scene::List), -1 when not there.
  std::array<int32_t, 4> listSlots_{-1, -1, -1, -1};
};

/// Gives engine code access to the protected hooks (physics contact dispatch and such).
class ComponentCalls {
 public:
  static void collisionEnter(Component& c, const Collision2D& col) { c.onCollisionEnter2D(col); }
  static void triggerEnter(Component& c, Collider2D& other) { c.onTriggerEnter2D(other); }
};

/// A member that is reset, not copied, when its component is copied from a template.
template <class T>
struct NotCopied {
  T value{};
  NotCopied() = default;
  NotCopied(const NotCopied&) {}
  NotCopied& operator=(const NotCopied&) { return *this; }
};

}  // namespace ink
