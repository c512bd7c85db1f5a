#pragma once

#include <string>
#include <vector>

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"

namespace ink {

/// Raises fading floating messages: each Show copies the tip template under the manager.
class FloatTipManager : public ComponentT<FloatTipManager> {
 public:
  static constexpr const char* kTypeName = "FloatTipManager";
  static void describe(Fields<FloatTipManager>& f);
  /// The manager created last.
  static Ref<FloatTipManager> inst;

  std::vector<Ref<GameObject>> tips;  // kept for the scene's sake; nothing reads it
  /// The tip template: an object carrying a FloatTip.
  Ref<GameObject> prefabTip;

  /// A new tip with msg for staySeconds, then a one-second fade; nothing without a manager.
  static void Show(const std::string& msg, float staySeconds);

 protected:
  void awake() override { inst = this; }
};

}  // namespace ink
