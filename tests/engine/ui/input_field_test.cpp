/*
 * Drives a number field through clicks, typed text and key taps, and checks what it keeps, shows
 * and reports. The constructor wires the field to its text, its placeholder and two listeners that
 * record value changes and finished edits. The helpers push input and then run one frame, after
 * which the field's state can be read. Typing counts only while the field has focus, so tests that
 * type into it click it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace ink {
namespace {

constexpr Vec2 kOnField{540, 960};
constexpr Vec2 kElsewhere{540, 200};

class InputFieldTest : public test::UiTest {
 protected:
  InputFieldTest() {
    GameObject& go = box("field", RectLayout::at({.5f, .5f}, {400, 80}));
    field = &go.addComponent<InputField>();
    shown = &addUiObject(*scene, "text", go, RectLayout::stretch()).addComponent<Text>();
    placeholder = &addUiObject(*scene, "placeholder", go, RectLayout::stretch());
    field->setTextComponent(shown);
    field->setPlaceholder(placeholder);
    field->setContentType(InputContentType::IntegerNumber);
    field->onValueChanged().add([this](const std::string& s) { changes.push_back(s); });
    field->onEndEdit().add([this](const std::string& s) { ends.push_back(s); });
  }
  // The whole string goes in as one push, so "4a2" reports a single change to "42", not one for
  // each digit.
  void type(std::string s) {
    input().pushText(std::move(s));
    t.frames(1);
  }
  // Down and up go in before the same frame, which makes one tap and leaves no key held for later
  // frames.
  void key(Key k) {
    input().pushKey(k, true);
    input().pushKey(k, false);
    t.frames(1);
  }

  InputField* field = nullptr;
  Text* shown = nullptr;
  GameObject* placeholder = nullptr;
  std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TakesDigitsOnceFocusedByAClick) {
  type("12");
  EXPECT_EQ(field->text(), "") << "not focused yet";

  click(kOnField);
  ASSERT_TRUE(field->isFocused());
  type("4a2");
  type("-7");
  EXPECT_EQ(field->text(), "427") << "letters and a minus sign after digits are refused";
  EXPECT_EQ(shown->text(), "427");
  EXPECT_FALSE(placeholder->activeSelf());
  EXPECT_EQ(changes, (std::vector<std::string>{"42", "427"}));

  key(Key::Backspace);
  EXPECT_EQ(field->text(), "42");
  key(Key::Enter);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"42"}));
  type("9");
  EXPECT_EQ(field->text(), "42");
}

TEST_F(InputFieldTest, EditEndsOnAPressElsewhere) {
  click(kOnField);
  type("-5");
  EXPECT_EQ(field->text(), "-5") << "a leading minus is a number";
  click(kElsewhere);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"-5"}));
  // Two taps would empty "-5" if the field still listened.
  key(Key::Backspace);
  key(Key::Backspace);
  EXPECT_EQ(field->text(), "-5");

  // Hidden mid-edit: the focus goes, silently (listeners may be gone on a scene unload).
  click(kOnField);
  field->gameObject().setActive(false);
  field->gameObject().setActive(true);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(InputFieldTest, BackspaceOnEmptyAndTheLimit) {
  field->setCharacterLimit(3);
  click(kOnField);
  key(Key::Backspace);
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(placeholder->activeSelf());
  // Text over the limit is cut to what fits, not refused as a whole.
  type("12345");
  EXPECT_EQ(field->text(), "123");
}

TEST_F(InputFieldTest, CodeSetTextIsFilteredToo) {
  field->setText("x7 y8");
  EXPECT_EQ(field->text(), "78");
  // The number filter would drop the two characters set next. Each takes three bytes in UTF-8, so
  // one backspace has to remove three bytes to leave the first character whole.
  field->setContentType(InputContentType::Standard);
  field->setText("金币");
  click(kOnField);
  key(Key::Backspace);
  EXPECT_EQ(field->text(), "金") << "backspace takes a whole character, not a byte";
}

TEST_F(InputFieldTest, NotInteractableIgnoresClicks) {
  field->setInteractable(false);
  click(kOnField);
  EXPECT_FALSE(field->isFocused());
  type("1");
  EXPECT_EQ(field->text(), "");
}

}  // namespace
}  // namespace ink
