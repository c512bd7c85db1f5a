#pragma once

#include <string>
#include <vector>

#include "engine/core/fields.h"

namespace ink {

/// Fading floating messages.
class FloatTipManager : public ComponentT<FloatTipManager> {
 public:
  static constexpr const char* kTypeName = "FloatTipManager";
  static Ref<FloatTipManager> inst;

  struct Tip {
    std::string msg;
    float staySeconds;
  };
  /// Tips raised in this scene, oldest first.
  std::vector<Tip> shown;

  /// Raises a floating message on the live manager; nothing when there is none.
  static void Show(const std::string& msg, float staySeconds);

 protected:
  void awake() override { inst = this; }
};

}  // namespace ink
