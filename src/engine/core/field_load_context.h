#pragma once

#include <string>
#include <string_view>

namespace ink {

class GameObject;

/// What a field reader may ask of the template being read.
class FieldLoadContext {
 public:
  virtual ~FieldLoadContext() = default;
  /// Object at a slash path from the template root ("" is the root), or nullptr.
  virtual GameObject* objectAt(std::string_view path) = 0;
  /// Root of another template by resource path, or nullptr with error set.
  virtual GameObject* templateRoot(std::string_view resourcePath, std::string& error) = 0;
  /// Layer number of a layer name, or -1.
  virtual int layerByName(std::string_view name) = 0;
};

}  // namespace ink
