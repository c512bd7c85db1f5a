#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/sprite_renderer.h"
#include "game_fixture.h"
#include "levels/level_manager.h"
#include "vehicle/cart.h"
#include "vehicle/piece.h"

namespace ink {
namespace {

struct Area {
  Vec2 lo, hi;  // world units
  bool holds(Vec2 p) const {
    return p.x >= lo.x - 1e-3f && p.x <= hi.x + 1e-3f && p.y >= lo.y - 1e-3f && p.y <= hi.y + 1e-3f;
  }
};

Area areaOf(const SpriteRenderer& s) {
  const Mat4& m = s.transform().localToWorldMatrix();
  const Vec2 lo = -s.size() * s.pivot(), hi = s.size() + lo;
  const Vec3 a = Vec3(m * Vec4(lo.x, lo.y, 0, 1)), b = Vec3(m * Vec4(hi.x, hi.y, 0, 1));
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// The drawing board marks the ground the blueprint's wheels stand on, across the whole view:
// a stroke drawn below it is seen to lie in the floor. Nothing of the mark is above the line,
// and it leaves with the board when the fight starts.
TEST(DrawingGround, LineAtTheWheelsBottomAndHatchBelowItAcrossTheView) {
  for (const auto& [width, height] : {std::pair{1080, 1920}, {1080, 2520}, {1920, 1080}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    test::GameWorld w;
    w->setScreenSize(width, height);
    GameController& gc = w.startGame();
    const Cart& cart = *gc.levelManager->player;
    float bottom = 1e9f;
    for (const Ref<Piece>& wheel : cart.wheels)
      bottom =
          std::min(bottom, wheel->transform().position().y - wheel->transform().lossyScale().x / 2);

    const SpriteRenderer* line = nullptr;
    std::vector<Area> hatch;
    for (const SpriteRenderer* s : w->activeScene().findObjectsOfType<SpriteRenderer>(true)) {
      if (s->gameObject().name == "GroundLine") line = s;
      if (s->gameObject().name == "floor") hatch.push_back(areaOf(*s));
    }
    ASSERT_NE(line, nullptr);
    ASSERT_FALSE(hatch.empty());
    const Area stroke = areaOf(*line);
    EXPECT_NEAR((stroke.lo.y + stroke.hi.y) / 2, bottom, 0.02f);
    for (const Area& a : hatch)
      EXPECT_LE(a.hi.y, bottom + 0.02f) << "a floor tile reaches " << a.hi.y;

    const Camera& view = *gc.drawingCamera->getComponent<Camera>();
    const float z = line->transform().position().z;
    const std::optional<Vec3> topLeft = view.pointerToWorld({0, 0}, z);
    const std::optional<Vec3> lowRight =
        view.pointerToWorld({static_cast<float>(width), static_cast<float>(height)}, z);
    ASSERT_TRUE(topLeft && lowRight);
    // The line runs from edge to edge; every point between it and the view's bottom is hatched.
    EXPECT_LE(stroke.lo.x, topLeft->x);
    EXPECT_GE(stroke.hi.x, lowRight->x);
    for (float fx : {0.0f, 0.3f, 0.7f, 1.0f})
      for (float fy : {0.0f, 0.5f, 0.99f}) {
        const Vec2 p{topLeft->x + (lowRight->x - topLeft->x) * fx,
                     lowRight->y + (bottom - lowRight->y) * fy};
        EXPECT_TRUE(
            std::any_of(hatch.begin(), hatch.end(), [&](const Area& a) { return a.holds(p); }))
            << "no hatch at " << p.x << "," << p.y;
      }

    // The fight: the board and its marks slide up out of the way.
    gc.StartFight();
    w.seconds(1.5);
    EXPECT_GT(line->transform().position().y, bottom + 40);
  }
}

}  // namespace
}  // namespace ink
