/*
 * Adds tips to the live manager's list and drops them without one.
 */
#include "ui/float_tip_manager.h"

namespace ink {

Ref<FloatTipManager> FloatTipManager::inst;

void FloatTipManager::Show(const std::string& msg, float staySeconds) {
  if (FloatTipManager* m = inst.get()) m->shown.push_back({msg, staySeconds});
}

}  // namespace ink
