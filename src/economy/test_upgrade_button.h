#pragma once

#include <string>

#include "engine/core/component_t.h"
#include "engine/ui/input_field.h"

namespace ink {

/// A tester's field on the drawing screen: a whole number typed into it becomes the health
/// level, saved at once. Only on test channels (GameTest::isEnabled); levels outside 1 to
/// UpgradeManager::kMaxLevel leave the level as it is.
class TESTUpgradeButton : public ComponentT<TESTUpgradeButton> {
 public:
  static constexpr const char* kTypeName = "TESTUpgradeButton";

  Ref<InputField> inputField;

  /// Text that is not a whole number reads as 0.
  static int readNumber(const std::string& text);

 protected:
  void awake() override;

 private:
  void changed(const std::string& text);
};

}  // namespace ink
