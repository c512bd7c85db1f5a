/*
 * Turns a static call into a new tip object under the current manager, then hands the message to
 * its FloatTip, which handles its own removal.
 */
#include "screens/float_tip_manager.h"

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "screens/float_tip.h"

namespace ink {

Ref<FloatTipManager> FloatTipManager::inst;

void FloatTipManager::Show(const std::string& msg, float staySeconds) {
  FloatTipManager* m = inst.get();
  if (!m || !m->prefabTip) return;
  Scene& scene = *m->gameObject().scene();
  GameObject& tip = scene.instantiate(*m->prefabTip, &m->transform());
  // Activates the copy, so the template itself may stay inactive in the scene.
  tip.setActive(true);
  if (FloatTip* t = tip.getComponent<FloatTip>()) t->Show(msg, staySeconds);
}

void FloatTipManager::describe(Fields<FloatTipManager>& f) {
  f("prefabTip", &FloatTipManager::prefabTip);
}

template class ComponentT<FloatTipManager>;

}  // namespace ink
