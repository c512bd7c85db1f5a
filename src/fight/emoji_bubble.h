#pragma once

#include <string>
#include <vector>

#include "engine/core/component_t.h"
#include "engine/render/sprite_renderer.h"

namespace ink {

/// A speech bubble on the opponent's seat at the end of a fight, with a random face.
class EmojiBubble : public ComponentT<EmojiBubble> {
 public:
  static constexpr const char* kTypeName = "EmojiBubble";
  static void describe(Fields<EmojiBubble>& f);

  /// Sprite paths of the faces.
  std::vector<std::string> winEmojis;
  std::vector<std::string> loseEmojis;
  Ref<SpriteRenderer> emoji;

  void Win();
  void Lose();

 protected:
  void onEnable() override;
  void lateUpdate() override;

 private:
  void show(const std::vector<std::string>& faces);
};

}  // namespace ink
