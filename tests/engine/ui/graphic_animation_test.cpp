/*
 * Plays a one-second fade on an image and checks that the drawn colour is the track's value
 * multiplied into the image's own, which stays as set.
 */
#include <gtest/gtest.h>

#include "engine/render/animation_trigger.h"
#include "ui_fixture.h"

namespace ink {
namespace {

class UiAnimation : public test::UiTest {};

TEST_F(UiAnimation, AColourTrackFadesAGraphicAsDrawn) {
  GameObject& img = box("Banner", RectLayout::stretch());
  img.getComponent<UiImage>()->setColor({1, 0.5f, 0, 1});
  auto& anim = img.addComponent<AnimationTrigger>();
  AnimKey shown, gone;
  shown.value = {1, 1, 1, 1};
  gone.time = 1;
  gone.value = {1, 1, 1, 0};
  AnimationClip fade;
  fade.name = "Fade";
  fade.tracks.push_back({AnimProperty::Color, {shown, gone}, Ease::Linear});
  ASSERT_TRUE(anim.addClip(fade));
  ASSERT_TRUE(anim.play("Fade"));
  // Thirty frames make half a second here, so the linear track stands at alpha 0.5.
  t.frames(30);
  ASSERT_EQ(draw().quads.size(), 1u);
  EXPECT_NEAR(draw().quads[0].color.a, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(img.getComponent<UiImage>()->color().g, 0.5f)
      << "relative: the graphic's own colour stays";
}

}  // namespace
}  // namespace ink
