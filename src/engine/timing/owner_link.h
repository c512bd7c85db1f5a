#pragma once

#include <optional>
#include <string_view>

#include "engine/core/object.h"

namespace ink {

class Engine;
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

/// The link of something made now: owned, or else of the active scene. Null, with a warning
/// naming `what`, when it would belong to the scene a load is tearing down (made there without
/// an owner, or owned by one of its objects): that scene's things have already been ended.
std::optional<OwnerLink> linkNow(Engine& engine, const Object* owner, std::string_view what);

}  // namespace ink
