#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/egl_context.h"
#include "engine/render/renderer.h"
#include "support/test_engine.h"

namespace ink::test {

/// An offscreen GL context, an engine with a small portrait screen and a renderer on it.
class GlTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 270, kHeight = 480;

  void SetUp() override {
    std::string error;
    gl_ = HeadlessGl::create(error);
    ASSERT_TRUE(gl_) << error;
    te_ = std::make_unique<TestEngine>();
    engine().setScreenSize(kWidth, kHeight);
    renderer_ = &engine().addSystem<Renderer>(engine(), *gl_);
  }
  void TearDown() override { te_.reset(); }  // GL objects go before their context

  Engine& engine() { return te_->engine(); }
  TestEngine& te() { return *te_; }
  Renderer& renderer() { return *renderer_; }

  /// Loads a new scene built by the function (each under its own name, so that cases in a loop
  /// get their own).
  Scene& load(std::function<void(Scene&)> build) {
    const std::string name = "case" + std::to_string(scenes_++);
    te_->addScene(name, std::move(build));
    engine().loadSceneNow(engine().sceneIndex(name));
    return engine().activeScene();
  }

  /// The picture of one frame.
  Image frame() {
    te_->frames(1);
    return renderer_->captureFrame();
  }

 private:
  std::unique_ptr<HeadlessGl> gl_;
  std::unique_ptr<TestEngine> te_;
  Renderer* renderer_ = nullptr;
  int scenes_ = 0;
};

/// The pixel at a screen point (origin bottom left, as cameras give them) of a captured frame.
inline Color pixelAt(const Image& img, Vec2 screen) {
  const int x = static_cast<int>(screen.x), y = img.height - 1 - static_cast<int>(screen.y);
  const uint8_t* p = &img.rgba[static_cast<size_t>(y * img.width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

/// Same, at a pixel given from the top left (as overlays place quads).
inline Color pixelTopLeft(const Image& img, int x, int y) {
  return pixelAt(img, {static_cast<float>(x), static_cast<float>(img.height - 1 - y)});
}

inline ::testing::AssertionResult colorNear(const Color& got, const Color& want,
                                            float tol = 3 / 255.0f) {
  auto near = [tol](float a, float b) { return std::abs(a - b) <= tol; };
  if (near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r << ", "
         << want.g << ", " << want.b << ")";
}

}  // namespace ink::test
