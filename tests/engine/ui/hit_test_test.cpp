/*
 * Checks which graphic a screen point lands on, and where a control found by name can be pressed.
 * The setup stacks a small image over a full-screen one, so a ray at the centre shows whether the
 * front one takes it or lets it through to the back. Loops over cases build a new world for each,
 * since a change such as an inactive holder would carry over. Other tests put the same lookups
 * through canvas sort order, scene loads and pushed pointer input.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace ink {
namespace {

constexpr Vec2 kCentre{540, 960};

// A full-screen image behind a centred 200x200 one inside a full-screen holder.
struct Overlap : test::UiWorld {
  Overlap() {
    back = &box("back", RectLayout::stretch());
    // The holder has no graphic, so it takes no ray itself; it is there to pass its state on to
    // front.
    holder = &addUiObject(*scene, "holder", *canvas, RectLayout::stretch());
    front = &box("front", RectLayout::at({.5f, .5f}, {200, 200}), holder);
  }
  GameObject* hitObject(Vec2 p) {
    Graphic* g = ui->raycast(p);
    return g ? &g->gameObject() : nullptr;
  }
  GameObject* back = nullptr;
  GameObject* holder = nullptr;
  GameObject* front = nullptr;
};

class HitTest : public ::testing::Test, public Overlap {};

TEST_F(HitTest, FrontWidgetWinsWhereTheyOverlap) {
  EXPECT_EQ(hitObject(kCentre), front);
  EXPECT_EQ(hitObject({10, 10}), back);
  // front covers 440 to 640 with the left edge included and the right one not, so two touching
  // widgets do not both claim a point.
  EXPECT_EQ(hitObject({440, 960}), front) << "left edge is inside";
  EXPECT_EQ(hitObject({640, 960}), back) << "right edge belongs to the neighbour";
}

TEST_F(HitTest, PassesThroughWhatDoesNotTakeRays) {
  const std::pair<const char*, std::function<void(Overlap&)>> cases[] = {
      {"front object inactive", [](Overlap& h) { h.front->setActive(false); }},
      {"front holder inactive", [](Overlap& h) { h.holder->setActive(false); }},
      {"front not a raycast target",
       [](Overlap& h) { h.front->getComponent<UiImage>()->setRaycastTarget(false); }},
      {"front graphic disabled",
       [](Overlap& h) { h.front->getComponent<UiImage>()->setEnabled(false); }},
      {"front group lets rays through",
       [](Overlap& h) { h.front->addComponent<CanvasGroup>().setBlocksRaycasts(false); }},
      {"holder group lets rays through",
       [](Overlap& h) { h.holder->addComponent<CanvasGroup>().setBlocksRaycasts(false); }},
  };
  for (const auto& [what, change] : cases) {
    SCOPED_TRACE(what);
    Overlap h;
    change(h);
    EXPECT_EQ(h.hitObject(kCentre), h.back);
  }
}

TEST_F(HitTest, StillBlocksWhenFadedOrGroupDisabled) {
  // Alpha plays no part in hit testing, and the holder's setting to let rays through counts only
  // while its group is enabled.
  front->addComponent<CanvasGroup>().setAlpha(0);
  auto& off = holder->addComponent<CanvasGroup>();
  off.setBlocksRaycasts(false);
  off.setEnabled(false);
  EXPECT_EQ(hitObject(kCentre), front) << "an invisible blocker is still a blocker";
}

TEST_F(HitTest, LaterCanvasInSortOrderIsOnTop) {
  GameObject& over = addCanvas(*scene, "over", 1);
  GameObject& overBox = box("overBox", RectLayout::stretch(), &over);
  // This canvas follows the fixture's in the hierarchy and would win on that alone; its order of
  // -1 keeps it beneath, also while "over" is disabled.
  GameObject& under = addCanvas(*scene, "under", -1);
  box("underBox", RectLayout::stretch(), &under);
  EXPECT_EQ(hitObject(kCentre), &overBox);

  over.getComponent<Canvas>()->setEnabled(false);
  EXPECT_EQ(hitObject(kCentre), front);
  over.getComponent<Canvas>()->setEnabled(true);

  // At equal sort order, the persistent scene's canvases are above the active scene's.
  over.getComponent<Canvas>()->setSortOrder(0);
  GameObject& kept = addCanvas(*scene, "kept", 0);
  GameObject& keptBox = box("keptBox", RectLayout::stretch(), &kept);
  t->dontDestroyOnLoad(kept);
  EXPECT_EQ(hitObject(kCentre), &keptBox);
}

// Canvases are known as they are enabled, yet draw in hierarchy order; a scene load leaves
// only the new scene's and the kept ones.
TEST_F(HitTest, CanvasesKeepHierarchyOrderAndGoWithTheirScene) {
  GameObject& second = addCanvas(*scene, "second", 0);
  GameObject& secondBox = box("secondBox", RectLayout::stretch(), &second);
  // Switching off and on makes the enabling order second, canvas while the hierarchy stays canvas,
  // second, so the two can be told apart.
  canvas->getComponent<Canvas>()->setEnabled(false);
  canvas->getComponent<Canvas>()->setEnabled(true);  // now enabled after "second"
  EXPECT_EQ(hitObject(kCentre), &secondBox) << "the later sibling is on top";
  EXPECT_EQ(ui->canvases(),
            (std::vector<Canvas*>{canvas->getComponent<Canvas>(), second.getComponent<Canvas>()}));

  t->destroy(second);
  t.frames(1);
  EXPECT_EQ(ui->canvases(), std::vector<Canvas*>{canvas->getComponent<Canvas>()});

  GameObject& kept = addCanvas(*scene, "kept", 0);
  t->dontDestroyOnLoad(kept);
  t.addScene("next", [](Scene& s) { addCanvas(s, "nextCanvas"); });
  // The load takes the fixture's canvas, holder and front with it, so their pointers must not be
  // used after this line.
  t->loadSceneNow(t->sceneIndex("next"));
  t.frames(1);
  std::vector<std::string> names;
  for (Canvas* c : ui->canvases())
    names.push_back(c->gameObject().name);
  EXPECT_EQ(names, (std::vector<std::string>{"nextCanvas", "kept"}));
  EXPECT_EQ(input().controlCentre("front"), std::nullopt);
}

TEST_F(HitTest, AnswersInputsPointerOverUi) {
  // The full-screen image would answer true at every point and hide what is tested here.
  back->setActive(false);
  // A plain label is not a raycast target: it must not swallow the game's pointer.
  GameObject& label =
      addUiObject(*scene, "label", *canvas, RectLayout::at({.5f, 0}, {400, 100}, {0, 50}));
  label.addComponent<Text>().setText("tip");

  input().pushPointerMove(kCentre);
  t.frames(1);
  EXPECT_TRUE(input().isPointerOverUi());
  input().pushPointerMove({540, 1870});
  t.frames(1);
  EXPECT_FALSE(input().isPointerOverUi());
  // Only the holder spans this corner, and a rectangle without a graphic does not count as UI.
  input().pushPointerMove({10, 10});
  t.frames(1);
  EXPECT_FALSE(input().isPointerOverUi());
}

using ControlLocator = HitTest;

// The alias gives these tests a suite name of their own on the same fixture. Being shown is judged
// apart from taking rays: a group at alpha 0 hides a control from this lookup, though it would
// still block a ray.
TEST_F(ControlLocator, FindsOnlyControlsThatAreShown) {
  const auto centre = input().controlCentre("front");
  ASSERT_TRUE(centre);
  EXPECT_NEAR(centre->x, 540, 1e-3f);
  EXPECT_NEAR(centre->y, 960, 1e-3f);
  EXPECT_FALSE(input().controlCentre("nothing called this"));

  const std::pair<const char*, std::function<void(Overlap&)>> hiding[] = {
      {"inactive parent", [](Overlap& c) { c.holder->setActive(false); }},
      {"faded out by a group",
       [](Overlap& c) { c.holder->addComponent<CanvasGroup>().setAlpha(0); }},
      {"canvas disabled", [](Overlap& c) { c.canvas->getComponent<Canvas>()->setEnabled(false); }},
      {"canvas inactive", [](Overlap& c) { c.canvas->setActive(false); }},
  };
  for (const auto& [what, hide] : hiding) {
    SCOPED_TRACE(what);
    Overlap c;
    hide(c);
    EXPECT_FALSE(c.input().controlCentre("front"));
  }

  // Nearly transparent is still shown.
  holder->addComponent<CanvasGroup>().setAlpha(0.05f);
  EXPECT_TRUE(input().controlCentre("front"));
}

// A click by name presses where a finger would: on a part of the control that nothing covers,
// in this scene and in the next.
TEST_F(ControlLocator, PressesAnUncoveredPointOfTheControl) {
  // The button here adds 1 and the next scene's adds 10, so the total tells which was pressed: 1,
  // then 0 for the covered press, then 10 make 11.
  int clicks = 0;
  front->addComponent<Button>().onClick().add([&] { ++clicks; });
  // Over all of the front box but its top strip and its right edge.
  GameObject& cover = box("cover", RectLayout::at({.5f, .5f}, {200, 160}, {-20, -20}));
  auto pressAt = [&](const char* name) {
    const auto p = input().controlCentre(name);
    if (p) click(*p);
    return p;
  };
  // front spans 440..640 by 860..1060 and cover 420..620 by 900..1060: the centre is hidden,
  // leaving 40 units at the top and 20 at the right to press.
  const auto p = pressAt("front");
  ASSERT_TRUE(p);
  EXPECT_EQ(hitObject(*p), front) << p->x << "," << p->y;
  EXPECT_EQ(clicks, 1);
  // Now 320..720 by 780..1180, which leaves no part of front free.
  cover.getComponent<RectTransform>()->setSizeDelta({400, 400});
  const auto hidden = input().controlCentre("front");
  ASSERT_TRUE(hidden) << "still shown, only covered";
  EXPECT_NEAR(hidden->x, 540, 1e-3f) << "nothing to reach: the centre, as a finger would";
  EXPECT_NEAR(hidden->y, 960, 1e-3f);
  pressAt("front");
  EXPECT_EQ(clicks, 1) << "the cover took the press";

  t.addScene("next", [&clicks](Scene& s) {
    GameObject& c = addCanvas(s, "nextCanvas");
    // Its centre lies beyond the screen's left edge.
    GameObject& b = addUiObject(s, "front", c, RectLayout::at({0, 0}, {100, 100}, {-70, 50}));
    b.addComponent<UiImage>();
    b.addComponent<Button>().onClick().add([&clicks] { clicks += 10; });
  });
  t->loadSceneNow(t->sceneIndex("next"));
  t.frames(1);
  const auto q = pressAt("front");
  ASSERT_TRUE(q);
  // The button runs from -70 to 30 with its centre at -20, so the point has to come from the strip
  // between 0 and 30 that is on screen.
  EXPECT_GE(q->x, 0);
  EXPECT_EQ(clicks, 11) << "the new scene's button, not the old one";
}

}  // namespace
}  // namespace ink
