#pragma once

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "support/test_engine.h"

namespace ink::test {

/// An engine with a UI system, a live scene and one canvas on the default 1080x1920 screen.
struct UiWorld {
  explicit UiWorld(FontDef fonts = {}) {
    ui = &t->addSystem<UiSystem>(t.engine(), std::move(fonts));
    scene = &t.start([](Scene&) {});
    canvas = &addCanvas(*scene, "canvas");
  }

  /// A UI object with an image (a raycast target) under parent, or under the canvas.
  GameObject& box(std::string name, const RectLayout& layout, GameObject* parent = nullptr) {
    GameObject& go = addUiObject(*scene, std::move(name), parent ? *parent : *canvas, layout);
    go.addComponent<UiImage>();
    return go;
  }

  Input& input() { return t->input(); }
  void press(Vec2 p) {
    input().pushPointerDown(p);
    t.frames(1);
  }
  void moveTo(Vec2 p) {
    input().pushPointerMove(p);
    t.frames(1);
  }
  void release() {
    input().pushPointerUp();
    t.frames(1);
  }
  void click(Vec2 p) {
    press(p);
    release();
  }
  DrawList2D draw() {
    DrawList2D list;
    ui->collectOverlay(list, t->screenWidth(), t->screenHeight());
    return list;
  }

  TestEngine t;
  UiSystem* ui = nullptr;
  Scene* scene = nullptr;
  GameObject* canvas = nullptr;
};

class UiTest : public ::testing::Test, public UiWorld {};

inline void expectRectNear(const Rect2D& actual, const Rect2D& expected, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.width, expected.width, eps);
  EXPECT_NEAR(actual.height, expected.height, eps);
}

}  // namespace ink::test
