#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_batch.h"
#include "engine/render/render_target.h"
#include "engine/render/shader_program.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_cache.h"

namespace ink {
namespace {

// Everything drawable found in the scenes this frame, in scene order.
struct Drawables {
  std::vector<Camera*> cameras;
  std::vector<MeshRenderer*> meshes;
  std::vector<SpriteRenderer*> sprites;
  std::vector<LineRenderer*> lines;
  std::vector<ParticleSystem*> particles;
  Light* light = nullptr;

  void clear() {
    cameras.clear();
    meshes.clear();
    sprites.clear();
    lines.clear();
    particles.clear();
    light = nullptr;
  }

  void collect(const Scene& scene) {
    for (const auto& root : scene.roots()) {
      root->visit(false, [&](const GameObject& o) {
        for (const auto& c : o.components()) {
          if (!c->enabled() || c->isBeingDestroyed()) continue;
          Component* p = c.get();
          if (auto* m = dynamic_cast<MeshRenderer*>(p))
            meshes.push_back(m);
          else if (auto* s = dynamic_cast<SpriteRenderer*>(p))
            sprites.push_back(s);
          else if (auto* l = dynamic_cast<LineRenderer*>(p))
            lines.push_back(l);
          else if (auto* ps = dynamic_cast<ParticleSystem*>(p))
            particles.push_back(ps);
          else if (auto* cam = dynamic_cast<Camera*>(p))
            cameras.push_back(cam);
          else if (auto* li = dynamic_cast<Light*>(p); li && !light)
            light = li;
        }
        return true;
      });
    }
  }
};

bool visibleTo(const Camera& camera, const Component& c) {
  return (camera.cullingMask() >> c.gameObject().layer()) & 1u;
}

// A soft round dot for particles.
ImagePtr makeDot() {
  constexpr int kSize = 32;
  auto img = std::make_shared<Image>();
  img->width = img->height = kSize;
  img->rgba.resize(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp((1 - d) * 3, 0.0f, 1.0f);
      uint8_t* px = &img->rgba[static_cast<size_t>(y * kSize + x) * 4];
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<uint8_t>(a * 255 + 0.5f);
    }
  }
  return img;
}

void setAttribute(GLuint index, GLint size, GLsizei stride, size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offset));
}

// A camera's part of the target, in GL's pixels (origin bottom left).
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

Viewport viewportOf(const Camera& camera, int width, int height) {
  const Vec4 r = camera.rect();
  auto edge = [](float f, int size) {
    return std::clamp(static_cast<int>(std::lround(f * static_cast<float>(size))), 0, size);
  };
  const int x0 = edge(r.x, width), x1 = edge(r.x + r.z, width);
  const int y0 = edge(r.y, height), y1 = edge(r.y + r.w, height);
  return {x0, y0, x1 - x0, y1 - y0};
}

void setViewport(const Viewport& v, int targetWidth, int targetHeight) {
  glViewport(v.x, v.y, v.width, v.height);
  // Clears ignore the viewport: a camera on part of the target clears only its part.
  if (v == Viewport{0, 0, targetWidth, targetHeight}) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, v.y, v.width, v.height);
  }
}

// What the lit program shades with.
struct Shading {
  Vec3 direction{0, 0, 1};
  Vec3 light{0, 0, 0};  ///< colour times intensity
  Vec3 ambient{1, 1, 1};
  friend bool operator==(const Shading&, const Shading&) = default;
};

// Without a light, colours show as they are.
Shading shadingOf(const Light* l) {
  if (!l) return {};
  const Color c = l->color(), a = l->ambient();
  return {l->direction(), Vec3(c.r, c.g, c.b) * l->intensity(), Vec3(a.r, a.g, a.b)};
}

// A quad mesh that fills the whole view at one depth (a sky behind everything): one of its
// vertices (flat shading gives every pixel that vertex's colour) and its depth in the depth
// buffer's range.
struct Backdrop {
  LitVertex vertex;
  float depth = 1;
};

std::optional<Backdrop> asBackdrop(const MeshRenderer& m, const Mat4& viewProj) {
  if (m.mesh() != MeshKind::Quad) return std::nullopt;
  const Mat4& model = m.transform().localToWorldMatrix();
  const Mat4 toClip = viewProj * model;
  Vec2 ndc[4];
  float z[4];
  const Vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  for (int i = 0; i < 4; ++i) {
    const Vec4 c = toClip * Vec4(corners[i], 0, 1);
    if (!(c.w > 0)) return std::nullopt;
    ndc[i] = Vec2(c) / c.w;
    z[i] = c.z / c.w;
    // Wholly between the clip planes, at one depth.
    if (!(z[i] > -1 && z[i] < 1) || std::abs(z[i] - z[0]) > 1e-6f) return std::nullopt;
  }
  // Every corner of the view on the inner side of every edge: the quad covers every pixel.
  auto cross = [](Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; };
  const float winding = cross(ndc[1] - ndc[0], ndc[2] - ndc[0]) > 0 ? 1.0f : -1.0f;
  for (int i = 0; i < 4; ++i) {
    const Vec2 a = ndc[i], edge = ndc[(i + 1) % 4] - a;
    for (const Vec2 v : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
      if (cross(edge, v - a) * winding < 0) return std::nullopt;
  }
  // The vertex the lit program would shade, as the frame's own batch makes it.
  std::vector<LitVertex> vertex;
  appendMesh(vertex, builtinMesh(MeshKind::Quad), model, m.color());
  return Backdrop{vertex.front(), z[0] * 0.5f + 0.5f};
}

}  // namespace

struct Renderer::Gpu {
  LitProgram lit;
  SpriteProgram sprite;
  GlVertexArray litVao, spriteVao;
  GlBuffer litVbo, spriteVbo;
  RenderTarget target;
  // Where cameras allowing dynamic resolution draw when the scale is below 1.
  RenderTarget scaled;
  TextureCache textures;
  ImagePtr dot = makeDot();
  RenderStats stats;
  bool glErrorLogged = false;
  // The logical screen of the last frame, the size its picture is captured at.
  int logicalWidth = 0, logicalHeight = 0;
  // Set when a scaled camera's picture was copied over the target: its depth then belongs to
  // nothing on screen, and a later camera that keeps depth starts from a cleared one.
  bool depthStale = false;

  // Scratch kept between frames to spare allocations.
  Drawables drawables;
  std::vector<LitVertex> litVertices;
  std::vector<SpriteVertex> blendedUnsorted, blendedSorted;
  std::vector<BlendedItem> items;
  std::vector<BlendedRun> runs;
  DrawList2D overlay;

  /// Draws the camera on its part of the bound framebuffer of that size.
  void drawCamera(const Camera& camera, int width, int height);
  /// Draws the camera at `scale` of the target's size and stretches its picture over its part
  /// of the target: the one full-size pass it costs.
  void drawCameraScaled(const Camera& camera, float scale);
  void drawOpaque(const Camera& camera, const Mat4& viewProj);
  void setShading(const Shading& shade, const Mat4& viewProj);
  /// The colour the lit program gives a vertex, to the bit: drawn as one pixel and read back,
  /// which waits for the frame so far, so kept while the vertex and the light stay the same.
  Color shadedColor(const LitVertex& v, const Shading& shade);

  RenderTarget probe;
  struct ProbeKey {
    Vec3 normal;
    Color color;
    Shading shade;
    friend bool operator==(const ProbeKey&, const ProbeKey&) = default;
  };
  std::optional<ProbeKey> probeKey;
  Color probeColor;
  void drawBlended(const Camera& camera, const Mat4& view, const Mat4& viewProj);
  void drawSprites(const Mat4& viewProj, const std::vector<SpriteVertex>& vertices,
                   const std::vector<BlendedRun>& runs);
  void drawOverlays(int width, int height);
};

Renderer::Renderer(Engine& engine, GlContext& context)
    : engine_(engine), context_(context), gpu_(std::make_unique<Gpu>()) {
  std::string error;
  auto lit = buildLitProgram(error);
  auto sprite = lit ? buildSpriteProgram(error) : std::nullopt;
  if (!lit || !sprite) throw std::runtime_error("renderer: " + error);
  gpu_->lit = std::move(*lit);
  gpu_->sprite = std::move(*sprite);

  gpu_->litVao = makeVertexArray();
  gpu_->litVbo = makeBuffer();
  glBindVertexArray(gpu_->litVao.get());
  glBindBuffer(GL_ARRAY_BUFFER, gpu_->litVbo.get());
  constexpr GLsizei kLit = sizeof(LitVertex);
  setAttribute(LitProgram::kPosition, 3, kLit, offsetof(LitVertex, position));
  setAttribute(LitProgram::kNormal, 3, kLit, offsetof(LitVertex, normal));
  setAttribute(LitProgram::kColor, 4, kLit, offsetof(LitVertex, color));

  gpu_->spriteVao = makeVertexArray();
  gpu_->spriteVbo = makeBuffer();
  glBindVertexArray(gpu_->spriteVao.get());
  glBindBuffer(GL_ARRAY_BUFFER, gpu_->spriteVbo.get());
  constexpr GLsizei kSprite = sizeof(SpriteVertex);
  setAttribute(SpriteProgram::kPosition, 3, kSprite, offsetof(SpriteVertex, position));
  setAttribute(SpriteProgram::kUv, 2, kSprite, offsetof(SpriteVertex, uv));
  setAttribute(SpriteProgram::kColor, 4, kSprite, offsetof(SpriteVertex, color));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  engine_.log().info("renderer: " + context_.description());
}

Renderer::~Renderer() = default;

void Renderer::addOverlay(Overlay2D& overlay) {
  overlays_.push_back(&overlay);
}

void Renderer::removeOverlay(Overlay2D& overlay) {
  std::erase(overlays_, &overlay);
}

void Renderer::setDynamicResolutionScale(float s) {
  dynamicScale_ = std::clamp(s, 0.05f, 1.0f);
}

int Renderer::width() const {
  return gpu_->target.width();
}
int Renderer::height() const {
  return gpu_->target.height();
}
const RenderStats& Renderer::stats() const {
  return gpu_->stats;
}

void Renderer::render() {
  Gpu& g = *gpu_;
  g.logicalWidth = engine_.screenWidth();
  g.logicalHeight = engine_.screenHeight();
  const PixelSize size = context_.frameSize(g.logicalWidth, g.logicalHeight);
  const int w = std::max(size.width, 1), h = std::max(size.height, 1);
  if (g.target.width() != w || g.target.height() != h) {
    g.target = RenderTarget(w, h);
    if (!g.target.complete())
      engine_.log().error("renderer: the " + std::to_string(w) + "x" + std::to_string(h) +
                          " framebuffer is incomplete");
  }
  g.textures.sweep();
  g.stats = {};
  g.depthStale = false;

  g.drawables.clear();
  g.drawables.collect(engine_.persistentScene());
  if (engine_.hasActiveScene()) g.drawables.collect(engine_.activeScene());
  std::vector<Camera*>& cameras = g.drawables.cameras;
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  // Whatever the cameras before the last one that paints the whole screen draw is cleared away.
  size_t first = 0;
  for (size_t i = cameras.size(); i-- > 0;) {
    if (cameras[i]->paintsWholeScreen()) {
      first = i;
      break;
    }
  }
  g.stats.camerasSkipped = static_cast<int>(first);

  glBindFramebuffer(GL_FRAMEBUFFER, g.target.framebuffer());
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  // A first camera that leaves some of the target would show whatever the last frame left.
  if (cameras.empty() || !cameras[first]->paintsWholeScreen()) {
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (size_t i = first; i < cameras.size(); ++i) {
    const Camera& camera = *cameras[i];
    if (camera.allowDynamicResolution() && dynamicScale_ < 1)
      g.drawCameraScaled(camera, dynamicScale_);
    else
      g.drawCamera(camera, w, h);
  }
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);

  g.overlay.clear();
  for (Overlay2D* o : overlays_)
    o->collectOverlay(g.overlay, w, h);
  g.drawOverlays(w, h);

  // The scratch lists hold images; let go of them so that the next sweep can drop the
  // textures of whatever has gone, a whole scene after a load.
  g.items.clear();
  g.runs.clear();
  g.overlay.clear();
  g.stats.textures = static_cast<int>(g.textures.size());

  if (const GLenum e = glGetError(); e != GL_NO_ERROR && !g.glErrorLogged) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", e);
    engine_.log().error(std::string("renderer: GL error ") + code + " during a frame");
    g.glErrorLogged = true;
  }
  context_.present(g.target.framebuffer(), w, h);
}

void Renderer::Gpu::drawCamera(const Camera& camera, int width, int height) {
  const Viewport vp = viewportOf(camera, width, height);
  if (vp.empty()) return;
  ++stats.cameras;
  if (depthStale) {
    // Owed since a scaled camera's copy; a clear of the whole depth buffer pays it anyway.
    if (camera.clearFlags() == CameraClear::Nothing || !(vp == Viewport{0, 0, width, height})) {
      glViewport(0, 0, width, height);
      glDisable(GL_SCISSOR_TEST);
      glDepthMask(GL_TRUE);
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    depthStale = false;
  }
  setViewport(vp, width, height);
  switch (camera.clearFlags()) {
    case CameraClear::Color: {
      const Color c = camera.backgroundColor();
      glClearColor(c.r, c.g, c.b, c.a);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClear::DepthOnly:
      glDepthMask(GL_TRUE);
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::Nothing:
      break;
  }
  const Mat4 view = camera.worldToCameraMatrix();
  const Mat4 viewProj = camera.projectionMatrix() * view;
  drawOpaque(camera, viewProj);
  drawBlended(camera, view, viewProj);
}

void Renderer::Gpu::drawCameraScaled(const Camera& camera, float scale) {
  const int width = target.width(), height = target.height();
  const int sw = std::max(1, static_cast<int>(std::lround(width * scale)));
  const int sh = std::max(1, static_cast<int>(std::lround(height * scale)));
  if (scaled.width() != sw || scaled.height() != sh) scaled = RenderTarget(sw, sh);
  const Viewport full = viewportOf(camera, width, height);
  const Viewport small = viewportOf(camera, sw, sh);
  if (!scaled.complete() || small.empty()) {
    drawCamera(camera, width, height);
    return;
  }
  if (full.empty()) return;
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaled.framebuffer());
  // A camera that keeps what lies under it sees it at its own resolution; depth starts afresh.
  if (camera.clearFlags() != CameraClear::Color)
    glBlitFramebuffer(full.x, full.y, full.x + full.width, full.y + full.height, small.x, small.y,
                      small.x + small.width, small.y + small.height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, scaled.framebuffer());
  if (camera.clearFlags() == CameraClear::Nothing) {
    setViewport(small, sw, sh);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  // What the target owes its depth buffer is not the scaled target's to pay.
  depthStale = false;
  drawCamera(camera, sw, sh);
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer());
  glBlitFramebuffer(small.x, small.y, small.x + small.width, small.y + small.height, full.x, full.y,
                    full.x + full.width, full.y + full.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
  glViewport(0, 0, width, height);
  // The scaled picture has no depth to give back: later cameras start with a cleared one, which
  // the next camera on the target clears (most frames have none, and pay nothing).
  depthStale = true;
}

void Renderer::Gpu::drawOpaque(const Camera& camera, const Mat4& viewProj) {
  const Shading shade = shadingOf(drawables.light);
  // A backdrop costs a clear instead of a full screen of shading. Only the nearest one matters:
  // whatever lies behind it fails the depth test as it would have.
  const MeshRenderer* backdrop = nullptr;
  Backdrop nearest;
  if (camera.clearFlags() != CameraClear::Nothing) {
    for (const MeshRenderer* m : drawables.meshes) {
      if (!visibleTo(camera, *m)) continue;
      if (const auto b = asBackdrop(*m, viewProj); b && (!backdrop || b->depth < nearest.depth)) {
        backdrop = m;
        nearest = *b;
      }
    }
  }
  if (backdrop) {
    const Color c = shadedColor(nearest.vertex, shade);
    glDepthMask(GL_TRUE);
    glClearColor(c.r, c.g, c.b, 1);
    glClearDepthf(nearest.depth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearDepthf(1);
    ++stats.meshes;
  }
  litVertices.clear();
  for (const MeshRenderer* m : drawables.meshes) {
    if (!visibleTo(camera, *m) || m == backdrop) continue;
    appendMesh(litVertices, builtinMesh(m->mesh()), m->transform().localToWorldMatrix(),
               m->color());
    ++stats.meshes;
  }
  if (litVertices.empty()) return;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  setShading(shade, viewProj);
  glBindVertexArray(litVao.get());
  glBindBuffer(GL_ARRAY_BUFFER, litVbo.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(litVertices.size() * sizeof(LitVertex)),
               litVertices.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(litVertices.size()));
  ++stats.drawCalls;
  glBindVertexArray(0);
}

void Renderer::Gpu::setShading(const Shading& shade, const Mat4& viewProj) {
  glUseProgram(lit.program.get());
  glUniformMatrix4fv(lit.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3f(lit.lightDir, shade.direction.x, shade.direction.y, shade.direction.z);
  glUniform3f(lit.lightColor, shade.light.x, shade.light.y, shade.light.z);
  glUniform3f(lit.ambient, shade.ambient.x, shade.ambient.y, shade.ambient.z);
}

Color Renderer::Gpu::shadedColor(const LitVertex& v, const Shading& shade) {
  const ProbeKey key{v.normal, v.color, shade};
  if (probeKey == key) return probeColor;
  GLint framebuffer = 0, viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);  // before making a target unbinds it
  if (!probe.framebuffer()) probe = RenderTarget(1, 1);
  glGetIntegerv(GL_VIEWPORT, viewport);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, probe.framebuffer());
  glViewport(0, 0, 1, 1);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  setShading(shade, Mat4(1));
  // One triangle over the whole pixel, every corner the same vertex but for its place.
  const LitVertex tri[3] = {{{-1, -1, 0}, v.normal, v.color},
                            {{3, -1, 0}, v.normal, v.color},
                            {{-1, 3, 0}, v.normal, v.color}};
  glBindVertexArray(litVao.get());
  glBindBuffer(GL_ARRAY_BUFFER, litVbo.get());
  glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  uint8_t px[4] = {0, 0, 0, 255};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  probeKey = key;
  probeColor = {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1};
  return probeColor;
}

void Renderer::Gpu::drawBlended(const Camera& camera, const Mat4& view, const Mat4& viewProj) {
  blendedUnsorted.clear();
  items.clear();
  auto distance = [&](const Vec3& p) { return -(view * Vec4(p, 1)).z; };
  auto add = [&](float dist, int order, ImagePtr image, size_t first) {
    items.push_back({dist, order, static_cast<int>(items.size()), std::move(image), first,
                     blendedUnsorted.size() - first});
  };

  for (const SpriteRenderer* s : drawables.sprites) {
    if (!visibleTo(camera, *s) || !s->sprite()) continue;
    const size_t first = blendedUnsorted.size();
    const Vec2 lo = -s->size() * s->pivot(), hi = s->size() + lo;
    const Mat4& m = s->transform().localToWorldMatrix();
    const Vec3 corners[4] = {Vec3(m * Vec4(lo.x, hi.y, 0, 1)), Vec3(m * Vec4(hi.x, hi.y, 0, 1)),
                             Vec3(m * Vec4(hi.x, lo.y, 0, 1)), Vec3(m * Vec4(lo.x, lo.y, 0, 1))};
    const float u0 = s->flipX() ? 1.0f : 0.0f, v0 = s->flipY() ? 1.0f : 0.0f;
    const Vec2 uv[4] = {{u0, v0}, {1 - u0, v0}, {1 - u0, 1 - v0}, {u0, 1 - v0}};
    appendQuad(blendedUnsorted, corners, uv, s->color());
    add(distance(s->transform().position()), s->sortingOrder(), s->sprite(), first);
  }

  const Vec3 camPos = camera.transform().position();
  const Vec3 camForward = camera.transform().forward();
  const bool ortho = camera.orthographic() && !camera.hasCustomProjection();
  for (const LineRenderer* l : drawables.lines) {
    if (!visibleTo(camera, *l) || l->positionCount() < 2) continue;
    const size_t first = blendedUnsorted.size();
    appendLine(blendedUnsorted, l->positions(), l->width(), l->color(), [&](const Vec3& p) {
      const Vec3 d = camPos - p;
      return ortho || glm::length(d) < 1e-6f ? -camForward : glm::normalize(d);
    });
    Vec3 lo = l->positions().front(), hi = lo;
    for (const Vec3& p : l->positions()) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    add(distance((lo + hi) * 0.5f), l->sortingOrder(), nullptr, first);
  }

  const Vec3 camRight = camera.transform().right(), camUp = camera.transform().up();
  for (const ParticleSystem* ps : drawables.particles) {
    if (!visibleTo(camera, *ps) || ps->particles().empty()) continue;
    const size_t first = blendedUnsorted.size();
    appendParticles(blendedUnsorted, ps->particles(), camRight, camUp);
    Vec3 centre{0, 0, 0};
    for (const Particle& p : ps->particles())
      centre += p.position;
    centre /= static_cast<float>(ps->particles().size());
    add(distance(centre), ps->sortingOrder(), dot, first);
  }
  if (items.empty()) return;
  stats.blendedItems += static_cast<int>(items.size());

  orderBlended(items, blendedUnsorted, blendedSorted, runs);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  drawSprites(viewProj, blendedSorted, runs);
  glDepthMask(GL_TRUE);
}

void Renderer::Gpu::drawSprites(const Mat4& viewProj, const std::vector<SpriteVertex>& vertices,
                                const std::vector<BlendedRun>& spriteRuns) {
  if (vertices.empty()) return;
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glUseProgram(sprite.program.get());
  glUniformMatrix4fv(sprite.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform1i(sprite.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(spriteVao.get());
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)),
               vertices.data(), GL_STREAM_DRAW);
  for (const BlendedRun& run : spriteRuns) {
    glBindTexture(GL_TEXTURE_2D, textures.texture(run.image));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    ++stats.drawCalls;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

void Renderer::Gpu::drawOverlays(int width, int height) {
  if (overlay.quads.empty()) return;
  blendedSorted.clear();
  runs.clear();
  for (const Quad2D& q : overlay.quads) {
    if (runs.empty() || runs.back().image != q.image)
      runs.push_back({q.image, blendedSorted.size(), 0});
    const Vec3 corners[4] = {Vec3(q.corners[0], 0), Vec3(q.corners[1], 0), Vec3(q.corners[2], 0),
                             Vec3(q.corners[3], 0)};
    appendQuad(blendedSorted, corners, q.uv, q.color);
    runs.back().count += 6;
  }
  stats.overlayQuads = static_cast<int>(overlay.quads.size());
  glDisable(GL_DEPTH_TEST);
  // Screen pixels, origin top left, y down, as overlays give them.
  const Mat4 pixels =
      glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
  drawSprites(pixels, blendedSorted, runs);
}

Image Renderer::captureFrame() const {
  const Gpu& g = *gpu_;
  Image img;
  if (!g.target.framebuffer() || !g.target.complete()) return img;
  GLuint source = g.target.framebuffer();
  // A frame drawn at another size than the logical screen's is captured at the logical one.
  RenderTarget logical;
  if (g.logicalWidth != g.target.width() || g.logicalHeight != g.target.height()) {
    logical = RenderTarget(g.logicalWidth, g.logicalHeight);
    if (!logical.complete()) return img;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, logical.framebuffer());
    glBlitFramebuffer(0, 0, g.target.width(), g.target.height(), 0, 0, logical.width(),
                      logical.height(), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    source = logical.framebuffer();
  }
  img.width = g.logicalWidth;
  img.height = g.logicalHeight;
  img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, source);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  // GL reads bottom row first; pictures go top first.
  const size_t row = static_cast<size_t>(img.width) * 4;
  for (int y = 0; y < img.height / 2; ++y) {
    uint8_t* a = &img.rgba[static_cast<size_t>(y) * row];
    uint8_t* b = &img.rgba[static_cast<size_t>(img.height - 1 - y) * row];
    std::swap_ranges(a, a + row, b);
  }
  // A screen has no transparency.
  for (size_t i = 3; i < img.rgba.size(); i += 4)
    img.rgba[i] = 255;
  return img;
}

}  // namespace ink
