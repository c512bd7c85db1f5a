/*
 * Reads and writes an object's caption through its Text component, so callers need not look it up
 * or handle its absence themselves.
 */
#include "screens/labels.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"

namespace ink {

bool SetLabelText(GameObject& object, const std::string& text) {
  Text* label = object.getComponent<Text>();
  if (!label) return false;
  label->setText(text);
  return true;
}

std::string GetLabelText(const GameObject& object) {
  const Text* label = object.getComponent<Text>();
  return label ? label->text() : std::string();
}

}  // namespace ink
