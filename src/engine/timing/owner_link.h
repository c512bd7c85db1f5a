#pragma once

#include "engine/core/object.h"

namespace ink {

class GameObject;
class Scene;

/// What a scheduled call, sequence or tween belongs to: an owner object (a component or a game
/// object) held weakly, or, without one, the scene that was active when it was made.
class OwnerLink {
 public:
  OwnerLink() = default;
  /// `activeScene` is only used when `owner` is null. It is compared, never dereferenced: links
  /// of a scene are ended before that scene goes.
  OwnerLink(const Object* owner, const Scene* activeScene);

  bool owned() const { return owned_; }
  const Object* owner() const { return owner_.get(); }
  /// The owner's game object (the object itself or the component's), or null.
  const GameObject* object() const;
  /// Had an owner that is gone or has been asked to be destroyed.
  bool lost() const;
  /// Ends with the scene: the owner lives in it (or is gone), or there is no owner and the
  /// scene was active when the link was made.
  bool belongsTo(const Scene& scene) const;

 private:
  Ref<const Object> owner_;
  const Scene* scene_ = nullptr;
  bool owned_ = false;
};

}  // namespace ink
