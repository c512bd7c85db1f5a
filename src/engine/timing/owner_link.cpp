#include "engine/timing/owner_link.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace ink {

OwnerLink::OwnerLink(const Object* owner, const Scene* activeScene)
    : owner_(owner), scene_(owner ? nullptr : activeScene), owned_(owner != nullptr) {}

const GameObject* OwnerLink::object() const {
  const Object* o = owner_.get();
  if (!o) return nullptr;
  switch (o->kind()) {
    case Object::Kind::GameObject:
      return static_cast<const GameObject*>(o);
    case Object::Kind::Component:
      return &static_cast<const Component*>(o)->gameObject();
    case Object::Kind::Other:
      break;
  }
  return nullptr;
}

bool OwnerLink::lost() const {
  if (!owned_) return false;
  const Object* o = owner_.get();
  if (!o) return true;
  // Destruction is deferred to the end of the frame; nothing of a dying owner runs meanwhile.
  if (o->kind() == Object::Kind::Component && static_cast<const Component*>(o)->isBeingDestroyed())
    return true;
  const GameObject* go = object();
  return go && go->isBeingDestroyed();
}

bool OwnerLink::belongsTo(const Scene& scene) const {
  if (!owned_) return scene_ == &scene;
  const GameObject* go = object();
  if (!go) return owner_.get() == nullptr;
  return go->scene() == &scene;
}

std::optional<OwnerLink> linkNow(Engine& engine, const Object* owner, std::string_view what) {
  const Scene* dying = engine.unloadingScene();
  // While a scene is torn down there is no active scene; its teardown still counts as its own.
  const Scene* current = dying ? dying : engine.hasActiveScene() ? &engine.activeScene() : nullptr;
  OwnerLink link(owner, current);
  if (dying && link.belongsTo(*dying)) {
    engine.log().warning(std::string(what) + " not started: its scene is being unloaded");
    return std::nullopt;
  }
  return link;
}

}  // namespace ink
