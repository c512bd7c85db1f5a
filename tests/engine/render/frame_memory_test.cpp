#include <gtest/gtest.h>
#include <malloc.h>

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
  te().frames(100);  // caches and pools fill up
  const size_t before = heapInUse();
  const int texturesBefore = renderer().stats().textures;
  te().frames(300);
  const size_t after = heapInUse();
  // The fault held about 30 MB over these frames. llvmpipe keeps a few frames in flight, more
  // when the machine is busy (several MB under the sanitizers), so the bound leaves room for that.
  EXPECT_LT(after, before + (12u << 20))
      << before << " bytes in use after 100 frames, " << after << " after 400";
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
