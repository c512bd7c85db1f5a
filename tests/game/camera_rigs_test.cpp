/*
 * Checks the camera components on a small stage and then in the real game scene: the fight camera
 * that frames both seats, the blend between flat and perspective projection, the opening dolly,
 * and the helpers that fit, follow or swap views. RigWorld supplies two carts, a controller and a
 * level manager; a test hangs a rig on a new camera, moves seats or sets the game state, lets time
 * pass and compares the result with hand-computed values. Most rigs glide, so the waits are longer
 * than the motion they check.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "camera/camera_fitter.h"
#include "camera/camera_point.h"
#include "camera/camera_swap.h"
#include "camera/matrix_blender.h"
#include "camera/multiple_target_camera.h"
#include "camera/perspective_switcher.h"
#include "engine/base/log.h"
#include "engine/render/sprite_renderer.h"
#include "fight/enemy_controller.h"
#include "game/ab_test_manager.h"
#include "levels/level_manager.h"
#include "vehicle/cart.h"
#include "vehicle_fixture.h"

namespace ink {
namespace {

using States = GameController::States;

// Indexed column first, as glm stores matrices. A tolerance of 0 asks for exact equality, which
// the tests use where a blend has not begun or has ended.
void expectNear(const Mat4& a, const Mat4& b, float tol = 1e-4f) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      EXPECT_NEAR(a[c][r], b[c][r], tol) << "element " << c << "," << r;
}

void expectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

/// Two carts with a seat each, a level manager holding them and the controller whose state the
/// rigs read, on a screen of the given size.
class RigWorld : public test::VehicleWorld {
 public:
  // The screen size is set before any rig exists, because rigs choose their zoom from the screen's
  // shape when they start or are initialised.
  explicit RigWorld(int width = 1080, int height = 1920) {
    engine().setScreenSize(width, height);
    ab = &scene().createObject("ABTestManager").addComponent<ABTestManager>();
    gc = &scene().createObject("GameController").addComponent<GameController>();
    player = &cart("PlayerCart", {0, 1, 0});
    enemy = &cart("EnemyCart", {10, 1, 0});
    frames(1);
    // Placed after the controller's start, which would set a fight up on a level manager; so the
    // controller is handed it, as its start would have found it.
    lm = &scene().createObject("LevelManager").addComponent<LevelManager>();
    lm->player = player;
    lm->enemy = enemy;
    gc->levelManager = lm;
  }

  // The seat is a child of the cart's root but is placed in world space, so seatAt is where it
  // stands whatever the root's position.
  Cart& cart(const std::string& name, Vec3 seatAt) {
    GameObject& root = cartObject(name);
    GameObject& seat = scene().createObject(name + "Seat", &root.transform());
    seat.transform().setPosition(seatAt);
    Cart& c = cartOf(root);
    c.seat = &seat.addComponent<Piece>();
    return c;
  }
  Engine* operator->() { return &engine(); }
  /// Frames of 1/60 s of real time.
  void seconds(double s) { w.seconds(s); }
  void seatAt(Cart& c, Vec3 p) { c.seat->transform().setPosition(p); }

  /// The fight camera with the given offset, framing both seats for a second.
  MultipleTargetCamera& fightCamera(Vec3 offset) {
    MultipleTargetCamera& cam = rig<MultipleTargetCamera>();
    cam.offset = offset;
    cam.Init();
    // Longer than the 0.8 s after which the glide tightens, so an end zoom called next finds
    // smoothTime at 0.1.
    seconds(1);
    return cam;
  }

  /// A camera object carrying T, started.
  template <class T>
  T& rig(const std::string& name = "Rig") {
    GameObject& o = scene().createObject(name);
    // The Camera goes on before T, so that it is there when the frame below starts T. A component
    // that needs a further neighbour, such as PerspectiveSwitcher with its MatrixBlender, is built
    // by hand instead.
    o.addComponent<Camera>();
    T& t = o.addComponent<T>();
    frames(1);
    return t;
  }

  ABTestManager* ab = nullptr;
  GameController* gc = nullptr;
  LevelManager* lm = nullptr;
  Cart* player = nullptr;
  Cart* enemy = nullptr;
};

// The wider limit holds in a band of shapes and not for everything narrow: width over height of
// 0.45 and 1080 / 2340 = 0.46 give 75, while 0.4 on one side and 0.5 or 0.5625 on the other give
// 65. Despite its name, minZoom is the largest field of view.
TEST(MultipleTargetCamera, TallScreensOpenTheWideViewFurther) {
  struct Case {
    int w, h;
    float minZoom;
  } cases[] = {
      {400, 1000, 65}, {450, 1000, 75}, {500, 1000, 65}, {1080, 2340, 75}, {1080, 1920, 65}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    RigWorld w(c.w, c.h);
    EXPECT_FLOAT_EQ(w.rig<MultipleTargetCamera>().minZoom, c.minZoom);
  }
}

// The view grows evenly from 50 degrees at no spread to 65 at a spread of 40 and stays there. A
// spread of 20 is halfway, so 50 + 15 * 20 / 40 = 57.5.
TEST(MultipleTargetCamera, WantedViewWidensWithTheSpreadUpToTheLimit) {
  RigWorld w;
  MultipleTargetCamera& cam = w.rig<MultipleTargetCamera>();
  struct Case {
    float spread, fov;
  } cases[] = {{0, 50}, {20, 57.5f}, {40, 65}, {60, 65}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(cam.wantedFieldOfView(c.spread), c.fov) << c.spread;
}

TEST(MultipleTargetCamera, LeftAloneUntilInitThenTiltsGlidesAndZooms) {
  RigWorld w;
  MultipleTargetCamera& cam = w.rig<MultipleTargetCamera>();
  cam.offset = {0, 14, -50};
  Transform& t = cam.transform();
  t.setPosition({3, 4, 5});
  cam.cam->setFieldOfView(40);
  // Targets are set by Init, so half a second without it must leave position and field of view as
  // they were.
  w.frames(30);
  expectNear(t.position(), {3, 4, 5});
  EXPECT_FLOAT_EQ(cam.cam->fieldOfView(), 40);

  // Centre (10, -1) and spread 20: with the offset of (0, 14, -50) the camera has to settle at
  // (10, 13, -50), with the 57.5 degrees of the table above.
  w.seatAt(*w.player, {0, 1, 0});
  w.seatAt(*w.enemy, {20, -3, 0});
  cam.Init();
  ASSERT_EQ(cam.targets.size(), 2u);
  EXPECT_EQ(cam.targets[0].get(), &w.player->seat->gameObject());
  EXPECT_EQ(cam.targets[1].get(), &w.enemy->seat->gameObject());
  // The tighter glide comes after 0.8 s of real time, whatever the time scale.
  w->time().setTimeScale(0);
  w.seconds(0.75);
  EXPECT_FLOAT_EQ(cam.smoothTime, 0.4f);
  // 0.75 + 0.1 = 0.85 s, just past the change at 0.8 s.
  w.seconds(0.1);
  EXPECT_FLOAT_EQ(cam.smoothTime, 0.1f);
  w->time().setTimeScale(1);
  w.seconds(8);
  // The centre's height (-1) drives the camera's height; its depth is the offset's alone.
  expectNear(t.position(), {10, 13, -50});
  expectNear(t.eulerAngles(), {15, 0, 0}, 0.01f);
  EXPECT_NEAR(cam.cam->fieldOfView(), 57.5f, 0.01f);
}

// The two victory zooms keep the player's seat and the loss zoom the enemy's. With one target
// there is no spread, so the view narrows to maxZoom, which the zoom has set to 25. VictoryZoom
// also lifts the offset's height from 2 to 16, while the fall zooms leave it at 2.
TEST(MultipleTargetCamera, EndZoomsKeepOneSeatAndNarrowOnIt) {
  struct Case {
    const char* line;
    void (MultipleTargetCamera::*zoom)();
    bool keepsPlayer;
    float offsetY;
  } cases[] = {{"VictoryZoom", &MultipleTargetCamera::VictoryZoom, true, 16},
               {"VictoryFallZoom", &MultipleTargetCamera::VictoryFallZoom, true, 2},
               {"LossFallZoom", &MultipleTargetCamera::LossFallZoom, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    RigWorld w;
    MultipleTargetCamera& cam = w.fightCamera({0, 2, -30});
    LogCapture log(w->log());
    (cam.*c.zoom)();
    EXPECT_TRUE(log.contains(c.line));
    ASSERT_EQ(cam.targets.size(), 1u);
    Piece& kept = *(c.keepsPlayer ? w.player : w.enemy)->seat;
    EXPECT_EQ(cam.targets[0].get(), &kept.gameObject());
    // Back from the tight 0.1 reached during the fight, so the move to the single seat is a slow
    // one.
    EXPECT_FLOAT_EQ(cam.smoothTime, 0.4f);
    EXPECT_FLOAT_EQ(cam.maxZoom, 25);
    EXPECT_FLOAT_EQ(cam.offset.y, c.offsetY);
    w.seconds(10);
    EXPECT_NEAR(cam.cam->fieldOfView(), 25, 0.01f);
    const Vec3 seat = kept.transform().position();
    // The seat's own depth is left out; the distance comes from the offset alone.
    expectNear(cam.transform().position(), Vec3(seat.x, seat.y, 0) + cam.offset);
  }
}

// A seat that fell out of the arena (the loser's, loose after its ground contact, or the one an
// end zoom kept) gives way to a seat still in it, before the end zoom and after.
TEST(MultipleTargetCamera, ASeatFallenOutOfTheArenaGivesWayToTheOneThatRemains) {
  struct Case {
    const char* name;
    void (MultipleTargetCamera::*zoom)();  // none: the fight has not ended yet
    bool playerFalls;
  } cases[] = {
      {"win by the opponent's ground contact", &MultipleTargetCamera::LossFallZoom, false},
      {"loss by the player's ground contact", &MultipleTargetCamera::VictoryFallZoom, true},
      {"a fall before the end zoom", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RigWorld w;
    MultipleTargetCamera& cam = w.fightCamera({0, 18, -51});
    // In the first two cases the zoom keeps the very seat that falls next, so the camera has to go
    // back to a seat the zoom had dropped from its targets.
    if (c.zoom) (cam.*c.zoom)();
    Cart& fallen = c.playerFalls ? *w.player : *w.enemy;
    Cart& remains = c.playerFalls ? *w.enemy : *w.player;
    // Moved sideways too, so that a camera still following the fallen seat would miss in x as well
    // as in y.
    w.seatAt(fallen, {fallen.seat->transform().position().x + 2, -12, 0});
    w.seconds(4);
    const Vec3 seat = remains.seat->transform().position();
    expectNear(cam.transform().position(), Vec3(seat.x, seat.y, 0) + cam.offset, 0.01f);
  }
}

// The winner may follow the loser over the edge: the camera goes down with its seat and keeps
// it in the picture while it falls, rather than backing away into empty sky.
TEST(MultipleTargetCamera, AWinnerFallingOutOfTheArenaStaysInThePicture) {
  RigWorld w;
  MultipleTargetCamera& cam = w.fightCamera({0, 18, -51});  // as the game scene hangs it
  // The loser is down first, so when the player's seat falls as well there is no seat left in the
  // arena to turn to.
  w.seatAt(*w.enemy, {12, -6, 0});
  w.seconds(0.6);
  cam.VictoryFallZoom();
  const float start = w.player->seat->transform().position().y;
  for (int frame = 1; frame <= 180; ++frame) {
    const float t = static_cast<float>(frame) / 60;
    // Free fall with a slight drift, set by hand on each frame. After 180 frames t is 3 s and the
    // drop 0.5 * 9.81 * 9 = 44.1, which takes a seat starting at height 1 to about -43.
    w.seatAt(*w.player, {0.5f * t, start - 0.5f * 9.81f * t * t, 0});
    w.frames(1);
  }
  const Vec3 seat = w.player->seat->transform().position();
  ASSERT_LT(seat.y, -40);
  const Vec3 s = cam.cam->worldToScreenPoint(seat);
  EXPECT_GT(s.x, 0);
  EXPECT_LT(s.x, static_cast<float>(w->screenWidth()));
  EXPECT_GT(s.y, 0);
  EXPECT_LT(s.y, static_cast<float>(w->screenHeight()));
}

// An end zoom must cope with fewer than two targets. With none it still sets maxZoom but leaves
// the list empty and the camera where it is; with one it must not drop the last.
TEST(MultipleTargetCamera, EndZoomWithTheListShortDropsNothing) {
  RigWorld w;
  MultipleTargetCamera& cam = w.rig<MultipleTargetCamera>();
  // A fight decided before Init: no targets at all, and the camera stays put.
  cam.transform().setPosition({1, 2, 3});
  cam.LossFallZoom();
  cam.VictoryFallZoom();
  EXPECT_TRUE(cam.targets.empty());
  EXPECT_FLOAT_EQ(cam.maxZoom, 25);
  w.frames(5);
  expectNear(cam.transform().position(), {1, 2, 3});
  // One seat left: VictoryZoom keeps it and still raises the view.
  cam.Init();
  cam.VictoryFallZoom();
  cam.VictoryZoom();
  ASSERT_EQ(cam.targets.size(), 1u);
  EXPECT_EQ(cam.targets[0].get(), &w.player->seat->gameObject());
  EXPECT_FLOAT_EQ(cam.offset.y, 16);
}

// The side is decided at x = -1.5, which itself still counts as left: there the yaw goes to -40
// and the offset to 57, while -1.4 already gives 40 and -47. Outside the cohort neither changes.
TEST(MultipleTargetCamera, WinSwingTurnsAwayFromTheSideTheCameraStandsOn) {
  struct Case {
    bool cohort;
    float cameraX, yaw, offsetX;
  } cases[] = {
      {true, -1.5f, -40, 57}, {true, -10, -40, 57}, {true, -1.4f, 40, -47}, {false, -10, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cohort) + " at " + std::to_string(c.cameraX));
    RigWorld w;
    w.ab->rotatingCameraOnWin = c.cohort;
    MultipleTargetCamera& cam = w.rig<MultipleTargetCamera>();
    cam.transform().setPosition({c.cameraX, 0, 0});
    cam.VictoryZoom();
    EXPECT_FLOAT_EQ(cam.offset.x, c.offsetX);
    w.seconds(1.1);
    const float yaw = cam.transform().eulerAngles().y;
    // Euler angles may come back as 0 to 360, so a yaw of 320 is read as 320 - 360 = -40.
    EXPECT_NEAR(yaw > 180 ? yaw - 360 : yaw, c.yaw, 0.01f);
  }
}

// Factors outside 0 to 1 must return an end matrix exactly, hence the tolerance of 0; a blend that
// overshoots its time then still lands on its target.
TEST(MatrixBlender, LerpIsElementWiseAndClamped) {
  const Mat4 a = glm::ortho(-3.0f, 3.0f, -5.0f, 5.0f, 0.3f, 1000.0f);
  const Mat4 b = glm::perspective(glm::radians(60.0f), 0.6f, 0.3f, 1000.0f);
  expectNear(MatrixBlender::MatrixLerp(a, b, -1), a, 0);
  expectNear(MatrixBlender::MatrixLerp(a, b, 2), b, 0);
  const Mat4 q = MatrixBlender::MatrixLerp(a, b, 0.25f);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      EXPECT_FLOAT_EQ(q[c][r], a[c][r] + (b[c][r] - a[c][r]) * 0.25f);
}

TEST(PerspectiveSwitcher, StartsFlatAndBuildsBothMatricesForTheScreen) {
  RigWorld w;
  GameObject& o = w.scene().createObject("Switch");
  Camera& camera = o.addComponent<Camera>();
  o.addComponent<MatrixBlender>();
  PerspectiveSwitcher& s = o.addComponent<PerspectiveSwitcher>();
  w.frames(1);
  // 1080 / 1920 = 0.5625. The flat view is 50 units high either way from its centre, so its half
  // width is 50 * 0.5625 = 28.125.
  EXPECT_FLOAT_EQ(s.aspect, 0.5625f);
  expectNear(s.ortho, glm::ortho(-28.125f, 28.125f, -50.0f, 50.0f, 0.3f, 1000.0f), 0);
  expectNear(s.perspective, glm::perspective(glm::radians(60.0f), 0.5625f, 0.3f, 1000.0f), 1e-6f);
  expectNear(camera.projectionMatrix(), s.ortho, 0);
  EXPECT_TRUE(s.orthoOn);
  EXPECT_EQ(s.blender.get(), o.getComponent<MatrixBlender>());
}

// A camera with blender and switcher, started and still flat. The blender is added before the
// switcher, which holds a reference to it once started.
class BlendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& o = w.scene().createObject("Switch");
    camera = &o.addComponent<Camera>();
    o.addComponent<MatrixBlender>();
    s = &o.addComponent<PerspectiveSwitcher>();
    w.frames(1);
  }
  RigWorld w;
  Camera* camera = nullptr;
  PerspectiveSwitcher* s = nullptr;
};

TEST_F(BlendTest, HeldAtTimeScaleZeroAndEndsExactlyOnPerspective) {
  w->time().setTimeScale(0);
  s->EnableSwitch();
  // The direction flips at the call, although the matrix has not moved yet; the blend itself runs
  // on game time and waits while the scale is 0.
  EXPECT_FALSE(s->orthoOn);
  w.seconds(5);
  expectNear(camera->projectionMatrix(), s->ortho, 0);
  w->time().setTimeScale(1);
  // A blend takes 3 s, so 1.5 s is half of it and another 1.6 s passes the end. The loose
  // tolerance allows for frame steps; the final matrix must match exactly.
  w.seconds(1.5);
  expectNear(camera->projectionMatrix(), MatrixBlender::MatrixLerp(s->ortho, s->perspective, 0.5f),
             0.05f);
  w.seconds(1.6);
  expectNear(camera->projectionMatrix(), s->perspective, 0);
}

// Switching back after 1 s of 3 starts from the matrix reached, a third of the way, and not from
// full perspective. The way back takes the full 3 s again: 1.5 s later it is halfway between that
// matrix and the flat one.
TEST_F(BlendTest, SecondSwitchBlendsBackFromWhereTheFirstGot) {
  s->EnableSwitch();
  w.seconds(1);
  s->EnableSwitch();
  EXPECT_TRUE(s->orthoOn);
  const Mat4 from = camera->projectionMatrix();
  expectNear(from, MatrixBlender::MatrixLerp(s->ortho, s->perspective, 1.0f / 3), 0.05f);
  w.seconds(1.5);
  expectNear(camera->projectionMatrix(), MatrixBlender::MatrixLerp(from, s->ortho, 0.5f), 0.05f);
  w.seconds(1.6);
  expectNear(camera->projectionMatrix(), s->ortho, 0);
}

// The same band of shapes as for the fight camera: 0.45 gets the larger zoom, 0.4 and 0.5 the
// normal one. Both carts must be set before Init, which takes their seats.
TEST(CameraPoint, ZoomFollowsTheScreenShape) {
  struct Case {
    int w, h;
    float zoom;
  } cases[] = {{400, 1000, 30}, {450, 1000, 40}, {500, 1000, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    RigWorld w(c.w, c.h);
    CameraPoint& cp = w.rig<CameraPoint>();
    cp.player = w.player;
    cp.enemy = w.enemy;
    cp.Init();
    EXPECT_FLOAT_EQ(cp.zoom, c.zoom);
    EXPECT_EQ(cp.seatPlayer.get(), w.player->seat.get());
  }
}

// The counter shows the phase: 0 while drawing, 2 once the fight has begun, 3 after the end. The
// log counts at the bottom check that each change happens once, though the state is looked at on
// each frame.
TEST(CameraPoint, DollyAtTheFirstFightFrameThenFollowsAndMovesInAfterTheEnd) {
  RigWorld w;
  CameraPoint& cp = w.rig<CameraPoint>("CameraPoint");
  cp.transform().setPosition({0, 5, 0});
  cp.player = w.player;
  cp.enemy = w.enemy;
  cp.Init();
  Camera& main = *Camera::main(w->activeScene());
  w.frames(10);
  EXPECT_EQ(cp.counter, 0) << "waits while drawing";
  expectNear(cp.transform().position(), {0, 5, 0});

  LogCapture log(w->log());
  w.gc->State = States::play;
  w.frames(1);
  EXPECT_TRUE(log.contains("camera swap init"));
  EXPECT_EQ(cp.counter, 2);
  EXPECT_FALSE(main.orthographic());
  // The main camera jumps to a narrow view of 3 degrees from far away, then within 0.7 s moves in
  // to a depth of -50 while opening to 60 degrees.
  EXPECT_FLOAT_EQ(main.fieldOfView(), 3);
  expectNear(main.transform().position(), {0.21f, 0, -523.7f});
  w.seconds(0.7);
  EXPECT_FLOAT_EQ(main.fieldOfView(), 60);
  expectNear(main.transform().position(), {7.25f, 13.94f, -50});
  expectNear(main.transform().eulerAngles(), {15, 0, 0}, 0.01f);
  // Seats 10 apart with zoom 30: level with their midpoint, 40 back.
  expectNear(cp.transform().position(), {5, 5, -40});

  w.gc->State = States::win;
  w.frames(1);
  EXPECT_EQ(cp.counter, 3);
  EXPECT_TRUE(log.contains("gameover zoom"));
  w.seconds(1.05);
  EXPECT_FLOAT_EQ(cp.zoom, 15);
  // With the zoom down to 15 the seats, still 10 apart, give a distance of 10 + 15 = 25, and the
  // height has gone from 5 to -3.
  expectNear(cp.transform().position(), {5, -3, -25});
  EXPECT_EQ(log.count("camera swap init"), 1);
  EXPECT_EQ(log.count("gameover zoom"), 1);
}

// The view widens by how much taller the screen is than 1080x1920: 2340 / 1920 = 1.21875, so 60
// becomes 73.125. The five frames show it happens once; a second pass would give about 89.
TEST(CameraFitter, WidensTheMainViewOnTallScreensOnce) {
  struct Case {
    int w, h;
    float fov;
  } cases[] = {{1080, 1920, 60}, {1080, 2340, 60 * 1.21875f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    RigWorld w(c.w, c.h);
    Camera& main = *Camera::main(w->activeScene());
    main.setFieldOfView(60);
    w.rig<CameraFitter>();
    w.frames(5);
    EXPECT_NEAR(main.fieldOfView(), c.fov, 1e-3f);
  }
}

// The follower's place is the main camera's position plus the offset: (10, 0, -5) + (1, 2, 3) =
// (11, 2, -2).
TEST(CameraRigs, FollowerKeepsItsOffsetAndDynamicResolutionFollowsTheCohort) {
  RigWorld w;
  Camera& main = *Camera::main(w->activeScene());
  VictoryScreenCameraFollow& f = w.rig<VictoryScreenCameraFollow>();
  f.offset = {1, 2, 3};
  main.transform().setPosition({10, 0, -5});
  w.frames(1);
  expectNear(f.transform().position(), {11, 2, -2});

  for (bool flag : {false, true}) {
    // Set before the rig is made, and a new rig is made for each value, since its first frame is
    // what takes the flag over.
    w.ab->dynamicResolutionCamera = flag;
    EXPECT_EQ(
        w.rig<ABTESTDynamicCamera>().gameObject().getComponent<Camera>()->allowDynamicResolution(),
        flag);
  }
}

TEST(CameraSwap, SpaceFliesInAndUpGoesToTheWinCamera) {
  RigWorld w;
  GameObject& bg = w.scene().createObject("bg");
  GameObject& landscape = w.scene().createObject("landscape");
  GameObject& winCam = w.scene().createObject("winCam");
  winCam.transform().setPosition({4, 5, 6});
  GameObject& o = w.scene().createObject("CameraSwap");
  CameraSwap& swap = o.addComponent<CameraSwap>();
  swap.bg = &bg;
  swap.landscape = &landscape;
  swap.winCam = &winCam;
  w.frames(1);
  // The landscape waits 150 units to the side after the start, and Space brings it to x = 0.
  expectNear(landscape.transform().position(), {150, -5, 26});
  w->input().pushKey(Key::Space, true);
  w.seconds(1.1);
  expectNear(o.transform().position(), {0, 8.17f, -23});
  expectNear(bg.transform().position(), {0, 30, 0});
  expectNear(landscape.transform().position(), {0, -5, 26});
  EXPECT_NEAR(Camera::main(w->activeScene())->fieldOfView(), 70, 1e-3f);
  // Up moves the swap object itself to the win camera's place. Each wait of 1.1 s is long enough
  // for the moves to have ended.
  w->input().pushKey(Key::Up, true);
  w.seconds(1.1);
  expectNear(o.transform().position(), {4, 5, 6});
}

}  // namespace
}  // namespace ink

namespace ink {
namespace {

// The game scene's cameras through a fight start, and a reload in the middle of the blend.
TEST(GameSceneCameras, DrawingViewBlendsAndTheFightCameraTakesOver) {
  test::GameWorld w;
  GameController& gc = w.startGame();
  Camera* drawing = gc.drawingCamera->getComponent<Camera>();
  PerspectiveSwitcher& blend = *gc.drawingCamera->getComponent<PerspectiveSwitcher>();
  ASSERT_EQ(Camera::main(w->activeScene()), drawing) << "the pointer is read through it";
  expectNear(drawing->projectionMatrix(), blend.ortho, 0);

  gc.StartFight();
  w.seconds(0.35);
  // 0.35 s into a blend of 3 s is a factor of about 0.117, which shows that StartFight set the
  // blend going.
  const Mat4 half = MatrixBlender::MatrixLerp(blend.ortho, blend.perspective, 0.35f / 3);
  expectNear(drawing->projectionMatrix(), half, 0.05f);
  EXPECT_EQ(w->activeScene().findObjectOfType<CameraPoint>()->counter, 2);

  // A reload mid-blend: the new scene starts flat again and nothing of the old blend runs on.
  w->loadSceneNow(w->sceneIndex("Game"));
  w.frames(2);
  // The old controller and its cameras went with their scene, so everything is looked up again
  // instead of reusing gc, drawing or blend.
  GameController& again = w.controller();
  Camera* fresh = again.drawingCamera->getComponent<Camera>();
  const Mat4 flat = again.drawingCamera->getComponent<PerspectiveSwitcher>()->ortho;
  // Long enough for a blend that had survived the reload to show; the projection must still be
  // exactly flat.
  w.seconds(1);
  expectNear(fresh->projectionMatrix(), flat, 0);

  // A body under the seat holds the cart together, so the fight goes on while we look.
  const float seatX = again.levelManager->player->seat->transform().position().x;
  // A stroke 3.6 units wide, centred on the player's seat.
  w.drawStroke(seatX - 1.8f, seatX + 1.8f, 1.1f);
  again.StartFight();
  // Nobody drives: the framing is checked on seats at rest.
  for (EnemyController* e : w->activeScene().findObjectsOfType<EnemyController>(true))
    e->setEnabled(false);
  w.seconds(0.8);
  Camera* main = Camera::main(w->activeScene());
  ASSERT_NE(main, nullptr);
  // By now the main camera is the fight camera and no longer the drawing one, which was main
  // before the fight.
  EXPECT_EQ(main->gameObject().getComponent<MultipleTargetCamera>(), again.multiCamera.get());
  w.seconds(3);
  const MultipleTargetCamera& fight = *again.multiCamera;
  const Vec3 a = fight.targets[0]->transform().position();
  const Vec3 b = fight.targets[1]->transform().position();
  // The same rules as on the small stage, with the spread and centre taken from wherever the seats
  // have come to rest; the tolerance of 0.5 leaves room for small movements and the glide.
  EXPECT_NEAR(main->fieldOfView(), fight.wantedFieldOfView(std::fabs(a.x - b.x)), 0.5f);
  const Vec3 centre = (a + b) * 0.5f;
  expectNear(main->transform().position(), Vec3(centre.x, centre.y, 0) + fight.offset, 0.5f);
}

// Every corner of the drawing view lands on the squared paper, tall and wide screens alike.
TEST(GameSceneCameras, DrawingBoardFillsTheDrawingView) {
  for (const auto& [width, height] :
       {std::pair{1080, 1920}, {1080, 2340}, {1080, 2520}, {1920, 1080}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    test::GameWorld w;
    // Set before the game starts, so the scene's cameras are set up for this shape.
    w->setScreenSize(width, height);
    GameController& gc = w.startGame();
    const Camera& view = *gc.drawingCamera->getComponent<Camera>();
    std::vector<Vec3> tiles;
    for (const SpriteRenderer* s : w->activeScene().findObjectsOfType<SpriteRenderer>(true))
      if (s->gameObject().name == "tile") tiles.push_back(s->transform().position());
    ASSERT_FALSE(tiles.empty());
    // The tiles are taken to lie in one plane, so the first one's depth serves for all of them.
    const float z = tiles.front().z;
    for (const Vec2 corner : {Vec2{0, 0}, Vec2(width, 0), Vec2(0, height), Vec2(width, height)}) {
      const std::optional<Vec3> at = view.pointerToWorld(corner, z);
      ASSERT_TRUE(at);
      // A corner is covered when some tile's centre is within 2 units in both x and y, that is,
      // when it falls in a square of 4 by 4 around that centre.
      const bool covered = std::any_of(tiles.begin(), tiles.end(), [&](Vec3 t) {
        return std::fabs(at->x - t.x) <= 2 && std::fabs(at->y - t.y) <= 2;
      });
      EXPECT_TRUE(covered) << "corner " << corner.x << "," << corner.y << " sees " << at->x << ","
                           << at->y;
    }
  }
}

}  // namespace
}  // namespace ink
