/*
 * Checks how long tips stay, how their panel is sized and what happens without a manager. Tips are
 * raised through the static Show, then the game clock is advanced and the tips still under the
 * manager are examined.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game_fixture.h"
#include "screens/float_tip.h"
#include "screens/float_tip_manager.h"

namespace ink {
namespace {

std::vector<FloatTip*> liveTips() {
  std::vector<FloatTip*> out;
  // An object marked for destruction can still be found among the children, so it is left out
  // here.
  for (FloatTip* t : FloatTipManager::inst->gameObject().getComponentsInChildren<FloatTip>())
    if (!t->gameObject().isBeingDestroyed()) out.push_back(t);
  return out;
}

TEST(FloatTip, StaysOpaqueThenFadesForASecondAndGoes) {
  test::GameWorld w;
  w.startGame();
  FloatTipManager::Show("金币不足", 1);
  ASSERT_EQ(liveTips().size(), 1u);
  CanvasGroup& group = *liveTips()[0]->canvasGroup;
  // With a duration of 1 the three looks fall at 0.95, 1.5 and 2.05 seconds: just before the fade,
  // halfway through it and just after its end.
  w.seconds(0.95);
  EXPECT_FLOAT_EQ(group.alpha(), 1);
  w.seconds(0.55);
  EXPECT_GT(group.alpha(), 0.05f);
  EXPECT_LT(group.alpha(), 0.95f);
  w.seconds(0.55);
  EXPECT_TRUE(w.tips().empty());
}

TEST(FloatTip, PanelEndsFittedAroundTheMessage) {
  test::GameWorld w;
  w.startGame();
  for (const char* msg : {"视频未准备好", "OK", "a much longer message than the placeholder"}) {
    SCOPED_TRACE(msg);
    FloatTipManager::Show(msg, 1);
    // Earlier tips of this loop are still showing, so the newest is taken from the back.
    FloatTip& tip = *liveTips().back();
    w.frames(3);
    const Vec2 label = tip.rectMsg->size();
    EXPECT_NEAR(label.x, tip.txtMsg->preferredWidth(), 1);
    EXPECT_EQ(tip.rectWin->size(), label + Vec2(100, 40));
  }
}

TEST(FloatTip, TipsRaisedTogetherFadeOnTheirOwnTimers) {
  test::GameWorld w;
  w.startGame();
  FloatTipManager::Show("first", 0.5f);
  FloatTipManager::Show("second", 2);
  EXPECT_EQ(w.tips(), (std::vector<std::string>{"first", "second"}));
  // The first tip ends at 0.5 + 1 = 1.5 seconds and the second at 2 + 1 = 3, so looks at 1.6 and
  // 3.1 fall just after each.
  w.seconds(1.6);
  EXPECT_EQ(w.tips(), std::vector<std::string>{"second"});
  w.seconds(1.5);
  EXPECT_TRUE(w.tips().empty());
}

TEST(FloatTip, WithoutAManagerATipIsDropped) {
  test::GameWorld w;
  w.startGame();
  w->destroy(FloatTipManager::inst->gameObject());
  w.frames(1);
  EXPECT_FALSE(FloatTipManager::inst);
  FloatTipManager::Show("nobody sees this", 1);  // no crash, nothing shown
  w.frames(1);
}

}  // namespace
}  // namespace ink
