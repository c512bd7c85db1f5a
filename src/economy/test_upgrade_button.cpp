#include "economy/test_upgrade_button.h"

#include <charconv>

#include "economy/upgrade_manager.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/ui/input_field.h"
#include "game/game_hub.h"
#include "game/test_switches.h"

namespace ink {

int TESTUpgradeButton::readNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end ? value : 0;
}

void TESTUpgradeButton::awake() {
  // A tester's tool: on a player's build it neither shows nor listens.
  if (!GameTest::isEnabled) {
    gameObject().setActive(false);
    return;
  }
  inputField = gameObject().getComponent<InputField>();
  if (!inputField) return;
  Ref<TESTUpgradeButton> self(this);
  inputField->onValueChanged().add([self](const std::string& text) {
    if (self) self->changed(text);
  });
}

void TESTUpgradeButton::changed(const std::string& text) {
  const int level = readNumber(text);
  GameHub* gc = GameHub::current.get();
  // Only levels the price tables know: 0 (also what any other text reads as) would cost nothing.
  if (level < 1 || level > UpgradeManager::kMaxLevel || !gc || !gc->upgradeManager) return;
  gc->upgradeManager->lvlHealth = level;
  gc->Save(nullptr);
}

template class ComponentT<TESTUpgradeButton>;

}  // namespace ink
