/*
 * Checks the geometry of the built-in meshes and who owns a mesh renderer's material. A shared
 * material is one object seen by all its users, while asking a renderer for its own material
 * separates it from them. Copies made from a template have to keep that distinction.
 */
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "support/test_engine.h"

namespace ink {
namespace {

constexpr Color kRedish{0.9f, 0.2f, 0.1f, 1};

// The shapes are convex and centred on the origin, so a triangle's centre, taken as a vector,
// points outwards and its dot product with the normal must be positive.
TEST(BuiltinMesh, EveryFaceNormalPointsOutwards) {
  for (MeshKind kind : {MeshKind::Box, MeshKind::Cylinder, MeshKind::Sphere}) {
    const MeshData& m = builtinMesh(kind);
    ASSERT_FALSE(m.positions.empty());
    ASSERT_EQ(m.positions.size() % 3, 0u);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    // Each three positions form one triangle; the normal of its first vertex stands for the face.
    for (size_t i = 0; i < m.positions.size(); i += 3) {
      const Vec3 centre = (m.positions[i] + m.positions[i + 1] + m.positions[i + 2]) / 3.0f;
      EXPECT_GT(glm::dot(m.normals[i], centre), 0) << static_cast<int>(kind) << " face " << i / 3;
      // Measures how far a vertex sticks out of the unit cube: 0.5 gives 0, while 0.6 would give
      // 0.1 and fail.
      for (const Vec3& p : {m.positions[i], m.positions[i + 1], m.positions[i + 2]})
        EXPECT_LE(glm::length(glm::max(glm::abs(p) - 0.5f, Vec3(0))), 1e-5f);  // unit sized
    }
  }
  // The quad faces the default camera, which looks along +z.
  for (const Vec3& n : builtinMesh(MeshKind::Quad).normals)
    EXPECT_EQ(n, Vec3(0, 0, -1));
}

TEST(MeshRendererMaterial, SharedChangesReachAllAndOwnChangesStayPut) {
  test::TestEngine te;
  MeshRenderer *a = nullptr, *b = nullptr;
  te.start([&](Scene& s) {
    a = &s.createObject("A").addComponent<MeshRenderer>();
    b = &s.createObject("B").addComponent<MeshRenderer>();
  });
  auto wood = std::make_shared<Material>(Material{{0.6f, 0.4f, 0.2f, 1}});
  a->setSharedMaterial(wood);
  b->setSharedMaterial(wood);
  // Changed through the test's own pointer after both renderers were given it, so a renderer that
  // had copied the material would still show 0.4.
  wood->color.g = 0.5f;
  EXPECT_EQ(a->color().g, 0.5f);
  EXPECT_EQ(b->color().g, 0.5f);

  // A damaged piece greys out alone.
  a->material().color = {0.5f, 0.5f, 0.5f, 1};
  EXPECT_EQ(a->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(b->color(), (Color{0.6f, 0.5f, 0.2f, 1}));
  EXPECT_EQ(wood->color, b->color());
  // The first call to material() gave this renderer a copy of its own, and sharedMaterial() now
  // returns that copy instead of wood.
  EXPECT_NE(a->sharedMaterial(), wood);
}

TEST(MeshRendererMaterial, TemplateCopiesOwnTheirMaterialButKeepSharing) {
  test::TestEngine te;
  // The templates stand outside any scene and outlive the copying, so source and copy can be
  // compared afterwards.
  GameObject source("Piece");
  MeshRenderer& own = source.addComponent<MeshRenderer>();
  own.material().color = kRedish;
  GameObject sharedSource("Shared");
  auto paint = std::make_shared<Material>();
  sharedSource.addComponent<MeshRenderer>().setSharedMaterial(paint);

  GameObject *copy = nullptr, *sharedCopy = nullptr;
  te.start([&](Scene& s) {
    copy = &s.instantiate(source);
    sharedCopy = &s.instantiate(sharedSource);
  });
  MeshRenderer& c = *copy->getComponent<MeshRenderer>();
  EXPECT_EQ(c.color(), kRedish);
  // Were the material shared with the template, this would also turn the template's red to 0.
  c.material().color.r = 0;
  EXPECT_EQ(own.color(), kRedish);
  EXPECT_EQ(sharedCopy->getComponent<MeshRenderer>()->sharedMaterial(), paint);
}

}  // namespace
}  // namespace ink
