#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/fields.h"
#include "support/test_engine.h"

namespace ink {
namespace {

using Journal = std::vector<std::string>;

// Notes every hook it gets as "<label>.<hook>", and runs a planned action from one frame hook.
class Actor : public ComponentT<Actor> {
 public:
  static constexpr const char* kTypeName = "HookActor";
  enum When { kFixed, kUpdate, kLate };

  std::string label;
  Journal* journal = nullptr;
  When when = kUpdate;
  std::function<void()> action;  // run once, then cleared

 protected:
  void note(const char* hook) { journal->push_back(label + "." + hook); }
  void act(When w, const char* hook) {
    note(hook);
    if (w != when || !action) return;
    auto a = std::move(action);
    action = nullptr;
    a();
  }
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void fixedUpdate() override { act(kFixed, "fixed"); }
  void update() override { act(kUpdate, "update"); }
  void lateUpdate() override { act(kLate, "late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
};

// Overrides update alone: the other frame hooks never visit it.
class UpdateOnly : public ComponentT<UpdateOnly> {
 public:
  static constexpr const char* kTypeName = "HookUpdateOnly";
  Journal* journal = nullptr;

 protected:
  void start() override { journal->push_back("q.start"); }
  void update() override { journal->push_back("q.update"); }
};

// Labelled before it is attached: in a live scene it wakes as it is added.
Actor& addActor(GameObject& go, const std::string& label, Journal& j) {
  auto a = std::make_unique<Actor>();
  a->label = label;
  a->journal = &j;
  return static_cast<Actor&>(go.addComponent(std::move(a)));
}

// What one of the actor's frame hooks does to the scene.
struct Stage {
  Engine& engine;
  Scene& scene;
  Actor& a;  // acts; enabled first
  Actor& b;  // enabled after a
  Journal& journal;
};

struct HookCase {
  const char* what;
  Actor::When when;
  std::function<void(Stage&)> action;
  Journal frame1;  // the frame the action runs in
  Journal frame2;  // the one after
};

// Per frame, with one physics step: starts, then fixed, update and late sweeps in order of
// enabling, then the destruction at the end of the frame.
const std::vector<HookCase>& hookCases() {
  auto destroyB = [](Stage& s) { s.engine.destroy(s.b.gameObject()); };
  auto destroySelf = [](Stage& s) { s.engine.destroy(s.a); };
  auto disableB = [](Stage& s) { s.b.setEnabled(false); };
  auto addC = [](Stage& s) { addActor(s.scene.createObject("c"), "c", s.journal); };
  auto addQuiet = [](Stage& s) {
    auto q = std::make_unique<UpdateOnly>();
    q->journal = &s.journal;
    s.b.gameObject().addComponent(std::move(q));
  };
  auto keepB = [](Stage& s) { s.engine.dontDestroyOnLoad(s.b.gameObject()); };
  auto load = [](Stage& s) { s.engine.loadScene("next"); };
  const Journal steady{"a.fixed", "b.fixed", "a.update", "b.update", "a.late", "b.late"};
  const Journal aAlone{"a.fixed", "a.update", "a.late"};
  static const std::vector<HookCase> cases{
      {"destroy b in fixed",
       Actor::kFixed,
       destroyB,
       {"a.fixed", "a.update", "a.late", "b.disable", "b.destroy"},
       aAlone},
      {"destroy b in update",
       Actor::kUpdate,
       destroyB,
       {"a.fixed", "b.fixed", "a.update", "a.late", "b.disable", "b.destroy"},
       aAlone},
      {"destroy b in late",
       Actor::kLate,
       destroyB,
       {"a.fixed", "b.fixed", "a.update", "b.update", "a.late", "b.disable", "b.destroy"},
       aAlone},
      {"a removes itself in update",
       Actor::kUpdate,
       destroySelf,
       {"a.fixed", "b.fixed", "a.update", "b.update", "b.late", "a.disable", "a.destroy"},
       {"b.fixed", "b.update", "b.late"}},
      {"disable b in fixed",
       Actor::kFixed,
       disableB,
       {"a.fixed", "b.disable", "a.update", "a.late"},
       aAlone},
      {"disable b in late",
       Actor::kLate,
       disableB,
       {"a.fixed", "b.fixed", "a.update", "b.update", "a.late", "b.disable"},
       aAlone},
      // Added in the physics step, it starts before the update sweep of the same frame.
      {"add c in fixed",
       Actor::kFixed,
       addC,
       {"a.fixed", "c.awake", "c.enable", "b.fixed", "c.start", "a.update", "b.update", "c.update",
        "a.late", "b.late", "c.late"},
       {"a.fixed", "b.fixed", "c.fixed", "a.update", "b.update", "c.update", "a.late", "b.late",
        "c.late"}},
      {"add c in update",
       Actor::kUpdate,
       addC,
       {"a.fixed", "b.fixed", "a.update", "c.awake", "c.enable", "b.update", "a.late", "b.late"},
       {"c.start", "a.fixed", "b.fixed", "c.fixed", "a.update", "b.update", "c.update", "a.late",
        "b.late", "c.late"}},
      {"add an update-only component in late",
       Actor::kLate,
       addQuiet,
       steady,
       {"q.start", "a.fixed", "b.fixed", "a.update", "b.update", "q.update", "a.late", "b.late"}},
      // Moved to the persistent scene, swept first, after that scene's turn in this sweep.
      {"keep b across loads in fixed",
       Actor::kFixed,
       keepB,
       {"a.fixed", "b.update", "a.update", "b.late", "a.late"},
       {"b.fixed", "a.fixed", "b.update", "a.update", "b.late", "a.late"}},
      {"load a scene in update",
       Actor::kUpdate,
       load,
       {"a.fixed", "b.fixed", "a.update", "b.update", "a.late", "b.late", "a.disable", "a.destroy",
        "b.disable", "b.destroy", "n.awake", "n.enable"},
       {"n.start", "n.fixed", "n.update", "n.late"}},
  };
  return cases;
}

// Each case runs in a scene loaded after another one had run frames, so what the engine keeps
// per scene starts afresh.
TEST(FrameHooks, ChangesDuringEachHookKeepTheOrderOfCalls) {
  for (const HookCase& c : hookCases()) {
    SCOPED_TRACE(c.what);
    Journal j;
    test::TestEngine t;
    Actor* a = nullptr;
    Actor* b = nullptr;
    t.addScene("first", [&](Scene& s) { addActor(s.createObject("old"), "old", j); });
    t.addScene("cases", [&](Scene& s) {
      a = &addActor(s.createObject("a"), "a", j);
      b = &addActor(s.createObject("b"), "b", j);
    });
    t.addScene("next", [&](Scene& s) { addActor(s.createObject("n"), "n", j); });
    constexpr float kStep = 0.02f;  // one physics step per frame
    t->loadSceneNow(0);
    t.frames(2, kStep);
    t->loadSceneNow(1);
    t.frames(1, kStep);
    j.clear();
    Stage setup{t.engine(), t->activeScene(), *a, *b, j};
    a->when = c.when;
    a->action = [&] { c.action(setup); };
    t.frames(1, kStep);
    EXPECT_EQ(j, c.frame1);
    j.clear();
    t.frames(1, kStep);
    EXPECT_EQ(j, c.frame2);
  }
}

TEST(FrameHooks, ReenabledComponentJoinsEachSweepAtTheEnd) {
  Journal j;
  test::TestEngine t;
  Actor* a = nullptr;
  Actor* b = nullptr;
  t.start([&](Scene& s) {
    b = &addActor(s.createObject("b"), "b", j);
    a = &addActor(s.createObject("a"), "a", j);
  });
  t.frames(1, 0.02f);
  b->setEnabled(false);
  j.clear();
  a->when = Actor::kUpdate;
  a->action = [&] { b->setEnabled(true); };
  t.frames(2, 0.02f);
  EXPECT_EQ(j, (Journal{"a.fixed", "a.update", "b.enable", "a.late", "b.late", "a.fixed", "b.fixed",
                        "a.update", "b.update", "a.late", "b.late"}));
}

// A scene's build code takes a running object from the persistent scene and removes its
// component: the component leaves the frame sweeps and gets its last hooks when the new scene's
// first frame ends, as in a running scene.
TEST(FrameHooks, ComponentRemovedInABuildingSceneAfterRunningGetsItsLastHooks) {
  Journal j;
  test::TestEngine t;
  Actor& kept = addActor(t->persistentScene().createObject("kept"), "k", j);
  t.frames(1, 0.02f);
  t.addScene("taker", [&](Scene& s) {
    GameObject& holder = s.createObject("holder");
    kept.transform().setParent(&holder.transform());
    kept.gameObject().removeComponent(kept);
    addActor(holder, "h", j);
  });
  j.clear();
  t->loadSceneNow(0);
  t.frames(2, 0.02f);
  EXPECT_EQ(j, (Journal{"h.awake", "h.enable", "h.start", "h.fixed", "h.update", "h.late",
                        "k.disable", "k.destroy", "h.fixed", "h.update", "h.late"}));
}

// Which frame hooks a type is found to override, however it declares them.
class UpdatingBase : public Component {
 protected:
  void update() override {}
};
struct NoHooks : ComponentT<NoHooks> {
  static constexpr const char* kTypeName = "HookNone";
  void start() override {}
};
struct PublicLate : ComponentT<PublicLate> {
  static constexpr const char* kTypeName = "HookPublicLate";
  void lateUpdate() override {}
};
class PrivateFixed final : public ComponentT<PrivateFixed> {
 public:
  static constexpr const char* kTypeName = "HookPrivateFixed";

 private:
  void fixedUpdate() override {}
};
struct InheritedUpdate : ComponentT<InheritedUpdate, UpdatingBase> {
  static constexpr const char* kTypeName = "HookInherited";
};
class DerivedRegistered : public ComponentT<DerivedRegistered, PublicLate> {
 public:
  static constexpr const char* kTypeName = "HookDerived";

 protected:
  void update() override {}
};

TEST(FrameHooks, TypesAreFoundToOverrideTheHooksTheyDeclare) {
  struct Case {
    const char* type;
    const TypeInfo& info;
    uint8_t hooks;
  } cases[] = {
      {"none", NoHooks::staticTypeInfo(), 0},
      {"public", PublicLate::staticTypeInfo(), kLateUpdateHook},
      {"private in a final type", PrivateFixed::staticTypeInfo(), kFixedUpdateHook},
      {"from an unregistered base", InheritedUpdate::staticTypeInfo(), kUpdateHook},
      {"from a registered base and its own", DerivedRegistered::staticTypeInfo(),
       kLateUpdateHook | kUpdateHook},
      {"the other hooks alone", Actor::staticTypeInfo(),
       kFixedUpdateHook | kUpdateHook | kLateUpdateHook},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.info.frameHooks, c.hooks) << c.type;
}

// Lookups by a registered type walk the type records; by an abstract base they still cast.
TEST(FrameHooks, LookupsByTypeFindDerivedTypesAndSkipOthers) {
  GameObject go("template");
  go.addComponent<NoHooks>();
  DerivedRegistered& derived = go.addComponent<DerivedRegistered>();
  InheritedUpdate& inherited = go.addComponent<InheritedUpdate>();
  EXPECT_EQ(go.getComponent<PublicLate>(), &derived) << "a derived registered type";
  EXPECT_EQ(go.getComponent<DerivedRegistered>(), &derived);
  EXPECT_EQ(go.getComponent<UpdatingBase>(), &inherited) << "an abstract base";
  EXPECT_EQ(go.getComponent<PrivateFixed>(), nullptr);
  EXPECT_EQ(go.getComponents<Component>().size(), 3u);
  EXPECT_EQ(go.getComponents<PublicLate>(), (std::vector<PublicLate*>{&derived}));
  EXPECT_TRUE(DerivedRegistered::staticTypeInfo().isA(PublicLate::staticTypeInfo()));
  EXPECT_FALSE(PublicLate::staticTypeInfo().isA(DerivedRegistered::staticTypeInfo()));
}

}  // namespace
}  // namespace ink
