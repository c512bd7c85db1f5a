/*
 * Gives each kind of GL object its own move-only owner type: the deleting function is a template
 * argument, so a buffer handle cannot be passed where a texture handle is expected. The make
 * functions ask GL for one name and wrap it at once. Moving hands the name on and leaves 0 behind,
 * and 0 means nothing is owned. Programs and shaders have no make function here, so their names go
 * in through the explicit constructor.
 */
#pragma once

#include <utility>

#include "engine/render/gl.h"

namespace ink {

/// Owns one GL object name and deletes it with Delete; move-only. Needs the context that made
/// it to be current when it goes.
template <void (*Delete)(GLuint)>
class GlName {
 public:
  GlName() = default;
  explicit GlName(GLuint name) : name_(name) {}
  ~GlName() { reset(); }
  GlName(GlName&& o) noexcept : name_(std::exchange(o.name_, 0)) {}
  GlName& operator=(GlName&& o) noexcept {
    // Without this check a self-move would delete the very name it is meant to keep.
    if (this != &o) {
      reset();
      name_ = std::exchange(o.name_, 0);
    }
    return *this;
  }
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;

  GLuint get() const { return name_; }
  explicit operator bool() const { return name_ != 0; }
  void reset() {
    if (name_) Delete(name_);
    name_ = 0;
  }

 private:
  GLuint name_ = 0;
};

namespace gl_delete {
// GL deletes these objects by count and array; the wrapper reduces that to the one-name signature
// GlName's Delete parameter takes.
inline void buffer(GLuint n) {
  glDeleteBuffers(1, &n);
}
inline void texture(GLuint n) {
  glDeleteTextures(1, &n);
}
inline void framebuffer(GLuint n) {
  glDeleteFramebuffers(1, &n);
}
inline void renderbuffer(GLuint n) {
  glDeleteRenderbuffers(1, &n);
}
inline void vertexArray(GLuint n) {
  glDeleteVertexArrays(1, &n);
}
inline void program(GLuint n) {
  glDeleteProgram(n);
}
inline void shader(GLuint n) {
  glDeleteShader(n);
}
}  // namespace gl_delete

using GlBuffer = GlName<gl_delete::buffer>;
using GlTexture = GlName<gl_delete::texture>;
using GlFramebuffer = GlName<gl_delete::framebuffer>;
using GlRenderbuffer = GlName<gl_delete::renderbuffer>;
using GlVertexArray = GlName<gl_delete::vertexArray>;
using GlProgram = GlName<gl_delete::program>;
using GlShader = GlName<gl_delete::shader>;

// One fresh name from a glGen* function, owned by its handle type.
template <class Handle, void (*Gen)(GLsizei, GLuint*)>
Handle generateName() {
  // Starting from 0 means that a call which writes no name yields an empty handle, not a garbage
  // one.
  GLuint n = 0;
  Gen(1, &n);
  return Handle(n);
}
inline GlBuffer makeBuffer() {
  return generateName<GlBuffer, glGenBuffers>();
}
inline GlTexture makeTexture() {
  return generateName<GlTexture, glGenTextures>();
}
inline GlFramebuffer makeFramebuffer() {
  return generateName<GlFramebuffer, glGenFramebuffers>();
}
inline GlRenderbuffer makeRenderbuffer() {
  return generateName<GlRenderbuffer, glGenRenderbuffers>();
}
inline GlVertexArray makeVertexArray() {
  return generateName<GlVertexArray, glGenVertexArrays>();
}

}  // namespace ink
