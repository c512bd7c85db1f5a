/*
 * Drives buttons with pointer input and checks which clicks they report and how they look
 * meanwhile. The fixture puts two buttons on one canvas, each with a listener that counts into a
 * member, so a test presses, moves and releases at fixed points and then reads the counters. The
 * tests of the look read the tint of the button's graphic or the quads that are drawn. A press
 * stays with the button it began on until the release, and most cases here follow from that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace ink {
namespace {

// The buttons sit 200 to each side of the middle, (540, 960), which puts their centres at x = 340
// and 740. At 200 by 100 they leave a gap between them, and kEmpty is well clear of both.
constexpr Vec2 kOnA{340, 960};
constexpr Vec2 kOnB{740, 960};
constexpr Vec2 kEmpty{540, 200};

class ButtonTest : public test::UiTest {
 protected:
  ButtonTest() {
    a = &makeButton("a", {-200, 0}, clicksA);
    b = &makeButton("b", {200, 0}, clicksB);
  }
  Button& makeButton(std::string name, Vec2 at, int& clicks) {
    GameObject& go = box(std::move(name), RectLayout::at({.5f, .5f}, {200, 100}, at));
    auto& button = go.addComponent<Button>();
    // Keeps a reference to the counter, so the counter has to live as long as the button can be
    // clicked.
    button.onClick().add([&clicks] { ++clicks; });
    return button;
  }
  Button* a = nullptr;
  Button* b = nullptr;
  int clicksA = 0;
  int clicksB = 0;
};

TEST_F(ButtonTest, ClicksOnlyOnReleaseOverTheButtonPressed) {
  struct Step {
    enum Kind { Down, Move, Up, DownUp } kind;
    Vec2 at;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int clicksA;
  } cases[] = {
      {"press and release on it", {{Step::Down, kOnA}, {Step::Up, kOnA}}, 1},
      {"press and release in one frame", {{Step::DownUp, kOnA}}, 1},
      {"released over another button",
       {{Step::Down, kOnA}, {Step::Move, kOnB}, {Step::Up, kOnB}},
       0},
      {"released over nothing", {{Step::Down, kOnA}, {Step::Move, kEmpty}, {Step::Up, kEmpty}}, 0},
      {"dragged off and back",
       {{Step::Down, kOnA}, {Step::Move, kEmpty}, {Step::Move, kOnA}, {Step::Up, kOnA}},
       1},
      {"pressed elsewhere, released on it",
       {{Step::Down, kEmpty}, {Step::Move, kOnA}, {Step::Up, kOnA}},
       0},
      {"pressed on another, released on it",
       {{Step::Down, kOnB}, {Step::Move, kOnA}, {Step::Up, kOnA}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share the same two buttons. Each one ends with a release, so no press is carried
    // into the next.
    clicksA = clicksB = 0;
    for (const Step& s : c.steps) {
      switch (s.kind) {
        case Step::Down:
          press(s.at);
          break;
        case Step::Move:
          moveTo(s.at);
          break;
        case Step::Up:
          release();
          break;
        case Step::DownUp:
          // Both events between two frames: the release reads a frame after the press.
          input().pushPointerDown(s.at);
          input().pushPointerUp();
          t.frames(2);
          break;
      }
    }
    EXPECT_EQ(clicksA, c.clicksA);
    EXPECT_EQ(clicksB, 0);
  }
}

TEST_F(ButtonTest, DisabledButtonsDoNothingAndHoldThePress) {
  a->setInteractable(false);
  click(kOnA);
  EXPECT_EQ(clicksA, 0);

  // A group turning interaction off counts too; the button still takes the press, so the
  // one behind it (on a lower canvas) gets nothing either.
  a->setInteractable(true);
  a->gameObject().addComponent<CanvasGroup>().setInteractable(false);
  // Its button stretches over the whole lower canvas, so it lies under a as well as under the
  // empty point.
  GameObject& lower = addCanvas(*scene, "lower", -1);
  auto& behind = box("behind", RectLayout::stretch(), &lower).addComponent<Button>();
  int clicksBehind = 0;
  behind.onClick().add([&] { ++clicksBehind; });
  click(kOnA);
  EXPECT_EQ(clicksA, 0);
  EXPECT_EQ(clicksBehind, 0);
  // Proves that the button behind does work where nothing covers it; without this, its zero clicks
  // above would mean little.
  click(kEmpty);
  EXPECT_EQ(clicksBehind, 1);
  EXPECT_TRUE(input().controlCentre("a")) << "a disabled control is still shown";
}

TEST_F(ButtonTest, PressOnItsLabelClicksTheButton) {
  GameObject& label = addUiObject(*scene, "caption", a->gameObject(), RectLayout::stretch());
  auto& text = label.addComponent<Text>();
  text.setText("OK");
  text.setRaycastTarget(true);
  // Makes sure the label is what the pointer hits. Otherwise the click could reach the button
  // through its own image, and the way up from child to button would go untested.
  ASSERT_EQ(ui->raycast(kOnA), &text);
  click(kOnA);
  EXPECT_EQ(clicksA, 1);
}

TEST_F(ButtonTest, TintShowsPressedAndDisabled) {
  const ControlColors colors = a->colors();
  Graphic& g = *a->targetGraphic();
  t.frames(1);
  EXPECT_EQ(g.tint(), colors.normal);
  press(kOnA);
  EXPECT_TRUE(a->isPressed());
  EXPECT_EQ(g.tint(), colors.pressed);
  moveTo(kEmpty);
  EXPECT_EQ(g.tint(), colors.normal) << "dragged off, it no longer looks pressed";
  moveTo(kOnA);
  EXPECT_EQ(g.tint(), colors.pressed);
  release();
  EXPECT_EQ(g.tint(), colors.normal);
  a->setInteractable(false);
  // Turning interaction off sends no pointer event, so a frame is run before the tint is read.
  t.frames(1);
  EXPECT_EQ(g.tint(), colors.disabled);

  // The tint multiplies into what is drawn.
  a->gameObject().getComponent<UiImage>()->setColor({1, 0.5f, 1, 1});
  const DrawList2D list = draw();
  // The first quad is the face of a, the first button made. Its image has green 0.5 and alpha 1,
  // so green is halved and alpha is the tint's own.
  const Quad2D& q = list.quads[0];
  EXPECT_FLOAT_EQ(q.color.g, 0.5f * colors.disabled.g);
  EXPECT_FLOAT_EQ(q.color.a, colors.disabled.a);
}

// Pressed, the button and its label are drawn smaller about its centre and darker; hits keep
// the laid-out rectangle, so a finger near the edge does not make it flicker.
TEST_F(ButtonTest, PressedLookShrinksAndShadesWhatIsDrawnOnly) {
  // An inset of 20 on each side leaves 200 - 40 = 160 for the label.
  GameObject& label = addUiObject(*scene, "caption", a->gameObject(), RectLayout::stretch(20));
  label.addComponent<UiImage>().setRaycastTarget(false);
  const float k = a->pressedScale();
  ASSERT_LT(k, 1);
  // The drawn width of a's face and its label, and the face's tint.
  auto look = [&] {
    const DrawList2D list = draw();
    EXPECT_GE(list.quads.size(), 3u);
    const Quad2D& face = list.quads[0];
    const Quad2D& inner = list.quads[1];
    // Opposite corners give the centre, and it has to stay put whether or not the face is shrunk.
    const Vec2 centre = (face.corners[0] + face.corners[2]) * 0.5f;
    EXPECT_NEAR(centre.x, kOnA.x, 1e-3f) << "about its centre";
    EXPECT_NEAR(centre.y, kOnA.y, 1e-3f);
    return std::tuple{face.corners[1].x - face.corners[0].x,
                      inner.corners[1].x - inner.corners[0].x, face.color};
  };
  const ControlColors colors = a->colors();
  t.frames(1);
  EXPECT_EQ(look(), std::tuple(200.0f, 160.0f, colors.normal));
  struct Case {
    const char* what;
    std::function<void()> step;
    bool pressedLook;
  } cases[] = {
      {"pressed", [&] { press(kOnA); }, true},
      // Inside the laid-out edge but outside the drawn one: still pressed.
      {"held near the edge",
       [&] {
         // The laid-out half width is 100, so 98 is still a hit, while the shrunken face ends at
         // 100 * k.
         moveTo({kOnA.x + 98, kOnA.y});
       },
       true},
      {"the finger leaves", [&] { moveTo(kEmpty); }, false},
      {"and comes back", [&] { moveTo(kOnA); }, true},
      {"released", [&] { release(); }, false},
      {"disabled and pressed",
       [&] {
         a->setInteractable(false);
         press(kOnA);
       },
       false},
  };
  // The steps build on one another: each starts from the pointer and button state that the one
  // before it left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.step();
    const auto [face, inner, tint] = look();
    EXPECT_NEAR(face, c.pressedLook ? 200 * k : 200, 1e-3f);
    EXPECT_NEAR(inner, c.pressedLook ? 160 * k : 160, 1e-3f) << "the label shrinks with it";
    EXPECT_EQ(tint == colors.pressed, c.pressedLook) << "shaded while it looks pressed";
  }
  release();
  // The one click comes from the "released" step. The last press was on a disabled button, so
  // letting go of it adds nothing.
  EXPECT_EQ(clicksA, 1) << "the click still fires on release";
}

TEST_F(ButtonTest, ImageAddedAfterTheButtonIsStillItsTarget) {
  GameObject& go = addUiObject(*scene, "late", *canvas, RectLayout::at({.5f, 1}, {100, 100}));
  // No graphic exists yet when the button is added, so it has to find its target later than that.
  auto& button = go.addComponent<Button>();
  auto& image = go.addComponent<UiImage>();
  button.setInteractable(false);
  t.frames(1);
  EXPECT_EQ(button.targetGraphic(), &image);
  EXPECT_EQ(image.tint(), button.colors().disabled);
}

TEST_F(ButtonTest, ListenerMayDestroyItsButton) {
  // Runs after the counting listener and destroys the button while its click is still being handed
  // out.
  a->onClick().add([&] { t->destroy(a->gameObject()); });
  click(kOnA);
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(scene->findObject("a"), nullptr);
  // The second click lands on the same spot and must find nothing there to count it.
  click(kOnA);
  EXPECT_EQ(clicksA, 1);
}

TEST_F(ButtonTest, ScriptedClickThroughTheLocator) {
  // Looks the button up by its object's name and gets a point to press, so a script needs no
  // knowledge of the layout.
  const auto centre = input().controlCentre("b");
  ASSERT_TRUE(centre);
  press(*centre);
  release();
  EXPECT_EQ(clicksB, 1);
}

}  // namespace
}  // namespace ink
