#pragma once

#include <functional>
#include <vector>

#include "engine/core/object.h"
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

/// Of the enabled canvases given, the root ones of the active scene, then of the persistent one,
/// each scene's in hierarchy order, stably sorted by sort order: the order they draw in.
std::vector<Canvas*> canvasesInDrawOrder(Engine& engine, const std::vector<Ref<Canvas>>& enabled);

}  // namespace ink
