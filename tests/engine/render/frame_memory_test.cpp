#include <gtest/gtest.h>
#include <malloc.h>

#include <malloc.h>
#include <algorithm>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "gl_fixture.h"

namespace ink {
namespace {

// Bytes the process has allocated and not freed, the driver's included.
size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

// A label whose text changes every frame: a new image each time, as the UI makes for text.
struct CountingLabel : Overlay2D {
  int frame = 0;
  void collectOverlay(DrawList2D& out, int, int) override {
    auto img = std::make_shared<Image>();
    img->width = 8 + frame++ % 5;
    img->height = 4;
    img->rgba.assign(static_cast<size_t>(img->width) * img->height * 4, 200);
    out.quads.push_back(Quad2D::rect(10, 10, 60, 30, {1, 1, 1, 1}, std::move(img)));
  }
};

class FrameMemoryTest : public test::GlTest {};

// Every frame streams its vertices anew and uploads a fresh label. Without the end of each
// frame reaching the driver, Mesa kept all of it: about 100 kB a frame at this size.
TEST_F(FrameMemoryTest, RenderingManyFramesHoldsNoMoreThanAFew) {
  CountingLabel label;
  renderer().addOverlay(label);
  load([&](Scene& s) {
    createMainCamera(s);
    for (int i = 0; i < 20; ++i) {
      GameObject& o = s.createObject("Box");
      o.transform().setPosition({i * 0.3f - 3, 0, 0});
      o.addComponent<MeshRenderer>();
    }
    auto dot = std::make_shared<Image>(Image{2, 2, std::vector<uint8_t>(16, 255)});
    s.createObject("Sprite").addComponent<SpriteRenderer>().setSprite(dot);
    LineRenderer& line = s.createObject("Line").addComponent<LineRenderer>();
    line.setPositions({{-2, -2, 0}, {2, 2, 0}, {2, -2, 0}});
  });
  // Caches, pools and the driver's threads fill up: under the sanitizers that takes a few hundred
  // frames, after which the least in use stays flat to the byte.
  te().frames(400);
  // llvmpipe keeps a varying number of frames in flight (several MB under the sanitizers), so one
  // reading is noise; the least in use over a stretch of frames is not. What the fault held grew
  // with every frame: about 30 MB between these two stretches.
  const auto leastInUse = [&](int frames) {
    size_t least = SIZE_MAX;
    for (int i = 0; i < frames; ++i) {
      te().frames(1);
      least = std::min(least, heapInUse());
    }
    return least;
  };
  const size_t before = leastInUse(50);
  const int texturesBefore = renderer().stats().textures;
  te().frames(250);
  const size_t after = leastInUse(50);
  EXPECT_LT(after, before + (4u << 20))
      << before << " bytes in use at least over frames 400-450, " << after << " over 700-750";
  EXPECT_EQ(renderer().stats().textures, texturesBefore);
  renderer().removeOverlay(label);
}

TEST_F(FrameMemoryTest, ASceneLoadDropsTheTexturesOfTheSceneBefore) {
  auto withSprites = [](int n) {
    return [n](Scene& s) {
      createMainCamera(s);
      for (int i = 0; i < n; ++i) {
        auto img = std::make_shared<Image>(Image{2, 2, std::vector<uint8_t>(16, 255)});
        s.createObject("Sprite").addComponent<SpriteRenderer>().setSprite(img);
      }
    };
  };
  for (int round = 0; round < 5; ++round) {
    load(withSprites(3));
    te().frames(2);
    EXPECT_EQ(renderer().stats().textures, 3) << "round " << round;
    load(withSprites(0));
    te().frames(1);
    EXPECT_EQ(renderer().stats().textures, 0) << "round " << round;
  }
}

}  // namespace
}  // namespace ink
