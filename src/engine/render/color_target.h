#pragma once

#include "engine/core/math.h"

namespace ink {

/// A component whose one colour others may drive (an animation's colour track): the renderers
/// and the user interface's graphics. Found on an object with getComponent<ColorTarget>().
class ColorTarget {
 public:
  virtual Color color() const = 0;
  virtual void setColor(Color c) = 0;

 protected:
  ~ColorTarget() = default;
};

}  // namespace ink
