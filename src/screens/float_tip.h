#pragma once

#include <string>

#include "engine/core/component_t.h"
#include "engine/core/math.h"
#include "engine/timing/sequence.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace ink {

/// One floating message: a panel fitted around a label that sizes itself to its text, fully
/// opaque for its stay, then fading out over a second and removing itself.
class FloatTip : public ComponentT<FloatTip> {
 public:
  static constexpr const char* kTypeName = "FloatTip";
  static void describe(Fields<FloatTip>& f);

  Ref<CanvasGroup> canvasGroup;
  Ref<RectTransform> rectWin;
  Ref<Text> txtMsg;
  /// The label's size when last fitted, in canvas units.
  Vec2 txtMsgSize{0, 0};
  Ref<RectTransform> rectMsg;

  void Show(const std::string& msg, float staySeconds);

 private:
  void setPanelSize();
  Sequence coSetPanelSize();
  void floatOut();
};

}  // namespace ink
