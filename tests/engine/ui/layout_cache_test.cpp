// The UI keeps placements and text fits from frame to frame: a steady frame redoes none of them,
// every change of a layout input redoes what it touches, and what is kept always equals what a
// fresh computation gives.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace ink {
namespace {

// A panel holding a fitted label, a box under the label and a button beside it; a second panel
// to move things into.
struct LayoutWorld : test::UiWorld {
  LayoutWorld() {
    // As wide as most of the canvas, so that the screen's shape reaches the label's fit.
    panel = &box("panel", {{0.1f, 0.5f}, {0.9f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 400}});
    other = &box("other", RectLayout::at({0.5f, 0.2f}, {500, 300}));
    labelObject = &addUiObject(*scene, "label", *panel,
                               {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 40}, {-40, 60}});
    label = &labelObject->addComponent<Text>();
    label->setText("金币");
    label->setFit(TextFit::Height);
    label->setWrap(true);
    under = &box("under", RectLayout::stretch(4), labelObject);
    button = &box("button", RectLayout::at({1, 0}, {120, 80}), panel);
    button->addComponent<Button>();
  }

  UiStats settle() {
    t.frames(1);
    draw();
    return ui->stats();
  }

  GameObject* panel = nullptr;
  GameObject* other = nullptr;
  GameObject* labelObject = nullptr;
  Text* label = nullptr;
  GameObject* under = nullptr;
  GameObject* button = nullptr;
};

RectTransform& rectOf(GameObject& go) {
  return *go.getComponent<RectTransform>();
}

// What the UI's own walk places each object at equals the placement worked out afresh from
// the current values.
void expectKeptEqualsFresh(GameObject& canvas) {
  int checked = 0;
  walkCanvas(*canvas.getComponent<Canvas>(), [&](const UiNode& node) {
    const RectTransform* r = node.object->getComponent<RectTransform>();
    if (!r || node.object == &canvas) return;
    const RectPlacement fresh = r->placement();
    EXPECT_EQ(node.placement.rect, fresh.rect) << node.object->name;
    EXPECT_EQ(node.placement.toScreen.x, fresh.toScreen.x) << node.object->name;
    EXPECT_EQ(node.placement.toScreen.y, fresh.toScreen.y) << node.object->name;
    EXPECT_EQ(node.placement.toScreen.origin, fresh.toScreen.origin) << node.object->name;
    ++checked;
  });
  EXPECT_GT(checked, 0);
}

// Some lines long at the label's width.
const std::string kLong =
    "金币不足，金币不足，金币不足，金币不足，金币不足，金币不足，金币不足，金币不足";

struct Change {
  const char* name;
  std::function<void(LayoutWorld&)> apply;
  bool refits;         // the label's fit depends on it
  bool places = true;  // it moves or resizes something
};

const Change kChanges[] = {
    {"Text",
     [](LayoutWorld& w) {
       w.label->setText(std::string(12, 'x') + "，金币不足，金币不足，金币不足，金币不足");
     },
     true},
    {"FontSize", [](LayoutWorld& w) { w.label->setFontSize(72); }, true},
    // One line either way: refitted, to the same size.
    {"Wrap", [](LayoutWorld& w) { w.label->setWrap(false); }, true, false},
    {"RectSize",
     [](LayoutWorld& w) {
       rectOf(*w.labelObject).setSizeDelta({-200, 10});
     },
     true},
    {"Anchors",
     [](LayoutWorld& w) {
       rectOf(*w.labelObject).setAnchors({0.2f, 0.5f}, {0.8f, 0.5f});
     },
     true},
    {"Position",
     [](LayoutWorld& w) {
       rectOf(*w.labelObject).setAnchoredPosition({30, -20});
     },
     false},
    {"ParentSize",
     [](LayoutWorld& w) {
       rectOf(*w.panel).setSizeDelta({-300, 400});
     },
     true},
    {"ParentScale",
     [](LayoutWorld& w) {
       w.panel->transform().setLocalScale({0.5f, 0.5f, 1});
     },
     false},
    {"Rotation",
     [](LayoutWorld& w) {
       w.labelObject->transform().setLocalEulerAngles({0, 0, 30});
     },
     false},
    {"Reparent",
     [](LayoutWorld& w) { w.labelObject->transform().setParent(&w.other->transform(), false); },
     true},
    {"ScreenSize", [](LayoutWorld& w) { w.t->setScreenSize(1080, 1200); }, true},
    {"ReferenceResolution",
     [](LayoutWorld& w) {
       w.canvas->getComponent<Canvas>()->setReferenceResolution({720, 1280});
     },
     true},
    // Changed while hidden: taken up when it shows again.
    {"Activation",
     [](LayoutWorld& w) {
       w.labelObject->setActive(false);
       const UiStats shown = w.settle();
       rectOf(*w.panel).setSizeDelta({-300, 400});
       w.label->setText(kLong);
       EXPECT_EQ(w.settle().refits, shown.refits) << "a hidden text was refitted";
       w.labelObject->setActive(true);
     },
     true},
};

class LayoutChange : public ::testing::TestWithParam<Change> {};

TEST_P(LayoutChange, RedoesWhatItTouchesAndKeepsTheRest) {
  LayoutWorld w;
  w.settle();
  const UiStats before = w.settle();
  // A steady frame, with the pointer held on a control as a driving player holds it.
  w.input().pushPointerDown(rectOf(*w.button).screenRect().center());
  w.t.frames(1);
  const UiStats steady = w.settle();
  EXPECT_EQ(steady.placements, before.placements) << "a steady frame placed something again";
  EXPECT_EQ(steady.refits, before.refits) << "a steady frame refitted a text";

  const Change& change = GetParam();
  change.apply(w);
  const UiStats after = w.settle();
  if (change.places) {
    EXPECT_GT(after.placements, steady.placements) << "nothing was placed again";
  }
  if (change.refits) {
    EXPECT_GT(after.refits, steady.refits) << "the label was not refitted";
  }
  expectKeptEqualsFresh(*w.canvas);
  // The fit holds: the label is as tall as its text at its current width.
  EXPECT_FLOAT_EQ(rectOf(*w.labelObject).size().y, w.label->preferredHeight());

  // And then it is steady again.
  const UiStats again = w.settle();
  EXPECT_EQ(w.settle().placements, again.placements);
  EXPECT_EQ(w.settle().refits, again.refits);
}

INSTANTIATE_TEST_SUITE_P(Inputs, LayoutChange, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// A size set by hand on a fitted text is put back to the text's size at the end of the frame,
// as every frame did before the fits were kept.
TEST(LayoutKept, FitOverridesASizeSetByHand) {
  LayoutWorld w;
  w.settle();
  const float fitted = rectOf(*w.labelObject).size().y;
  ASSERT_GT(fitted, 0);
  rectOf(*w.labelObject).setSizeDelta({-40, 999});
  w.settle();
  EXPECT_FLOAT_EQ(rectOf(*w.labelObject).size().y, fitted);
}

// The same text set again is no change.
TEST(LayoutKept, SameTextAgainRefitsNothing) {
  LayoutWorld w;
  w.settle();
  const UiStats before = w.settle();
  w.label->setText(std::string(w.label->text()));
  EXPECT_EQ(w.settle().refits, before.refits);
}

// Fades and switches of canvas groups need no layout, and still show at once.
TEST(LayoutKept, CanvasGroupAlphaShowsWithoutPlacing) {
  LayoutWorld w;
  CanvasGroup& group = w.panel->addComponent<CanvasGroup>();
  w.settle();
  const UiStats before = w.settle();
  const size_t shown = w.draw().quads.size();
  group.setAlpha(0);
  EXPECT_LT(w.draw().quads.size(), shown);
  EXPECT_EQ(w.settle().placements, before.placements);
}

// Components added and removed between frames are seen by the next walk: a graphic removed is
// no longer drawn, one added is.
TEST(LayoutKept, ComponentsAddedAndRemovedShowNextFrame) {
  LayoutWorld w;
  w.settle();
  const size_t shown = w.draw().quads.size();
  w.under->removeComponent<UiImage>();
  w.t.frames(1);
  EXPECT_EQ(w.draw().quads.size(), shown - 1);
  w.under->addComponent<UiImage>();
  w.under->addComponent<RawImage>();
  EXPECT_EQ(w.draw().quads.size(), shown + 1);
}

}  // namespace
}  // namespace ink

namespace ink {
namespace {

// Across a scene load: what the kept canvas keeps stays right and steady, the new scene's
// interface is laid out from scratch, and a kept label moved into the new scene's canvas is
// placed and fitted there.
TEST(LayoutKept, AcrossASceneLoad) {
  LayoutWorld w;
  GameObject& kept = addCanvas(*w.scene, "kept", 1);
  GameObject& keptPanel = w.box("keptPanel", RectLayout::at({0.5f, 0.8f}, {400, 200}), &kept);
  w.t->dontDestroyOnLoad(kept);
  w.labelObject->transform().setParent(&keptPanel.transform(), false);
  w.settle();
  const float keptHeight = rectOf(*w.labelObject).size().y;

  w.t.addScene("next", [](Scene& s) {
    GameObject& c = addCanvas(s, "nextCanvas");
    GameObject& wide = addUiObject(s, "wide", c, RectLayout::at({0.5f, 0.5f}, {900, 300}));
    wide.addComponent<UiImage>();
  });
  w.t->loadSceneNow(w.t->sceneIndex("next"));
  w.settle();
  const UiStats loaded = w.settle();
  EXPECT_EQ(w.settle().placements, loaded.placements);
  EXPECT_EQ(w.settle().refits, loaded.refits);
  EXPECT_FLOAT_EQ(rectOf(*w.labelObject).size().y, keptHeight);
  expectKeptEqualsFresh(kept);
  GameObject* next = w.t->activeScene().findObject("nextCanvas");
  ASSERT_NE(next, nullptr);
  expectKeptEqualsFresh(*next);

  GameObject* wide = w.t->activeScene().findObject("wide");
  ASSERT_NE(wide, nullptr);
  w.label->setText(kLong);
  w.labelObject->transform().setParent(&wide->transform(), false);
  const UiStats moved = w.settle();
  EXPECT_GT(moved.refits, loaded.refits);
  EXPECT_FLOAT_EQ(rectOf(*w.labelObject).size().y, w.label->preferredHeight());
  expectKeptEqualsFresh(*next);
}

}  // namespace
}  // namespace ink
