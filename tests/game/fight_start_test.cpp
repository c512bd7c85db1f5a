/*
 * Checks the way from the drawing screen into a fight, using the full game world. The tests draw
 * under the seat with pointer events, press the screen's own buttons and then look at the cart's
 * pieces, its joints and the controller's state. The last test runs the game's executable as a
 * separate process on a prepared data folder and a damaged copy of the content, because what it
 * checks is the exit code and the error output.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>

#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "game_fixture.h"
#include "levels/level_manager.h"
#include "vehicle/draw.h"

namespace ink {
namespace {

// Looks only at joints that sit on from and connect to the body of to. A joint placed the other
// way round does not count, so the order of the arguments matters.
bool holds(const Piece& from, const Piece& to) {
  for (const FixedJoint2D* j : from.gameObject().getComponents<FixedJoint2D>())
    if (j->connectedBody() == to.gameObject().getComponent<Rigidbody2D>()) return true;
  return false;
}

// The first fight on a fresh data folder: a stroke drawn with pointer events under the seat of
// the blueprint, then the fight button. The short stroke reaches the back wheel only.
TEST(FightStart, DrawnBodyIsWeldedOnAndBothCartsStandLoose) {
  for (bool reachesFront : {true, false}) {
    SCOPED_TRACE(reachesFront ? "long stroke" : "short stroke");
    test::GameWorld w;
    GameController& gc = w.startGame();
    LevelManager& lm = *gc.levelManager;
    Cart& player = *lm.player;
    Cart& enemy = *lm.enemy;
    EXPECT_FALSE(enemy.gameObject().activeSelf()) << "the opponent waits hidden";
    const float seatX = player.seat->transform().position().x;
    // Both strokes begin 1.8 left of the seat. The long one ends 1.8 right of it, the short one
    // 0.3 left of it and so well before the front wheel.
    w.drawStroke(seatX - 1.8f, reachesFront ? seatX + 1.8f : seatX - 0.3f, 1.1f);
    // A copy of the list, taken before the fight starts, so the joint check below looks at the
    // pieces as they were when the drawing ended.
    const std::vector<Ref<Piece>> drawn = player.pieces;
    ASSERT_GE(drawn.size(), 2u);
    ASSERT_TRUE(w.click("draw_fightBtn")) << "the fight is offered";

    EXPECT_EQ(gc.State, GameController::States::play);
    EXPECT_TRUE(enemy.gameObject().activeSelf());
    Piece& back = *player.wheels[0];
    Piece& front = *player.wheels[1];
    EXPECT_EQ(player.backWheel.get(), &back);
    EXPECT_EQ(player.frontWheel.get(), &front);
    // The opponent may have more than two wheels, so backWheel and frontWheel are checked as the
    // outermost ones by x instead of by index.
    for (const Ref<Piece>& wheel : enemy.wheels) {
      const float wx = wheel->transform().position().x;
      EXPECT_LE(wx, enemy.frontWheel->transform().position().x);
      EXPECT_GE(wx, enemy.backWheel->transform().position().x);
    }
    EXPECT_TRUE(back.alive);
    EXPECT_EQ(front.alive, reachesFront) << "a wheel fixed to nothing breaks";
    // One joint from the seat to any of these pieces is enough, since which piece lies nearest the
    // seat depends on the stroke.
    bool seatHeld = false;
    for (const Ref<Piece>& p : drawn)
      seatHeld = seatHeld || holds(*player.seat, *p);
    EXPECT_TRUE(seatHeld);
    // The lance carries the joint and the seat is its target, the reverse of the seat's own joint
    // to the body.
    EXPECT_TRUE(holds(*player.weapons[0], *player.seat));
    for (Cart* c : {&player, &enemy})
      for (const Rigidbody2D* rb : c->gameObject().getComponentsInChildren<Rigidbody2D>())
        EXPECT_FALSE(rb->isKinematic()) << rb->gameObject().name;
    for (const Ref<Piece>& wheel : enemy.wheels)
      EXPECT_TRUE(wheel->alive) << "the opponent's wheels come fixed";

    // Two seconds let the delayed steps of the fight start run and the carts come to rest before
    // their positions are judged.
    w.seconds(2);
    EXPECT_FALSE(lm.enemyThumb) << "the preview is gone";
    EXPECT_FALSE(gc.drawingCamera->activeSelf()) << "the arena's camera takes over";
    // Loose but standing: the carts rest on the floor in one piece (one that lost a wheel
    // may tip over).
    if (!reachesFront) continue;
    for (Cart* c : {&player, &enemy}) {
      const Vec3 seat = c->seat->transform().position();
      EXPECT_GT(seat.y, 1) << c->gameObject().name;
      // A piece that had come loose would roll or fall away, so a distance of 5 from the seat
      // serves as the limit for a cart still in one piece.
      for (const Ref<Piece>& p : c->pieces)
        EXPECT_LT(glm::distance(p->transform().position(), seat), 5) << p->gameObject().name;
    }
  }
}

TEST(DrawingScreen, RedrawClearsTheDrawingAndWithdrawsTheFight) {
  test::GameWorld w;
  GameController& gc = w.startGame();
  Cart& player = *gc.levelManager->player;
  // The cart has pieces before anything is drawn. Redraw must bring the list back to this size,
  // not to zero.
  const size_t builtIn = player.pieces.size();
  const float seatX = player.seat->transform().position().x;
  EXPECT_FALSE(w->input().controlCentre("draw_fightBtn")) << "nothing drawn, no fight";
  w.drawStroke(seatX - 1.8f, seatX + 1.8f, 1.1f);
  ASSERT_GT(player.pieces.size(), builtIn + 1);
  // The reference does not keep the piece alive: it reads as false once the piece is destroyed,
  // which is how the check after the redraw sees that the piece itself went and not just its list
  // entry.
  Ref<Piece> drawn = player.pieces.back();
  EXPECT_LT(gc.drawSystem->Ink(), 20);
  ASSERT_TRUE(w->input().controlCentre("draw_fightBtn"));

  ASSERT_TRUE(w.click("draw_restartBtn"));
  // 20 is the full amount of ink here, so the redraw gives back all that the stroke used.
  EXPECT_EQ(gc.drawSystem->Ink(), 20);
  EXPECT_EQ(player.pieces.size(), builtIn);
  EXPECT_FALSE(drawn) << "the drawn pieces are gone";
  EXPECT_FALSE(w->input().controlCentre("draw_fightBtn")) << "the fight is withdrawn";
  EXPECT_EQ(gc.State, GameController::States::draw);
}

// A stroke let go over a control ends there all the same: it becomes pieces and its line goes.
TEST(DrawingScreen, AStrokeReleasedOnAControlBecomesPieces) {
  test::GameWorld w;
  GameController& gc = w.startGame();
  Cart& player = *gc.levelManager->player;
  const size_t builtIn = player.pieces.size();
  const Camera& cam = *Camera::main(w->activeScene());
  const Vec3 seat = player.seat->transform().position();
  const Vec3 s = cam.worldToScreenPoint({seat.x - 1.8f, 1.1f, 0});
  // The start is worked out in world units under the seat, then converted to the coordinates that
  // pointer events use.
  const Vec2 from = screenFromPointer({s.x, s.y}, static_cast<float>(w->screenHeight()));
  const std::optional<Vec2> to = w->input().controlCentre("btnSettings");
  ASSERT_TRUE(to);
  Input& in = w->input();
  in.pushPointerDown(from);
  w.frames(1);
  // Keeps each move under 40 pixels: a way of 400 gives 11 steps of about 36. The added one also
  // keeps the count above zero, which the division in the loop needs.
  const int steps = static_cast<int>(glm::distance(from, *to) / 40) + 1;
  for (int i = 1; i <= steps; ++i) {
    // Both counters are cast to float because an integer division would give 0 until the last
    // step, and the pointer would jump there in one move.
    in.pushPointerMove(from + (*to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    w.frames(1);
  }
  // Without this the release would not be over a control and the rest of the test would prove
  // nothing.
  ASSERT_TRUE(in.isPointerOverUi()) << "the pointer rests on the control";
  const float inkLeft = gc.drawSystem->Ink();
  EXPECT_LT(inkLeft, 20);
  in.pushPointerUp();
  w.frames(1);
  w.seconds(1);
  EXPECT_GT(player.pieces.size(), builtIn + 1);
  EXPECT_EQ(gc.drawSystem->line->positionCount(), 0) << "the line does not stay on screen";
  EXPECT_FALSE(gc.drawSystem->isNowDrawing);
  EXPECT_TRUE(w->input().controlCentre("draw_fightBtn")) << "the fight is offered";
}

TEST(FightStart, AMissingOpponentTemplateStopsTheGameNamingIt) {
  // Declared outside the block so that the folder outlives the first world. The block closes that
  // world before the executable opens the same data.
  test::TempDir shared;
  {
    test::GameWorld run({}, &shared);
    GameController& gc = run.startGame();
    gc.loadedData.gamesWin = 7;  // past the scripted fights, not a boss fight
    gc.Save(nullptr);
  }
  const auto content = shared.path() / "content";
  // The enemy prefabs are removed from a copy, which leaves the source tree's content as it is for
  // other tests.
  std::filesystem::copy(std::filesystem::path(INK_SOURCE_DIR) / "content", content,
                        std::filesystem::copy_options::recursive);
  std::filesystem::remove_all(content / "Prefabs" / "Enemies");
  // The content folder is passed as an environment variable for this one command. Error output
  // goes to a file the test can read, and normal output is dropped.
  const std::string cmd = "INKCART_CONTENT_DIR=" + content.string() + " " + INKCART_EXE +
                          " --headless --frames 5 --data-dir " + (shared.path() / "data").string() +
                          " 2> " + (shared.path() / "err.txt").string() + " > /dev/null";
  const int status = std::system(cmd.c_str());
  // system() returns a wait status, not an exit code. WEXITSTATUS means something only if the
  // process ended by itself, so that is asserted first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 4);
  const std::string err = shared.read("err.txt");
  // Only the start of the template's name is compared, so the test holds whichever opponent was
  // picked.
  EXPECT_NE(err.find("Prefabs/Enemies/EnemyCart_"), std::string::npos) << err;
}

}  // namespace
}  // namespace ink
