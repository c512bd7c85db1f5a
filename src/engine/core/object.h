#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

namespace ink {

class Object;

namespace detail {
// Shared by an object and every Ref to it; cleared when the object dies, so a Ref never dangles.
struct Anchor {
  Object* object = nullptr;
};
}  // namespace detail

/// Base of everything a weak Ref can point at (scene objects and components).
class Object {
 public:
  /// What the object is, for code that holds it as an Object: known without a cast.
  enum class Kind : uint8_t { Other, GameObject, Component };

  Object() : Object(Kind::Other) {}
  virtual ~Object() { anchor_->object = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }
  Kind kind() const { return kind_; }

 protected:
  explicit Object(Kind kind)
      : anchor_(std::make_shared<detail::Anchor>(detail::Anchor{this})), kind_(kind) {}

 private:
  std::shared_ptr<detail::Anchor> anchor_;
  Kind kind_;
};

/// A weak reference to an Object. Reads as absent once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : anchor_(p ? static_cast<const Object*>(p)->anchor() : nullptr) {}
  Ref(T& p) : Ref(&p) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    if (!anchor_ || !anchor_->object) return nullptr;
    return static_cast<T*>(anchor_->object);
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  // Without get(): a Ref to a type only declared here can still be tested.
  explicit operator bool() const { return anchor_ && anchor_->object; }

  /// The referenced object as another type, or an empty Ref when it is not one.
  template <class U>
  Ref<U> as() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  void reset() { anchor_.reset(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  std::shared_ptr<detail::Anchor> anchor_;
};

}  // namespace ink
