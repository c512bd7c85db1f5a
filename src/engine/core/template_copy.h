#pragma once

#include <memory>

namespace ink {

class GameObject;

/// A detached deep copy of an object tree. Described reference fields that point into the
/// source tree are redirected into the copy; others (templates, scene objects) stay.
std::unique_ptr<GameObject> copyObjectTree(const GameObject& source);

}  // namespace ink
