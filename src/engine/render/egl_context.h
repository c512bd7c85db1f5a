#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/render/gl_context.h"

namespace ink {

/// Keeps the GL driver libraries loaded now (Mesa's) loaded until the process ends. Mesa keeps
/// a few allocations for the life of the process; once its driver unloads with the last
/// display, LeakSanitizer can no longer name them to leave them out of its report. HeadlessGl
/// calls it itself; a window's owner calls it once the window's context exists.
void keepGlDriversLoaded();

/// An offscreen OpenGL ES 3.0 context through EGL, for headless runs and tests: needs no display
/// and no GPU (Mesa's software rasteriser will do). Current on the creating thread.
class HeadlessGl final : public GlContext {
 public:
  /// Tries Mesa's surfaceless platform first, then a pbuffer on the default display. nullptr
  /// with error saying what each attempt ran into.
  static std::unique_ptr<HeadlessGl> create(std::string& error);
  ~HeadlessGl() override;
  HeadlessGl(const HeadlessGl&) = delete;
  HeadlessGl& operator=(const HeadlessGl&) = delete;

  /// Frames handed to the driver that may still be drawing when present returns.
  static constexpr size_t kFramesInFlight = 2;

  /// Shows nothing, but ends the frame for the driver as a swap would, and as a swap of a
  /// double-buffered window waits for the frame kFramesInFlight back to be drawn.
  void present(GLuint framebuffer, int width, int height) override;
  std::string description() const override;

 private:
  struct State;
  explicit HeadlessGl(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace ink
