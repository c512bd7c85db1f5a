#pragma once

#include <functional>
#include <vector>

#include "engine/ui/rect_placement.h"

namespace ink {

class Canvas;
class Engine;
class GameObject;

/// What a walk over a canvas knows about one object.
struct UiNode {
  GameObject* object = nullptr;
  /// The object's rectangle, or its nearest laid-out ancestor's when it has no RectTransform.
  RectPlacement placement;
  /// Canvas groups from the root down to this object, this one included.
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

/// Visits the active objects of a canvas tree depth first, in drawing order (a parent before
/// its children, siblings in order).
void walkCanvas(Canvas& canvas, const std::function<void(const UiNode&)>& visit);

/// The root canvases of the active scene, then the persistent one, that are active and
/// enabled, stably sorted by sort order: the order they draw in.
std::vector<Canvas*> canvasesInDrawOrder(Engine& engine);

}  // namespace ink
