#pragma once

#include <string>

#include "engine/render/gl.h"

namespace ink {

/// A current OpenGL ES 3.0 context and where finished frames go. The renderer draws every frame
/// into its own framebuffer of the logical screen size and hands it here to be shown.
class GlContext {
 public:
  virtual ~GlContext() = default;
  /// Shows a finished frame: a window scales it into its letterbox and swaps; offscreen
  /// contexts show nothing but flush. Either way the driver learns that the frame is over.
  virtual void present(GLuint framebuffer, int width, int height) = 0;
  /// "EGL surfaceless", "SDL window" and the like, with the GL renderer's name, for the log.
  virtual std::string description() const = 0;
};

}  // namespace ink
