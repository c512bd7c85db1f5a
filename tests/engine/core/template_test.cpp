/*
 * Writes JSON files into a test engine's content folder, loads them as template objects and
 * compares the resulting trees, their copies in scenes and the error texts with what is expected.
 * Object references are followed through Probe components. Gauge shares its field list with a
 * plain JSON record, so that both readers can be held to the same results and messages. Component
 * types and layer names have to be registered before the first load, because the loader resolves
 * them by name. Tests that load several variants under one file name build a new engine for each,
 * since a template is kept once read.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/base/json_record.h"
#include "engine/core/fields.h"
#include "engine/core/template_copy.h"
#include "engine/core/template_loader.h"
#include "probe.h"
#include "support/test_engine.h"

namespace ink {
namespace {

using test::Probe;

// The defaults matter to the tests: a range written as {"max": 4} leaves min at 0, and the dump
// then shows both members.
struct Span {
  float min = 0, max = 1;
  static void describe(Fields<Span>& f) { f("min", &Span::min)("max", &Span::max); }
};

// Plain values, read both as a record and as the fields of the component below.
struct GaugeValues {
  int count = 0;
  float ratio = 0;
  Vec2 size{0, 0};
  Color tint;
  Span range;
  // The two readers spell a reference differently. A template gives a path such as "Mark", while a
  // stored record holds {"instanceID": n}.
  std::vector<Ref<GameObject>> marks;

  // Templated on the owner of the description, so that one list serves both the record and the
  // component. The member pointers name GaugeValues in both cases and reach a Gauge through its
  // base class.
  template <class T>
  static void describeValues(Fields<T>& f) {
    // The order of this chain is also the order in which json::dump writes the members, and the
    // stored text expected further down depends on it.
    f("count", &GaugeValues::count)("ratio", &GaugeValues::ratio)("size", &GaugeValues::size)(
        "tint", &GaugeValues::tint)("range", &GaugeValues::range)("marks", &GaugeValues::marks);
  }
  static void describe(Fields<GaugeValues>& f) { describeValues(f); }
};

// The values sit behind the component base, so their fields are not at the component's address.
class Gauge : public ComponentT<Gauge>, public GaugeValues {
 public:
  // This is the name that a template's "type" must give, and error messages about the component's
  // fields start with it.
  static constexpr const char* kTypeName = "Gauge";
  static void describe(Fields<Gauge>& f) { describeValues(f); }
};

// One tree covers the kinds of reference under test: a child by name, a path two levels down that
// passes through an inactive object, and the root of another template.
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
  // The layer name is set before anything is loaded, because Cart.json names its layer and a name
  // the engine does not know is a load error. Coin.json has to exist as well, as the Seat inside
  // Cart refers to it.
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
  // A template has no scene even though it is a complete object tree, so code that walks a
  // template must cope with a null scene.
  EXPECT_EQ(cart.scene(), nullptr) << "templates live outside scenes";
  const Probe* p = cart.getComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->label, "cart");
  EXPECT_EQ(p->target.get(), cart.find("Seat"));
  ASSERT_EQ(p->others.size(), 2u);
  // The entry is written as an object path but yields the Probe on that object. A reference to a
  // component type is resolved one step further than target, which yields the object itself.
  EXPECT_EQ(p->others[1].get(), cart.find("Wheels/Front")->getComponent<Probe>());
  EXPECT_FALSE(cart.find("Wheels")->activeSelf());
  EXPECT_EQ(cart.find("Seat")->tag(), "Player");
  // Cross-template references resolve to the other template's root.
  EXPECT_EQ(cart.find("Seat")->getComponent<Probe>()->target.get(),
            &t->resources().requireTemplate("Prefabs/Coin"));
  // Text resources are asked for without their extension: "names" reads names.txt.
  EXPECT_EQ(t->resources().requireText("names"), "Ann\nBob\n");
}

TEST_F(Templates, CopiesPointIntoTheCopyNotTheTemplate) {
  const GameObject& tmpl = t->resources().requireTemplate("Prefabs/Cart");
  Scene& s = t.start([](Scene&) {});
  // The position passed here replaces the template's own [1, 2, 0], so the copy's root ends up at
  // (-2, 0, 0).
  GameObject& copy = s.instantiate(tmpl, Vec3(-2, 0, 0), kQuatIdentity);
  const Probe* p = copy.getComponent<Probe>();
  EXPECT_EQ(p->target.get(), copy.find("Seat"));
  // References to components are remapped in the same way as references to objects. Had the
  // pointer merely been copied, it would still lead to the Probe inside the template.
  EXPECT_EQ(p->others[0].get(), copy.find("Seat")->getComponent<Probe>());
  EXPECT_EQ(p->others[1].get(), copy.find("Wheels/Front")->getComponent<Probe>());
  // References out of the copied tree stay as they were.
  EXPECT_EQ(copy.find("Seat")->getComponent<Probe>()->target.get(),
            &t->resources().requireTemplate("Prefabs/Coin"));
  EXPECT_EQ(copy.transform().position(), Vec3(-2, 0, 0));
  EXPECT_EQ(copy.scene(), &s);

  // The copy under a parent keeps the template's local placement.
  GameObject& holder = s.createObject("holder");
  // The holder is moved away from the origin so that a kept local position and a kept world
  // position give different results.
  holder.transform().setPosition({0, 10, 0});
  GameObject& second = s.instantiate(tmpl, &holder.transform());
  // The local placement (1, 2, 0) is added to the holder's (0, 10, 0), which gives (1, 12, 0).
  EXPECT_EQ(second.transform().position(), Vec3(1, 12, 0));
  t->destroy(copy);
  t.frames(1);
  // Destroying a copy must leave the template's own references alive, because later copies are
  // made from them.
  EXPECT_NE(tmpl.getComponent<Probe>()->target.get(), nullptr) << "the template is untouched";
}

TEST_F(Templates, BadInputNamesFileObjectAndField) {
  // Each text is stored as Prefabs/Bad.json, which is why a reference to "Prefabs/Bad" is a
  // reference to itself. The cut-off text has 13 characters, so the parser fails at byte 14, one
  // past its end. The misspelt "nam" is reported as a missing name, not as an unknown key.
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
    // Only a part of the message is compared, so the loader may add context around it, such as the
    // file name checked next.
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << "names the file: " << error;
  }
}

// Objects nested n deep: {"name": "L1", "children": [{"name": "L2", ...}]}.
std::string nestedObjects(int n) {
  // The text is built in loops, so a depth of 30000 costs no stack here. For n = 2 the result is
  // {"name": "L1", "children": [{"name": "L2", "children": []}]}: the innermost object gets an
  // empty list.
  std::string text;
  for (int i = 1; i <= n; ++i)
    text += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
  // Each level left one array and one object open, so each is closed by the same pair.
  for (int i = 1; i <= n; ++i)
    text += "]}";
  return text;
}

TEST(TemplateDepth, DeepTemplatesAreRefusedNamingTheFileInsteadOfCrashing) {
  // Two limits are at work. Each object adds two levels of JSON, itself and its children array, so
  // 65 objects make about 130 levels. That is under the parser's 512, and the object limit of 64
  // answers. With 30000 objects the parser gives up first.
  const struct {
    std::string json;
    std::string expected;  // empty: it loads
  } cases[] = {
      {nestedObjects(kMaxTemplateDepth), ""},
      {nestedObjects(kMaxTemplateDepth + 1), "objects nested deeper than 64 levels"},
      {nestedObjects(30'000), "nested deeper than 512 levels"},
  };
  for (const auto& c : cases) {
    test::TestEngine fresh;
    const auto file = fresh.dir().write("content/Prefabs/Deep.json", c.json);
    std::string error;
    const GameObject* root = fresh->resources().templateObject("Prefabs/Deep", &error);
    EXPECT_EQ(root != nullptr, c.expected.empty()) << error;
    // This also holds for the case that loads, because searching for an empty string finds it at
    // position 0.
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    if (!c.expected.empty()) {
      EXPECT_NE(error.find(file.string()), std::string::npos) << "names the file: " << error;
    }
  }
}

// Loads a one-object template holding a Gauge with the given members; nullptr with error set.
const GameObject* loadGauge(test::TestEngine& e, const std::string& members, std::string& error) {
  // Callers pass a new engine each time: the file name is fixed, and a second load on the same
  // engine could be answered from the cache.
  e->componentTypes().add<Gauge>();
  // The child named Mark is there for the marks field to refer to. The given members are spliced
  // in directly after "type", so they must be a comma-separated list without braces.
  e.dir().write(
      "content/G.json",
      R"({"name": "G", "children": [{"name": "Mark"}], "components": [{"type": "Gauge", )" +
          members + "}]}");
  return e->resources().templateObject("G", &error);
}

TEST(TemplateFields, ReadAndWriteAsTheSameMembersOfARecord) {
  // The marks are left out of the shared text because the record reader does not take paths.
  const std::string members =
      R"("count": 7, "ratio": 0.1, "size": [1.5, 2], "tint": [1, 0, 0], "range": {"max": 4})";
  test::TestEngine e;
  std::string error;
  const GameObject* g = loadGauge(e, members + R"(, "marks": ["Mark", null])", error);
  ASSERT_NE(g, nullptr) << error;
  const Gauge& gauge = *g->getComponent<Gauge>();
  EXPECT_EQ(gauge.marks[0].get(), g->find("Mark"));
  EXPECT_EQ(gauge.marks[1].get(), nullptr);

  auto record = json::parse<GaugeValues>("{" + members + "}");
  ASSERT_TRUE(record.ok()) << record.error;
  // What the input left out shows up here: the tint's alpha becomes 1 and range.min stays 0. Both
  // marks are written with instance ID 0, although the first one points at an object inside the
  // template.
  const std::string stored =
      R"({"count":7,"ratio":0.1,"size":[1.5,2.0],"tint":[1.0,0.0,0.0,1.0],)"
      R"("range":{"min":0.0,"max":4.0},"marks":[{"instanceID":0},{"instanceID":0}]})";
  // The cast selects the record's description, so the component's values are dumped exactly as a
  // plain GaugeValues would be.
  EXPECT_EQ(json::dump(static_cast<const GaugeValues&>(gauge)), stored);
  // Two empty references bring the record to the same length as the component's list, after which
  // the two dumps must be identical.
  record.value->marks.resize(2);
  EXPECT_EQ(json::dump(*record.value), stored);
}

TEST(TemplateFields, BadValuesGetTheRecordMessagesWithTheMemberPath) {
  // The path tells how deep the fault lies: an array index as in size[1], a nested member as in
  // range.max, or the bare field name when the whole value is wrong.
  struct Case {
    const char* member;
    const char* path;
    const char* what;
  } cases[] = {
      {R"("count": 3000000000)", "count",
       "expected an integer from -2147483648 to 2147483647, found number 3000000000"},
      {R"("count": 1.5)", "count", "expected an integer, found number 1.5"},
      {R"("ratio": "fast")", "ratio", "expected a number, found string"},
      {R"("size": [1])", "size", "expected an array of 2 numbers, found an array of 1"},
      {R"("size": [1, "x"])", "size[1]", "expected a number, found string"},
      {R"("tint": {})", "tint", "expected [r, g, b] or [r, g, b, a], found object"},
      {R"("range": {"max": true})", "range.max", "expected a number, found boolean"},
      {R"("marks": [{"instanceID": 0}, 3])", "marks[1]",
       R"(expected a path, {"template": path} or null, found number 3)"},
  };
  for (const Case& c : cases) {
    test::TestEngine e;
    std::string error;
    EXPECT_EQ(loadGauge(e, c.member, error), nullptr) << c.member;
    // The two readers share the path and the explanation and differ in the prefix: Gauge: field
    // "size[1]" in a template, member "size[1]" in a record.
    EXPECT_NE(error.find("Gauge: field \"" + std::string(c.path) + "\": " + c.what),
              std::string::npos)
        << error;
    auto record = json::parse<GaugeValues>(std::string("{") + c.member + "}");
    EXPECT_EQ(record.error, "member \"" + std::string(c.path) + "\": " + c.what);
  }
}

TEST(TemplateFields, NestedMembersNoDescriptionNamesAreRefusedInTemplatesOnly) {
  const std::string member = R"("range": {"min": 1, "mxa": 2})";
  test::TestEngine e;
  std::string error;
  EXPECT_EQ(loadGauge(e, member, error), nullptr);
  // The path stops at range, the last member that exists, and the unknown name is quoted after it.
  EXPECT_NE(error.find(R"(Gauge: field "range": unknown member "mxa")"), std::string::npos)
      << error;
  // A stored record may come from a later version with more members.
  auto record = json::parse<GaugeValues>("{" + member + "}");
  ASSERT_TRUE(record.ok()) << record.error;
  // The known member beside the unknown one must still be read, not just skipped along with it.
  EXPECT_EQ(record.value->range.min, 1);
}

TEST_F(Templates, CopiesInASceneLoadedLaterPointIntoTheirOwnTree) {
  const GameObject& tmpl = t->resources().requireTemplate("Prefabs/Cart");
  t.addScene("next", [](Scene&) {});
  Scene& first = t.start([](Scene&) {});
  // A Ref is kept instead of a plain pointer because it can be asked afterwards whether its object
  // still exists.
  const Ref<Probe> old(first.instantiate(tmpl).getComponent<Probe>());
  ASSERT_TRUE(old);

  t->loadScene("next");
  t.frames(1);
  EXPECT_FALSE(old) << "the copy went with its scene";
  // A second copy from the same template, made after the first has been destroyed, shows that
  // copying leaves nothing behind that ties the template to an earlier scene.
  GameObject& copy = t->activeScene().instantiate(tmpl);
  const Probe& p = *copy.getComponent<Probe>();
  EXPECT_EQ(p.target.get(), copy.find("Seat"));
  EXPECT_EQ(p.others[1].get(), copy.find("Wheels/Front")->getComponent<Probe>());
  EXPECT_EQ(tmpl.getComponent<Probe>()->target.get(), tmpl.find("Seat")) << "template untouched";
}

TEST(Resources, AFifoInTheContentFolderIsRefusedWithoutWaitingOnIt) {
  test::TestEngine e;
  // mkfifo does not create missing folders, so the Prefabs folder has to be there first.
  std::filesystem::create_directories(e->resources().contentDir() / "Prefabs");
  // Opening a FIFO for reading normally blocks until somebody opens it for writing. Nobody does
  // here, so a loader that simply opened the file would hang the test instead of failing it.
  for (const char* name : {"names.txt", "Prefabs/Cart.json"})
    ASSERT_EQ(::mkfifo((e->resources().contentDir() / name).c_str(), 0600), 0);
  std::string error;
  EXPECT_FALSE(e->resources().text("names", &error));
  EXPECT_NE(error.find("names.txt\" is a FIFO, not a regular file"), std::string::npos) << error;
  EXPECT_EQ(e->resources().templateObject("Prefabs/Cart", &error), nullptr);
  EXPECT_NE(error.find("Cart.json\" is a FIFO, not a regular file"), std::string::npos) << error;
}

TEST_F(Templates, MissingResourcesAndEscapingPathsAreRefused) {
  std::string error;
  EXPECT_EQ(t->resources().templateObject("Prefabs/None", &error), nullptr);
  EXPECT_NE(error.find("Prefabs/None"), std::string::npos);
  EXPECT_FALSE(t->resources().text("../../etc/passwd", &error));
  EXPECT_NE(error.find("not a valid resource path"), std::string::npos);
  // The require functions throw where templateObject and text return an empty result and fill in
  // the error string.
  EXPECT_THROW(t->resources().requireTemplate("/abs/path"), ResourceError);
}

}  // namespace
}  // namespace ink
