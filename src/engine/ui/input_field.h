#pragma once

#include <string>
#include <string_view>

#include "engine/core/component_t.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace ink {

/// What an input field accepts.
enum class InputContentType {
  Standard,       ///< Any text.
  IntegerNumber,  ///< Digits, with an optional leading minus sign.
};

/// A text box: a click focuses it, then typed text is appended (what the content type
/// accepts, up to the character limit), Backspace removes the last character, and Enter or a
/// press anywhere else ends the edit (onEndEdit hears the text); hiding the field drops the
/// edit without a word. The text shows in a Text component; the placeholder object is shown
/// only while the text is empty.
class InputField final : public ComponentT<InputField, Selectable> {
 public:
  static constexpr const char* kTypeName = "InputField";
  static void describe(Fields<InputField>& f);

  const std::string& text() const { return text_; }
  /// Keeps only what the content type accepts, up to the limit; listeners hear of a change.
  void setText(std::string text);
  void setTextWithoutNotify(std::string text);
  InputContentType contentType() const { return contentType_; }
  void setContentType(InputContentType t);
  /// Most characters kept; 0 for no limit.
  int characterLimit() const { return characterLimit_; }
  void setCharacterLimit(int n);
  Text* textComponent() const { return textComponent_.get(); }
  void setTextComponent(Text* t);
  GameObject* placeholder() const { return placeholder_.get(); }
  void setPlaceholder(GameObject* p);

  bool isFocused() const { return focused_.value; }
  /// Focuses the field as a click on it would (nothing when not interactable).
  void activate();
  /// Ends the edit: onEndEdit hears the text.
  void deactivate();

  /// Listeners belong to the live field: copies from templates start without any.
  UiEvent<const std::string&>& onValueChanged() { return onValueChanged_.value; }
  UiEvent<const std::string&>& onEndEdit() { return onEndEdit_.value; }

 protected:
  void awake() override;
  void update() override;
  void onDisable() override;
  void selected() override;
  void deselected() override;

 private:
  std::string accepted(std::string_view text, std::string_view after = {}) const;
  void assign(std::string text, bool notify);
  void refresh();

  std::string text_;
  InputContentType contentType_ = InputContentType::Standard;
  int characterLimit_ = 0;
  Ref<Text> textComponent_;
  Ref<GameObject> placeholder_;
  NotCopied<bool> focused_;
  NotCopied<UiEvent<const std::string&>> onValueChanged_;
  NotCopied<UiEvent<const std::string&>> onEndEdit_;
};

}  // namespace ink
