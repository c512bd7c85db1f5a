#pragma once

#include <string>

#include "engine/core/fields.h"
#include "engine/ui/text.h"

namespace ink {

/// A caption that belongs to a place in the world (the opponent's name over its preview).
/// It holds the text; `mirror`, when set, is a user-interface label that shows it.
class WorldLabel : public ComponentT<WorldLabel> {
 public:
  static constexpr const char* kTypeName = "WorldLabel";
  static void describe(Fields<WorldLabel>& f) {
    f("text", &WorldLabel::text_)("mirror", &WorldLabel::mirror);
  }

  Ref<Text> mirror;

  const std::string& text() const { return text_; }
  void setText(std::string text) {
    text_ = std::move(text);
    if (mirror) mirror->setText(text_);
  }

 protected:
  // The caption goes with the place it belongs to.
  void onDestroy() override {
    if (mirror) mirror->gameObject().setActive(false);
  }

 private:
  std::string text_;
};

}  // namespace ink
