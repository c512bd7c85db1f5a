#pragma once

#include <string>

#include "engine/render/gl.h"
#include "engine/render/render_target.h"

namespace ink {

/// A current OpenGL ES 3.0 context and where finished frames go. The renderer draws every frame
/// into its own framebuffer of the size frameSize gives and hands it here to be shown.
class GlContext {
 public:
  virtual ~GlContext() = default;
  /// The size in pixels to draw frames at for a logical screen of that size: as many pixels as
  /// the frame covers where it is shown. Offscreen, the logical size itself.
  virtual PixelSize frameSize(int logicalWidth, int logicalHeight) const {
    return {logicalWidth, logicalHeight};
  }
  /// Shows a finished frame: a window scales it into its letterbox and swaps; offscreen
  /// contexts show nothing but flush. Either way the driver learns that the frame is over.
  virtual void present(GLuint framebuffer, int width, int height) = 0;
  /// "EGL surfaceless", "SDL window" and the like, with the GL renderer's name, for the log.
  virtual std::string description() const = 0;
};

}  // namespace ink
