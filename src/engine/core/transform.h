#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace ink {

class GameObject;

/// Placement of a scene object: local position, rotation and scale relative to the parent.
/// Children are owned by their parent's transform.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  /// World scale as the product of the scales up the chain (signs kept).
  Vec3 lossyScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
  /// Sets world position and rotation together (one matrix inversion).
  void setPositionAndRotation(const Vec3& p, const Quat& q);

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;

  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }

  /// Rotates by Euler angles in degrees about the object's own axes.
  void rotateLocal(const Vec3& degrees) {
    setLocalRotation(localRotation_ * quatFromEuler(degrees));
  }

  Transform* parent() const { return parent_; }
  Transform* root();
  /// Moves this object under a new parent (nullptr: a root of its scene). With worldPositionStays
  /// the world placement is kept; otherwise the local values are.
  void setParent(Transform* parent, bool worldPositionStays = true);
  bool isChildOf(const Transform& ancestor) const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& child(int i) const;
  /// Descendant by a slash-separated path of names ("outline/checkmark"), or nullptr.
  Transform* find(std::string_view path) const;
  int siblingIndex() const;

  /// Rises whenever this placement or any ancestor's changes (reparenting included); for caches
  /// such as physics sync. Never repeats and grows by one per change.
  uint64_t stamp() const;
  /// Like stamp(), over the chain from this object up to but not including ancestor: rises
  /// whenever the placement relative to ancestor changes, not when ancestor itself moves.
  uint64_t stampBelow(const Transform& ancestor) const;

 private:
  friend class GameObject;
  friend class Scene;
  friend class TemplateCopier;
  friend class TemplateTreeAccess;
  void touch();
  /// Hangs a detached tree under this transform, keeping the stamps of both trees valid.
  void attachChild(std::unique_ptr<GameObject> child);

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;

  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_ = kQuatIdentity;
  Vec3 localScale_{1, 1, 1};

  // Stamps: every change takes the next value of its tree's clock, kept on the tree's root (the
  // highest stamp handed out in the tree), so stamps never repeat and cannot wrap.
  uint64_t stamp_ = 1;
  uint64_t clock_ = 1;  // meaningful on roots only
  mutable uint64_t cachedStamp_ = 0;
  mutable Mat4 cachedWorld_{1.0f};
};

}  // namespace ink
