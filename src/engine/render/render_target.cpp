/*
 * Finds the largest usable framebuffer size and builds offscreen framebuffers from a colour and a
 * depth renderbuffer. Both need a current GL context.
 */
#include "engine/render/render_target.h"

#include <algorithm>

namespace ink {

PixelSize maxRenderTargetSize() {
  GLint renderbuffer = 0, texture = 0, viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  const int side = std::min(renderbuffer, texture);
  // Viewport limits differ per axis: a side of 16384 with viewport limits of 32768 by 8192 gives
  // 16384 by 8192.
  return {std::min(side, viewport[0]), std::min(side, viewport[1])};
}

// Leaves framebuffer 0 bound, so a caller in the middle of drawing must bind its own again.
// Failure shows only in complete(); nothing is thrown here for it.
RenderTarget::RenderTarget(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  color_ = makeRenderbuffer();
  glBindRenderbuffer(GL_RENDERBUFFER, color_.get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
  depth_ = makeRenderbuffer();
  glBindRenderbuffer(GL_RENDERBUFFER, depth_.get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);

  framebuffer_ = makeFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_.get());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.get());
  complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace ink
