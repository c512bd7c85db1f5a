#pragma once

#include "engine/render/gl_handles.h"

namespace ink {

/// Width and height in pixels.
struct PixelSize {
  int width = 0;
  int height = 0;
};

/// Largest framebuffer the current context can make and draw on whole: the least of its
/// renderbuffer, texture and viewport limits.
PixelSize maxRenderTargetSize();

/// An offscreen framebuffer: RGBA8 colour and a 24-bit depth buffer.
class RenderTarget {
 public:
  RenderTarget() = default;
  /// Sizes below one pixel are taken as one.
  RenderTarget(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  GLuint framebuffer() const { return framebuffer_.get(); }
  /// Whether GL accepted the attachments.
  bool complete() const { return complete_; }

 private:
  int width_ = 0, height_ = 0;
  GlRenderbuffer color_, depth_;
  GlFramebuffer framebuffer_;
  bool complete_ = false;
};

}  // namespace ink
