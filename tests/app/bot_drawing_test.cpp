#include <gtest/gtest.h>

#include <algorithm>

#include "app/bot.h"
#include "game/game_fixture.h"
#include "levels/level_manager.h"
#include "vehicle/cart.h"
#include "vehicle/draw.h"
#include "vehicle/piece.h"

namespace ink {
namespace {

// A blueprint as the game scene holds it, on a board of the screen's width around its seat.
app::BotBlueprint blueprintOf(const Cart& cart) {
  auto at = [](const Piece& p) {
    const Vec3 v = p.transform().localPosition();
    return Vec2{v.x, v.y};
  };
  app::BotBlueprint b{at(*cart.seat), at(*cart.wheels.front()), at(*cart.wheels.front())};
  for (const Ref<Piece>& w : cart.wheels) {
    if (at(*w).x < b.backAxle.x) b.backAxle = at(*w);
    if (at(*w).x > b.frontAxle.x) b.frontAxle = at(*w);
  }
  b.boardMin = {b.seat.x - 3.4f, -100};
  b.boardMax = {b.seat.x + 3.4f, b.seat.y + 6};
  return b;
}

// The nearest any point of the drawing comes to p, the lines sampled as the board samples a
// stroke.
float nearest(const std::vector<std::vector<Vec2>>& strokes, Vec2 p) {
  float best = 1e9f;
  for (const std::vector<Vec2>& s : strokes)
    for (size_t i = 1; i < s.size(); ++i)
      for (float t = 0; t <= 1; t += 0.05f)
        best = std::min(best, glm::distance(s[i - 1] + (s[i] - s[i - 1]) * t, p));
  return best;
}

// Every shape on every blueprint reaches both wheels and the seat as the board links them,
// stays on the board and within the ink, and the scribble takes most of it.
TEST(BotDrawing, EveryShapeFitsEveryBlueprint) {
  test::GameWorld w;
  GameController& gc = w.startGame();
  ASSERT_TRUE(gc.levelManager);
  ASSERT_FALSE(gc.levelManager->blueprints.empty());
  for (const Ref<Cart>& cart : gc.levelManager->blueprints) {
    ASSERT_TRUE(cart && cart->seat && cart->wheels.size() >= 2);
    const app::BotBlueprint b = blueprintOf(*cart);
    for (const app::BotDraw shape : app::kBotShapes)
      for (const float ink : {20.0f, 26.0f}) {
        SCOPED_TRACE(cart->gameObject().name + " " + app::nameOf(shape) + " ink " +
                     std::to_string(ink));
        Random random(3);
        const auto strokes = app::drawingOf(shape, b, ink, random);
        ASSERT_FALSE(strokes.empty());
        float used = 0;
        for (const auto& s : strokes) {
          used += app::lengthOf(s);
          for (const Vec2 p : s) {
            EXPECT_GE(p.x, b.boardMin.x);
            EXPECT_LE(p.x, b.boardMax.x);
            EXPECT_LE(p.y, b.boardMax.y);
            // Never under the wheels, where the floor lies.
            EXPECT_GE(p.y, std::min(b.backAxle.y, b.frontAxle.y));
          }
        }
        EXPECT_LE(used, 0.9f * ink);
        if (shape == app::BotDraw::Scribble) {
          EXPECT_GE(used, 0.7f * ink);
        }
        EXPECT_LT(nearest(strokes, b.seat), Draw::kLinkRadius);
        for (const Ref<Piece>& wheel : cart->wheels) {
          const Vec3 axle = wheel->transform().localPosition();
          EXPECT_LT(nearest(strokes, {axle.x, axle.y}),
                    wheel->transform().localScale().x + Draw::kWheelMargin);
        }
      }
  }
}

// Short of ink, a drawing stops where the ink ends, as a finger's does.
TEST(BotDrawing, ShortInkCutsTheDrawing) {
  const app::BotBlueprint b{{0, 2}, {-1.6f, 0.5f}, {1.6f, 0.5f}};
  for (const app::BotDraw shape : app::kBotShapes) {
    Random random(5);
    const auto strokes = app::drawingOf(shape, b, 4, random);
    float used = 0;
    for (const auto& s : strokes)
      used += app::lengthOf(s);
    EXPECT_LE(used, 3.6f + 1e-4f) << app::nameOf(shape);
    EXPECT_GT(used, 3.0f) << app::nameOf(shape);
  }
}

}  // namespace
}  // namespace ink
