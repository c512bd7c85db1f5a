#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "probe.h"
#include "support/test_engine.h"

namespace ink {
namespace {

using test::Probe;
using Journal = std::vector<std::string>;

Probe& addProbe(GameObject& go, const std::string& label, Journal& journal) {
  Probe& p = go.addComponent<Probe>();
  p.label = label;
  p.journal = &journal;
  return p;
}

int count(const Journal& j, const std::string& line) {
  return static_cast<int>(std::count(j.begin(), j.end(), line));
}

enum class Teardown { Disable, Destroy };

// Removes a component of its object (itself, or a sibling) from one of its teardown hooks, then
// goes on using its own members: a long label sits on the heap, so a freed remover shows under
// the sanitizers.
struct Remover : ComponentT<Remover> {
  static constexpr const char* kTypeName = "TestRemover";
  Teardown when = Teardown::Destroy;
  Ref<Component> target;
  std::string label = std::string(40, 'r');
  Journal* journal = nullptr;

  void act(const char* hook) {
    journal->push_back("r." + std::string(hook));
    if (Component* c = target.get()) gameObject().removeComponent(*c);
    journal->push_back(label + " after " + hook);
  }
  void onDisable() override {
    if (when == Teardown::Disable) act("disable");
  }
  void onDestroy() override {
    if (when == Teardown::Destroy) act("destroy");
  }
};

// A scene load tears every component down once, whatever the teardown hooks remove: the
// remover is not freed under its own hook, and a removed sibling still gets its hooks.
TEST(LifetimeRules, RemovingAComponentFromATeardownHookLeavesTheUnloadWhole) {
  enum class Target { Self, SiblingBefore, SiblingAfter };
  struct Case {
    const char* what;
    Teardown when;
    Target target;
  } cases[] = {
      {"itself from its destroy hook", Teardown::Destroy, Target::Self},
      {"itself from its disable hook", Teardown::Disable, Target::Self},
      {"an earlier sibling from the destroy hook", Teardown::Destroy, Target::SiblingBefore},
      {"a later sibling from the destroy hook", Teardown::Destroy, Target::SiblingAfter},
      {"a later sibling from the disable hook", Teardown::Disable, Target::SiblingAfter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Journal j;
    test::TestEngine t;
    t.addScene("one", [&](Scene& s) {
      GameObject& go = s.createObject("holder");
      Probe& before = addProbe(go, "b", j);
      Remover& r = go.addComponent<Remover>();
      r.when = c.when;
      r.journal = &j;
      Probe& after = addProbe(go, "a", j);
      addProbe(go, "z", j);  // last: a shifted list would skip it
      r.target = c.target == Target::Self            ? static_cast<Component*>(&r)
                 : c.target == Target::SiblingBefore ? static_cast<Component*>(&before)
                                                     : static_cast<Component*>(&after);
    });
    t.addScene("two", [](Scene& s) { s.createObject("fresh"); });
    t->loadSceneNow(0);
    t.frames(1);
    j.clear();
    t->loadSceneNow(1);
    const std::string hook = c.when == Teardown::Disable ? "disable" : "destroy";
    EXPECT_EQ(count(j, std::string(40, 'r') + " after " + hook), 1);
    for (const char* p : {"b", "a", "z"}) {
      EXPECT_EQ(count(j, std::string(p) + ".disable"), 1) << p;
      EXPECT_EQ(count(j, std::string(p) + ".destroy"), 1) << p;
    }
    t.frames(2);
    EXPECT_EQ(t->activeScene().name(), "two");
  }
}

// An object a scene's build code keeps across loads wakes with that scene and runs on after
// the next load, as one kept from awake does.
TEST(LifetimeRules, ObjectKeptFromTheBuildCodeWakesAndRunsOnAcrossALoad) {
  Journal j;
  test::TestEngine t;
  t.addScene("one", [&](Scene& s) {
    GameObject& kept = s.createObject("kept");
    addProbe(kept, "k", j);
    s.engine().dontDestroyOnLoad(kept);
    addProbe(s.createObject("local"), "l", j);
  });
  t.addScene("two", [](Scene& s) { s.createObject("fresh"); });
  t->loadSceneNow(0);
  t.frames(1);
  EXPECT_EQ(t->persistentScene().findObject("kept")->scene(), &t->persistentScene());
  EXPECT_EQ(j, (Journal{"l.awake", "l.enable", "k.awake", "k.enable", "k.start", "l.start",
                        "k.update", "l.update", "k.late", "l.late"}));
  j.clear();
  t->loadSceneNow(1);
  t.frames(1);
  EXPECT_EQ(j, (Journal{"l.disable", "l.destroy", "k.update", "k.late"}));
}

// Moves its object under another object during its update: from the persistent scene into the
// active one, or back.
struct Mover : ComponentT<Mover> {
  static constexpr const char* kTypeName = "TestMover";
  Ref<GameObject> to;
  Journal* journal = nullptr;
  void update() override {
    journal->push_back("m.update");
    if (GameObject* g = to.get()) {
      to.reset();
      transform().setParent(&g->transform());
    }
  }
  void lateUpdate() override { journal->push_back("m.late"); }
  void onDestroy() override { journal->push_back("m.destroy"); }
};

// A component that changes scenes during its update is updated once in that frame, and goes
// with the scene it joined.
TEST(LifetimeRules, ComponentMovedBetweenScenesDuringItsUpdateRunsOnceThatFrame) {
  struct Case {
    const char* what;
    bool intoActive;  // else from the active scene into the persistent one
  } cases[] = {{"into the active scene", true}, {"into the persistent scene", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Journal j;
    test::TestEngine t;
    Ref<Mover> mover;
    t.addScene("one", [&](Scene& s) {
      GameObject& local = s.createObject("local");
      GameObject& moving =
          c.intoActive ? t->persistentScene().createObject("moving") : s.createObject("moving");
      GameObject& dest = c.intoActive ? local : t->persistentScene().createObject("anchor");
      mover = &moving.addComponent<Mover>();
      mover->journal = &j;
      mover->to = &dest;
    });
    t.addScene("two", [](Scene& s) { s.createObject("fresh"); });
    t->loadSceneNow(0);
    t.frames(1);
    EXPECT_EQ(j, (Journal{"m.update", "m.late"}));
    j.clear();
    t->loadSceneNow(1);
    t.frames(1);
    if (c.intoActive) {
      EXPECT_EQ(j, (Journal{"m.destroy"})) << "it went with the scene it joined";
    } else {
      EXPECT_EQ(j, (Journal{"m.update", "m.late"}));
    }
  }
}

}  // namespace
}  // namespace ink
