#pragma once

#include <optional>
#include <string>

#include "engine/render/gl_handles.h"

namespace ink {

/// Compiles and links a vertex and fragment shader pair (GLSL 300 es); nullopt with error
/// carrying the driver's log and which stage failed.
std::optional<GlProgram> buildProgram(const char* name, const char* vertexSource,
                                      const char* fragmentSource, std::string& error);

/// Flat-lit opaque geometry: world positions, face normals and colours, one directional light.
struct LitProgram {
  GlProgram program;
  GLint viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1;
  static constexpr GLuint kPosition = 0, kNormal = 1, kColor = 2;
};

/// Textured, tinted, blended geometry: sprites, lines, particles and screen overlays.
struct SpriteProgram {
  GlProgram program;
  GLint viewProj = -1, texture = -1;
  static constexpr GLuint kPosition = 0, kUv = 1, kColor = 2;
};

std::optional<LitProgram> buildLitProgram(std::string& error);
std::optional<SpriteProgram> buildSpriteProgram(std::string& error);

}  // namespace ink
