/*
 * Compiles the GLSL sources embedded here into linked programs and fetches their uniform
 * locations. A build compiles the vertex stage, then the fragment stage, then links; the first
 * failure reported ends it with an empty optional and the driver's log in the error text. A GL
 * context must be current on the calling thread, since each step is a direct GL call.
 */
#include "engine/render/shader_program.h"

#include <vector>

namespace ink {
namespace {

// The layout locations must match LitProgram's kPosition, kNormal and kColor. uLightDir is the way
// the light travels, hence the minus, and must have unit length because only the normal is
// normalised. A normal (0,1,0) under light (0,-1,0) gives lambert 1; from below it gives -1, held
// at 0, leaving just the ambient part.
constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 vColor;
void main() {
  // Normals are per face, so lighting per vertex is flat shading.
  float lambert = max(dot(normalize(aNormal), -uLightDir), 0.0);
  vColor = vec4(aColor.rgb * (uAmbient + uLightColor * lambert), aColor.a);
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Ambient plus light can exceed one: 0.4 + 0.8 on a white face gives 1.2, cut to 1.0 here. Output
// alpha is fixed at 1, so the vertex alpha has no effect.
constexpr const char* kLitFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(min(vColor.rgb, vec3(1.0)), 1.0); }
)";

// Location 1 holds texture coordinates here but the normal in the lit program, so the two vertex
// layouts are not interchangeable.
constexpr const char* kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// A white texel leaves the vertex colour as it is, so untextured shapes can share this program.
constexpr const char* kSpriteFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

std::string infoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // GL's length counts the terminator and is 0 without a log; one zeroed char at least keeps the
  // result a valid empty string.
  std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
  if (isProgram)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  return text.data();
}

std::optional<GlShader> compile(GLenum stage, const char* source, std::string& error) {
  GlShader shader(glCreateShader(stage));
  if (!shader) return error = "glCreateShader failed", std::nullopt;
  glShaderSource(shader.get(), 1, &source, nullptr);
  glCompileShader(shader.get());
  GLint ok = GL_FALSE;
  // glCompileShader returns nothing, so the outcome has to be queried.
  glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
  if (!ok) return error = infoLog(shader.get(), false), std::nullopt;
  return shader;
}

}  // namespace

std::optional<GlProgram> buildProgram(const char* name, const char* vertexSource,
                                      const char* fragmentSource, std::string& error) {
  std::string e;
  auto vs = compile(GL_VERTEX_SHADER, vertexSource, e);
  if (!vs) return error = std::string(name) + " vertex shader: " + e, std::nullopt;
  auto fs = compile(GL_FRAGMENT_SHADER, fragmentSource, e);
  if (!fs) return error = std::string(name) + " fragment shader: " + e, std::nullopt;
  GlProgram program(glCreateProgram());
  glAttachShader(program.get(), vs->get());
  glAttachShader(program.get(), fs->get());
  glLinkProgram(program.get());
  GLint ok = GL_FALSE;
  // Two stages that compile can still fail here, for instance when a fragment input has no
  // matching vertex output.
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (!ok)
    return error = std::string(name) + " program: " + infoLog(program.get(), true), std::nullopt;
  return program;
}

std::optional<LitProgram> buildLitProgram(std::string& error) {
  auto program = buildProgram("lit", kLitVertex, kLitFragment, error);
  if (!program) return std::nullopt;
  LitProgram p;
  p.program = std::move(*program);
  const GLuint id = p.program.get();
  // Locations exist only after linking. An unknown or unused name gives -1, which glUniform calls
  // silently ignore, so a misspelt name raises no error.
  p.viewProj = glGetUniformLocation(id, "uViewProj");
  p.lightDir = glGetUniformLocation(id, "uLightDir");
  p.lightColor = glGetUniformLocation(id, "uLightColor");
  p.ambient = glGetUniformLocation(id, "uAmbient");
  return p;
}

std::optional<SpriteProgram> buildSpriteProgram(std::string& error) {
  auto program = buildProgram("sprite", kSpriteVertex, kSpriteFragment, error);
  if (!program) return std::nullopt;
  SpriteProgram p;
  p.program = std::move(*program);
  p.viewProj = glGetUniformLocation(p.program.get(), "uViewProj");
  p.texture = glGetUniformLocation(p.program.get(), "uTexture");
  return p;
}

}  // namespace ink
