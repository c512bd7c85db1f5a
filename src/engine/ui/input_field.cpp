/*
 * Filters assigned and typed text, keeps the display in step with it and tracks focus. Text passes
 * through accepted() and then assign(), which refreshes the display and can notify listeners when
 * the text differs. activate() asks the UI system for the selection, or calls selected() itself
 * when there is none. While focused, update() applies each frame's keys.
 */
#include "engine/ui/input_field.h"

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/utf8.h"

namespace ink {

// Characters of `text` the field would accept when appended to `after` (the text so far).
std::string InputField::accepted(std::string_view text, std::string_view after) const {
  // Starts from the existing text so that the limit and the minus rule see the whole: "-" is kept
  // after "" but dropped after "12". Only the new tail is returned.
  std::string out(after);
  size_t count = utf8::length(after);
  for (size_t pos = 0; pos < text.size();) {
    const char32_t cp = utf8::next(text, pos);
    // Counts code points, not bytes: with a limit of 3, "cde" after "ab" yields "c".
    if (characterLimit_ > 0 && count >= static_cast<size_t>(characterLimit_)) break;
    bool ok = cp >= 0x20 && cp != 0x7F && cp != utf8::kReplacement;
    if (contentType_ == InputContentType::IntegerNumber)
      ok = (cp >= '0' && cp <= '9') || (cp == '-' && out.empty());
    if (!ok) continue;
    utf8::append(out, cp);
    ++count;
  }
  return out.substr(after.size());
}

void InputField::assign(std::string text, bool notify) {
  if (text == text_) return;
  text_ = std::move(text);
  refresh();
  if (notify) onValueChanged_.value.invoke(text_);
}

void InputField::setText(std::string text) {
  assign(accepted(text), true);
}

void InputField::setTextWithoutNotify(std::string text) {
  assign(accepted(text), false);
}

void InputField::setContentType(InputContentType t) {
  contentType_ = t;
  // Filters the current text again under the new type; listeners hear of it only if something was
  // dropped.
  setText(text_);
}

void InputField::setCharacterLimit(int n) {
  characterLimit_ = std::max(0, n);
  setText(text_);
}

void InputField::setTextComponent(Text* t) {
  textComponent_ = t;
  refresh();
}

void InputField::setPlaceholder(GameObject* p) {
  placeholder_ = p;
  refresh();
}

void InputField::refresh() {
  if (Text* t = textComponent_.get()) t->setText(text_);
  if (GameObject* p = placeholder_.get()) p->setActive(text_.empty());
}

void InputField::awake() {
  // A template's text arrives unchecked.
  text_ = accepted(text_);
  refresh();
}

void InputField::activate() {
  if (!isInteractable() || focused_.value) return;
  if (Scene* s = gameObject().scene())
    if (UiSystem* ui = s->engine().findSystem<UiSystem>()) {
      ui->setSelected(this);
      return;
    }
  selected();
}

void InputField::deactivate() {
  if (!focused_.value) return;
  // Cleared before the listeners run, so one that calls deactivate() again does not fire onEndEdit
  // twice.
  focused_.value = false;
  onEndEdit_.value.invoke(text_);
}

void InputField::selected() {
  if (isInteractable()) focused_.value = true;
}

void InputField::deselected() {
  deactivate();
}

// Hidden mid-edit, the edit is dropped without onEndEdit: when a scene unloads, the listeners'
// owners may already be gone.
void InputField::onDisable() {
  Selectable::onDisable();
  focused_.value = false;
}

void InputField::update() {
  if (!focused_.value) return;
  if (!isInteractable()) {
    deactivate();
    return;
  }
  const Input& in = engine().input();
  std::string next = text_;
  // Backspace acts before the typed text, and both reach assign() as one change: "abc" with
  // Backspace and "d" in one frame becomes "abd" with a single notification.
  if (in.keyDown(Key::Backspace) && !next.empty()) next.erase(utf8::lastCodePointStart(next));
  next += accepted(in.typedText(), next);
  assign(std::move(next), true);
  // Handled last, so onEndEdit hears the characters typed in the same frame.
  if (in.keyDown(Key::Enter)) deactivate();
}

void InputField::describe(Fields<InputField>& f) {
  describeSelectable(f);
  f("text", &InputField::text_)("contentType", &InputField::contentType_)(
      "characterLimit", &InputField::characterLimit_)("textComponent", &InputField::textComponent_)(
      "placeholder", &InputField::placeholder_);
}

template class ComponentT<InputField, Selectable>;

}  // namespace ink
