/*
 * Reaches the engine through the owning object's scene and turns changes of the enabled flag into
 * lifecycle calls.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace ink {

Transform& Component::transform() const {
  return owner_->transform();
}

Engine& Component::engine() const {
  return owner_->scene()->engine();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy();
}

bool Component::dying() const {
  return destroying_ || (owner_ && owner_->isBeingDestroyed());
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Scene* s = owner_ ? owner_->scene() : nullptr;
  // Outside a live scene or an active hierarchy only the flag changes, and no hook runs.
  if (!s || !s->isLive() || !owner_->activeInHierarchy() || dying()) return;
  if (enabled) {
    if (!awoken_) Scene::wake(*this);
    // Asked again because waking may already have enabled the component or requested its removal.
    if (!enableCalled_ && !dying()) Scene::enable(*this);
  } else if (enableCalled_) {
    Scene::disable(*this);
  }
}

}  // namespace ink
