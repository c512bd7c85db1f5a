#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/json_value.h"

namespace ink {

class ComponentRegistry;
class GameObject;
class LayerTable;

/// Builds an object tree from its data form:
///   {"name": "Cart", "active": true, "layer": "EnemyLayer" or 9, "tag": "Player",
///    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
///    "components": [{"type": "Cart", "thrust": 15, "seat": "Seat"}, ...],
///    "children": [ ...objects... ]}
/// Every member but "name" may be left out. Reference fields name objects by their path from
/// the root, or {"template": "Prefabs/X"}. On bad input returns nullptr and error names the
/// object path and the member at fault.
/// Deepest tree a template may hold, the root being level 1: building, copying and destroying a
/// tree recurse through it.
constexpr int kMaxTemplateDepth = 64;

struct TemplateLoadEnv {
  const ComponentRegistry& types;
  const LayerTable& layers;
  /// Resolves {"template": path} references.
  std::function<GameObject*(std::string_view path, std::string& error)> templateRoot;
};

std::unique_ptr<GameObject> buildObjectTree(json::In data, const TemplateLoadEnv& env,
                                            std::string& error);

}  // namespace ink
