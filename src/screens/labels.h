#pragma once

#include <string>

namespace ink {

class GameObject;

/// Sets the text of the label (rich or plain) on an object; false when it carries none.
bool SetLabelText(GameObject& object, const std::string& text);
/// The text of the label on an object, empty when it carries none.
std::string GetLabelText(const GameObject& object);

}  // namespace ink
