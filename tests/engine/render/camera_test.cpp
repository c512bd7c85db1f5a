/*
 * Checks a camera's mapping between world points, screen points, rays and pointer pixels against
 * values worked out by hand, then how the main camera is looked up. Fixture tests get a fresh
 * engine and camera each, so one may change projection, pose or matrix without affecting the next.
 * The lookup tests build their own engine, since they decide whether a registry is present, and
 * add it before the scene starts. Screen points have their origin bottom left and carry the
 * distance along the camera's forward axis in z.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>

#include "engine/render/camera.h"
#include "engine/render/camera_registry.h"
#include "support/test_engine.h"

namespace ink {
namespace {

// A failure is reported at these lines rather than at the caller's, so callers that check several
// points pass a label in what.
void expectVec(const Vec3& a, const Vec3& b, float tol, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// A camera at (0, 0, -10) looking along +z on the default 1080x1920 screen.
struct CameraTest : ::testing::Test {
  test::TestEngine te;
  // Points into the scene held by te, so it is only good while that scene is loaded.
  Camera* camera = nullptr;
  void SetUp() override {
    te.start([&](Scene& s) { camera = &createMainCamera(s); });
  }
};

TEST_F(CameraTest, PerspectiveMapsKnownPointsToTheScreen) {
  // The camera is 10 units from the plane z = 0, so half the visible height there is 10 * tan(30)
  // = 5.77 and half the width 5.77 * 1080 / 1920 = 3.25.
  const float halfH = 10 * std::tan(glm::radians(30.0f));  // 60 degrees vertical
  const float halfW = halfH * 1080.0f / 1920.0f;
  expectVec(camera->worldToScreenPoint({0, 0, 0}), {540, 960, 10}, 1e-2f, "centre");
  expectVec(camera->worldToScreenPoint({halfW, halfH, 0}), {1080, 1920, 10}, 1e-2f, "top right");
  expectVec(camera->worldToScreenPoint({-halfW, -halfH, 0}), {0, 0, 10}, 1e-2f, "bottom left");
  // Twice as far, half as far from the centre.
  expectVec(camera->worldToScreenPoint({halfW, 0, 10}), {540 + 270, 960, 20}, 1e-2f, "far");
  // The inverse of the top right case: the z of 10 picks the depth, which lands on world z = -10 +
  // 10 = 0.
  expectVec(camera->screenToWorldPoint({1080, 1920, 10}), {halfW, halfH, 0}, 1e-3f);
}

TEST_F(CameraTest, OrthographicMapsKnownPointsToTheScreen) {
  camera->setOrthographic(true);
  // The size is half the visible height: 5 units up reach the top edge, pixel 1920, and half the
  // width is 5 * 1080 / 1920 = 2.81.
  camera->setOrthographicSize(5);
  const float halfW = 5 * 1080.0f / 1920.0f;
  expectVec(camera->worldToScreenPoint({0, 5, 0}), {540, 1920, 10}, 1e-2f);
  // World z 30 is 40 from the camera, yet x and y still reach the corner exactly as they would at
  // any other depth.
  expectVec(camera->worldToScreenPoint({-halfW, -5, 30}), {0, 0, 40}, 1e-2f);
  // Distance does not move a point on screen.
  expectVec(camera->screenToWorldPoint({1080, 0, 3}), {halfW, -5, -7}, 1e-3f);
}

// Compares each moved point with the origin's screen point, so only the direction of each axis is
// fixed here, in both projections; a mirrored axis would fail.
TEST_F(CameraTest, PhysicsPlaneShowsXRightYUpAndSmallerZNearer) {
  for (bool ortho : {false, true}) {
    camera->setOrthographic(ortho);
    const Vec3 o = camera->worldToScreenPoint({0, 0, 0});
    EXPECT_GT(camera->worldToScreenPoint({1, 0, 0}).x, o.x) << ortho;
    EXPECT_GT(camera->worldToScreenPoint({0, 1, 0}).y, o.y) << ortho;
    EXPECT_LT(camera->worldToScreenPoint({0, 0, -1}).z, o.z) << ortho;
  }
}

TEST_F(CameraTest, ScreenToWorldRoundTripsInBothProjections) {
  struct Case {
    bool ortho;
    Vec3 position;
    Vec3 euler;
  };
  // The first two cases keep the default pose; the tilted ones turn about all three axes, so a
  // wrong rotation order or sign between view matrix and transform cannot hide.
  const Case cases[] = {{false, {0, 0, -10}, {0, 0, 0}},
                        {true, {0, 0, -10}, {0, 0, 0}},
                        {false, {3, 2, -8}, {20, -15, 5}},
                        {true, {-1, 4, -6}, {30, 10, -20}}};
  const Vec3 screens[] = {{0, 0, 1}, {1080, 1920, 50}, {123, 1700, 7.5f}, {540, 960, 0.3f}};
  for (const Case& c : cases) {
    camera->setOrthographic(c.ortho);
    camera->transform().setPosition(c.position);
    camera->transform().setEulerAngles(c.euler);
    // The points include two opposite corners and depths from 0.3 to 50. A round trip alone would
    // also pass if both directions shared the same depth error, hence the separate check against
    // forward.
    for (const Vec3& s : screens) {
      const Vec3 world = camera->screenToWorldPoint(s);
      const Vec3 back = camera->worldToScreenPoint(world);
      expectVec(back, s, 2e-2f, (c.ortho ? "ortho " : "persp ") + std::to_string(s.x));
      // z is the distance along the camera's forward axis.
      EXPECT_NEAR(glm::dot(world - c.position, camera->transform().forward()), s.z, 1e-3f);
    }
  }
}

TEST_F(CameraTest, ExplicitProjectionIsUsedAsGivenUntilReset) {
  // The computed matrix follows the current mode, so each one is copied before the mode is
  // switched.
  camera->setOrthographic(true);
  const Mat4 ortho = camera->computedProjectionMatrix();
  camera->setOrthographic(false);
  const Mat4 persp = camera->computedProjectionMatrix();
  // Element by element halfway, as the game blends a flat view into a perspective one.
  Mat4 blend;
  for (int c = 0; c < 4; ++c)
    blend[c] = (ortho[c] + persp[c]) * 0.5f;
  camera->setProjectionMatrix(blend);
  EXPECT_TRUE(camera->hasCustomProjection());
  EXPECT_EQ(camera->projectionMatrix(), blend);

  // From the camera at z = -10 to z = 4 is a distance of 14, which is the expected screen z even
  // under the blended matrix. The divide by w gives -1 to 1, and adding 1 and scaling by half the
  // screen, 540 and 960, gives pixels.
  const Vec3 world{1.5f, -2, 4};
  const Vec4 clip = blend * camera->worldToCameraMatrix() * Vec4(world, 1);
  const Vec3 expected{(clip.x / clip.w + 1) * 540, (clip.y / clip.w + 1) * 960, 14};
  expectVec(camera->worldToScreenPoint(world), expected, 1e-2f);
  expectVec(camera->screenToWorldPoint(expected), world, 1e-3f);
  // Changing settings does not touch an explicit matrix.
  camera->setFieldOfView(20);
  EXPECT_EQ(camera->projectionMatrix(), blend);

  // The field of view became 20 while the explicit matrix was in force, so the comparison is with
  // the matrix computed now, not with the one saved in persp.
  camera->resetProjectionMatrix();
  EXPECT_FALSE(camera->hasCustomProjection());
  EXPECT_EQ(camera->projectionMatrix(), camera->computedProjectionMatrix());
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPointThroughThePixel) {
  // The near plane is 0.3 in front of the camera, so the centre ray starts at z = -9.7 rather than
  // at the camera itself.
  const Ray centre = camera->screenPointToRay({540, 960, 0});
  expectVec(centre.origin, {0, 0, -10 + 0.3f}, 1e-4f);
  expectVec(centre.direction, {0, 0, 1}, 1e-5f);
  // A point 25 deep behind the same pixel has to lie on that pixel's ray, whatever depth is
  // chosen.
  const Vec3 target = camera->screenToWorldPoint({100, 1800, 25});
  const Ray r = camera->screenPointToRay({100, 1800, 0});
  const Vec3 toTarget = glm::normalize(target - r.origin);
  expectVec(r.direction, toTarget, 1e-4f);

  // Orthographic rays are parallel and differ in origin instead. The expected corner relies on the
  // default size of 5, which this test does not set.
  camera->setOrthographic(true);
  const Ray o = camera->screenPointToRay({0, 1920, 0});
  expectVec(o.direction, {0, 0, 1}, 1e-5f);
  expectVec(o.origin, {-5 * 1080.0f / 1920.0f, 5, -9.7f}, 1e-4f);
}

TEST_F(CameraTest, PointerPixelsFlipToScreenPoints) {
  // Input's pointer has its origin top left; the top-left pointer pixel is the top-left of the
  // view.
  const Vec2 screen = screenFromPointer({0, 0}, 1920);
  const Vec3 world = camera->screenToWorldPoint({screen.x, screen.y, 10});
  EXPECT_LT(world.x, 0);
  EXPECT_GT(world.y, 0);
  // Flipping twice with the same height gives back the starting pixel exactly, so the one function
  // converts in either direction.
  EXPECT_EQ(screenFromPointer(screenFromPointer({12, 34}, 1920), 1920), Vec2(12, 34));
}

TEST_F(CameraTest, ThePointerMeetsAPlaneWhereItsPixelShowsIt) {
  const float halfH = 10 * std::tan(glm::radians(30.0f));
  const float halfW = halfH * 1080.0f / 1920.0f;
  struct Case {
    Vec2 pixel;
    Vec3 world;
  };
  // Pointer y grows downwards: pixel (810, 480) is 270 right of the centre and 480 above it, half
  // of each half extent. A pixel covers about 0.006 units here, so the 1e-3 tolerance also catches
  // a flip that is one row out.
  const Case cases[] = {{{540, 960}, {0, 0, 0}},
                        {{0, 0}, {-halfW, halfH, 0}},  // top left of the window
                        {{1080, 1920}, {halfW, -halfH, 0}},
                        {{810, 480}, {halfW / 2, halfH / 2, 0}}};
  Input& in = te->input();
  for (const Case& c : cases) {
    // The frame lets the input take in the press before it is read; the release and its frame
    // below let the next case begin with a new press.
    in.pushPointerDown(c.pixel);
    te.frames(1);
    const std::optional<Vec3> p = camera->pointerToWorld(in, 0);
    // No hit comes back as an empty optional, so this must stop the test before the value is read.
    ASSERT_TRUE(p);
    expectVec(*p, c.world, 1e-3f, std::to_string(c.pixel.x) + ", " + std::to_string(c.pixel.y));
    in.pushPointerUp();
    te.frames(1);
  }
  // Another plane: twice as far, twice as wide.
  expectVec(*camera->pointerToWorld(Vec2(0, 0), 10), {-2 * halfW, 2 * halfH, 10}, 1e-3f);
  // The camera sits at z = -10 looking towards +z, so the plane z = -20 could only be met by
  // following the ray backwards.
  EXPECT_FALSE(camera->pointerToWorld(Vec2(540, 960), -20)) << "behind the camera";
  camera->transform().setEulerAngles({0, 90, 0});  // looking along +x, beside the planes
  // The centre ray now runs parallel to z = 0, ten units away from it, and has no meeting point to
  // give.
  EXPECT_FALSE(camera->pointerToWorld(Vec2(540, 960), 0));
}

// Candidates are ranked by when they became enabled and active, not by creation order. The steps
// below take each camera out and put it back to show this.
TEST(CameraMain, IsTheFirstEnabledCameraTaggedMainCamera) {
  test::TestEngine te;
  te->addSystem<CameraRegistry>();
  Camera *disabled = nullptr, *main = nullptr;
  Scene& scene = te.start([&](Scene& s) {
    s.createObject("Untagged").addComponent<Camera>();
    GameObject& a = s.createObject("A");
    a.setTag("MainCamera");
    disabled = &a.addComponent<Camera>();
    disabled->setEnabled(false);
    GameObject& b = s.createObject("B");
    b.setTag("MainCamera");
    main = &b.addComponent<Camera>();
  });
  EXPECT_EQ(Camera::main(scene), main);
  // Deactivating the object is enough to drop its camera, though the component itself stays
  // enabled.
  main->gameObject().setActive(false);
  EXPECT_EQ(Camera::main(scene), nullptr);
  disabled->setEnabled(true);
  EXPECT_EQ(Camera::main(scene), disabled);
  // The camera of B comes back behind the one of A, which was enabled while B was inactive.
  main->gameObject().setActive(true);
  EXPECT_EQ(Camera::main(scene), disabled) << "enabled first";
  disabled->gameObject().setTag("Untagged");
  EXPECT_EQ(Camera::main(scene), main) << "the tag is read when asked";
}

TEST(CameraMain, NeverAnswersWithACameraOfAnUnloadedScene) {
  test::TestEngine te;
  CameraRegistry& registry = te->addSystem<CameraRegistry>();
  te.addScene("first", [](Scene& s) {
    createMainCamera(s);
    s.createObject("Kept").addComponent<Camera>();
  });
  te.addScene("second", [](Scene& s) { s.createObject("Nothing"); });
  te.addScene("third", [](Scene& s) { createMainCamera(s); });

  te->loadSceneNow(0);
  // The untagged camera outlives the coming load, which tells cameras dropped with their scene
  // from those that must stay registered.
  te->dontDestroyOnLoad(*te->activeScene().findObject("Kept"));
  Camera* first = Camera::main(te->activeScene());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Camera::main(te.engine()), first);
  // The registry counts untagged cameras as well; the tag matters only to the lookup.
  EXPECT_EQ(registry.cameras().size(), 2u);

  // This load is only requested here and is done once a frame runs, unlike loadSceneNow above.
  // From then on the pointer first must not be dereferenced.
  te->loadScene("second");
  te.frames(1);
  EXPECT_EQ(Camera::main(te->activeScene()), nullptr);
  EXPECT_EQ(Camera::main(te.engine()), nullptr) << "the kept camera is not tagged";
  ASSERT_EQ(registry.cameras().size(), 1u);
  EXPECT_EQ(registry.cameras()[0]->gameObject().name, "Kept");

  te->loadScene("third");
  te.frames(1);
  Camera* third = Camera::main(te.engine());
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->gameObject().scene(), &te->activeScene());
  // Destroying the object, with its scene still loaded, has to clear the lookup too.
  te->destroy(third->gameObject());
  te.frames(1);
  EXPECT_EQ(Camera::main(te.engine()), nullptr);
}

// A missing registry throws instead of giving null, so a setup mistake is not taken for a scene
// without a main camera.
TEST(CameraMain, WithoutARegistrySaysWhatIsMissing) {
  test::TestEngine te;
  Scene& scene = te.start([](Scene& s) { createMainCamera(s); });
  EXPECT_THROW(Camera::main(scene), std::logic_error);
}

}  // namespace
}  // namespace ink
