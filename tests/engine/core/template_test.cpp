#include <gtest/gtest.h>

#include "engine/core/template_copy.h"
#include "probe.h"
#include "support/test_engine.h"

namespace ink {
namespace {

using test::Probe;

constexpr const char* kCart = R"({
  "name": "Cart", "layer": "EnemyLayer", "position": [1, 2, 0],
  "components": [{"type": "Probe", "label": "cart", "target": "Seat",
                  "others": ["Seat", "Wheels/Front"]}],
  "children": [
    {"name": "Seat", "tag": "Player", "components": [{"type": "Probe", "label": "seat",
                                                     "target": {"template": "Prefabs/Coin"}}]},
    {"name": "Wheels", "active": false, "children": [
      {"name": "Front", "rotation": [0, 0, 90], "components": [{"type": "Probe", "label": "w"}]}]}
  ]
})";

class Templates : public ::testing::Test {
 protected:
  void SetUp() override {
    t.engine().componentTypes().add<Probe>();
    t.engine().layers().setName(9, "EnemyLayer");
    t.dir().write("content/Prefabs/Cart.json", kCart);
    t.dir().write("content/Prefabs/Coin.json", R"({"name": "Coin"})");
    t.dir().write("content/names.txt", "Ann\nBob\n");
  }
  test::TestEngine t;
};

TEST_F(Templates, LoadsTreeWithFieldsLayersAndReferences) {
  const GameObject& cart = t->resources().requireTemplate("Prefabs/Cart");
  EXPECT_EQ(cart.layer(), 9);
  EXPECT_EQ(cart.scene(), nullptr) << "templates live outside scenes";
  const Probe* p = cart.getComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->label, "cart");
  EXPECT_EQ(p->target.get(), cart.find("Seat"));
  ASSERT_EQ(p->others.size(), 2u);
  EXPECT_EQ(p->others[1].get(), cart.find("Wheels/Front")->getComponent<Probe>());
  EXPECT_FALSE(cart.find("Wheels")->activeSelf());
  EXPECT_EQ(cart.find("Seat")->tag(), "Player");
  // Cross-template references resolve to the other template's root.
  EXPECT_EQ(cart.find("Seat")->getComponent<Probe>()->target.get(),
            &t->resources().requireTemplate("Prefabs/Coin"));
  EXPECT_EQ(t->resources().requireText("names"), "Ann\nBob\n");
}

TEST_F(Templates, CopiesPointIntoTheCopyNotTheTemplate) {
  const GameObject& tmpl = t->resources().requireTemplate("Prefabs/Cart");
  Scene& s = t.start([](Scene&) {});
  GameObject& copy = s.instantiate(tmpl, Vec3(-2, 0, 0), kQuatIdentity);
  const Probe* p = copy.getComponent<Probe>();
  EXPECT_EQ(p->target.get(), copy.find("Seat"));
  EXPECT_EQ(p->others[0].get(), copy.find("Seat")->getComponent<Probe>());
  EXPECT_EQ(p->others[1].get(), copy.find("Wheels/Front")->getComponent<Probe>());
  // References out of the copied tree stay as they were.
  EXPECT_EQ(copy.find("Seat")->getComponent<Probe>()->target.get(),
            &t->resources().requireTemplate("Prefabs/Coin"));
  EXPECT_EQ(copy.transform().position(), Vec3(-2, 0, 0));
  EXPECT_EQ(copy.scene(), &s);

  // The copy under a parent keeps the template's local placement.
  GameObject& holder = s.createObject("holder");
  holder.transform().setPosition({0, 10, 0});
  GameObject& second = s.instantiate(tmpl, &holder.transform());
  EXPECT_EQ(second.transform().position(), Vec3(1, 12, 0));
  t->destroy(copy);
  t.frames(1);
  EXPECT_NE(tmpl.getComponent<Probe>()->target.get(), nullptr) << "the template is untouched";
}

TEST_F(Templates, BadInputNamesFileObjectAndField) {
  struct Case {
    const char* json;
    const char* expected;
  } cases[] = {
      {R"({"name": "X", "components": [{"type": "Nope"}]})", "unknown component type \"Nope\""},
      {R"({"name": "X", "children": [{"name": "Y", "components": [{"type": "Probe",
          "label": 3}]}]})",
       "object \"Y\": Probe: field \"label\": expected a string"},
      {R"({"name": "X", "components": [{"type": "Probe", "lable": "a"}]})",
       "unknown field \"lable\""},
      {R"({"name": "X", "components": [{"type": "Probe", "target": "Missing/Path"}]})",
       "no object at path \"Missing/Path\""},
      {R"({"name": "X", "layer": "NoSuchLayer"})", "\"layer\": no layer"},
      {R"({"name": "X", "position": [1, 2]})", "\"position\""},
      {R"({"name": "X", "components": [{"type": "Probe", "target": {"template": "Gone"}}]})",
       "template \"Gone\""},
      {R"({"name": "X", "components": [{"type": "Probe", "target": {"template": "Prefabs/Bad"}}]})",
       "refers to itself"},
      {R"({"name": "X",)", "invalid JSON at byte 14, line 1, column 14"},
      {R"({"nam": "X"})", "needs a non-empty \"name\""},
  };
  for (const Case& c : cases) {
    // A fresh engine per case: templates are cached once read.
    test::TestEngine fresh;
    fresh->componentTypes().add<Probe>();
    fresh.dir().write("content/Prefabs/Bad.json", c.json);
    std::string error;
    EXPECT_EQ(fresh->resources().templateObject("Prefabs/Bad", &error), nullptr) << c.json;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << "names the file: " << error;
  }
}

TEST_F(Templates, MissingResourcesAndEscapingPathsAreRefused) {
  std::string error;
  EXPECT_EQ(t->resources().templateObject("Prefabs/None", &error), nullptr);
  EXPECT_NE(error.find("Prefabs/None"), std::string::npos);
  EXPECT_FALSE(t->resources().text("../../etc/passwd", &error));
  EXPECT_NE(error.find("not a valid resource path"), std::string::npos);
  EXPECT_THROW(t->resources().requireTemplate("/abs/path"), ResourceError);
}

}  // namespace
}  // namespace ink
