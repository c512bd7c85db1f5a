/*
 * Builds small scenes whose Probe components write each hook into a journal, steps the engine
 * frame by frame and compares the journal with the expected call order. Scenes are filled by build
 * callbacks, and awake and enable come after the callback, while start, update and late belong to
 * frames. Destruction, component removal and loads by name take effect at the end of a frame, so
 * many tests check the state both before and after one. In each test the journal is declared
 * before the engine, so it is destroyed after it.
 */
#include <gtest/gtest.h>

#include "engine/core/fields.h"
#include "probe.h"
#include "support/test_engine.h"

namespace ink {
namespace {

using test::Probe;

// The first instance to wake finds the count at 0 and stays; a later one asks for its own object
// to be destroyed. Both raise the count, so it tells how many woke, not how many survive. The
// pointer is used unchecked, so it must be set before awake runs.
struct Single : ComponentT<Single> {
  static constexpr const char* kTypeName = "Single";
  int* count = nullptr;
  void awake() override {
    if (*count > 0) engine().destroy(gameObject());
    ++*count;
  }
};

// Keeps its object across scene loads from awake, the way a sound manager does.
struct Keeper : ComponentT<Keeper> {
  static constexpr const char* kTypeName = "Keeper";
  void awake() override { engine().dontDestroyOnLoad(gameObject()); }
};

// The label and journal are set after the component is added, which works in build code because
// awake comes later. A hook that ran before the journal was set would go unrecorded.
Probe& addProbe(GameObject& go, const std::string& label, std::vector<std::string>& journal) {
  Probe& p = go.addComponent<Probe>();
  p.label = label;
  p.journal = &journal;
  return p;
}

using Journal = std::vector<std::string>;

// Searching backwards from position 0 can match only at the start of the entry, and the added dot
// keeps label "a" from also picking up "after.awake".
std::vector<std::string> only(const std::vector<std::string>& j, const std::string& label) {
  std::vector<std::string> out;
  for (const auto& e : j)
    if (e.rfind(label + ".", 0) == 0) out.push_back(e);
  return out;
}

TEST(Lifecycle, OrderFromCreationToDestruction) {
  std::vector<std::string> j;
  test::TestEngine t;
  Scene& s = t.start([&](Scene& sc) {
    auto& p = sc.createObject("a").addComponent<Probe>();
    p.label = "a";
    p.journal = &j;
  });
  // Awake and enable have run by the time the scene is started, but start waits for the first
  // frame.
  EXPECT_EQ(j, (std::vector<std::string>{"a.awake", "a.enable"}));
  t.frames(2);
  // Over two frames start appears once, ahead of the first update, while update and late repeat.
  EXPECT_EQ(j, (std::vector<std::string>{"a.awake", "a.enable", "a.start", "a.update", "a.late",
                                         "a.update", "a.late"}));
  j.clear();
  GameObject* a = s.findObject("a");
  t->destroy(*a);
  EXPECT_NE(s.findObject("a"), nullptr) << "destroy is deferred to the end of the frame";
  t.frames(1);
  EXPECT_EQ(j, (std::vector<std::string>{"a.disable", "a.destroy"}))
      << "no updates after the destroy call";
  EXPECT_EQ(s.findObject("a"), nullptr);
}

TEST(Lifecycle, InactiveObjectWakesOnFirstActivation) {
  std::vector<std::string> j;
  test::TestEngine t;
  Scene& s = t.start([&](Scene& sc) {
    GameObject& parent = sc.createObject("parent");
    parent.setActive(false);
    auto& p = sc.createObject("child", &parent.transform()).addComponent<Probe>();
    p.label = "c";
    p.journal = &j;
  });
  t.frames(1);
  EXPECT_TRUE(j.empty());
  // The flag includes inactive objects in the search, which the parent still is here; the lookup
  // after activation does without it.
  s.findObject("parent", true)->setActive(true);
  t.frames(1);
  EXPECT_EQ(j, (std::vector<std::string>{"c.awake", "c.enable", "c.start", "c.update", "c.late"}));
  j.clear();
  s.findObject("parent")->setActive(false);
  // The disable hook runs inside setActive itself, with no frame in between.
  EXPECT_EQ(j, (std::vector<std::string>{"c.disable"}));
  t.frames(1);
  EXPECT_EQ(j, (std::vector<std::string>{"c.disable"})) << "inactive objects get no updates";
}

TEST(Lifecycle, DisabledComponentAwakesButDoesNotStart) {
  std::vector<std::string> j;
  test::TestEngine t;
  Probe* probe = nullptr;
  t.start([&](Scene& sc) {
    probe = &sc.createObject("a").addComponent<Probe>();
    probe->label = "a";
    probe->journal = &j;
    // Disabling in build code comes before the wake, so awake still runs but enable and start are
    // held until the component is switched on.
    probe->setEnabled(false);
  });
  t.frames(1);
  EXPECT_EQ(j, (std::vector<std::string>{"a.awake"}));
  probe->setEnabled(true);
  t.frames(1);
  EXPECT_EQ(only(j, "a"),
            (std::vector<std::string>{"a.awake", "a.enable", "a.start", "a.update", "a.late"}));
}

TEST(WeakRefs, ReadAsAbsentAfterDestroyAndAfterSceneLoad) {
  test::TestEngine t;
  Ref<GameObject> kept, gone, survivor;
  Ref<Probe> comp;
  t.addScene("one", [&](Scene& s) {
    gone = &s.createObject("gone");
    kept = &s.createObject("kept");
    comp = &kept->addComponent<Probe>();
    survivor = &s.createObject("survivor");
  });
  t.addScene("two", [](Scene& s) { s.createObject("fresh"); });
  t->loadSceneNow(0);
  // Moves the survivor out of the scene that the later load tears down; the kept object gets no
  // such call and is lost with it.
  t->dontDestroyOnLoad(*survivor);

  t->destroy(*gone);
  EXPECT_TRUE(gone) << "still there until the frame ends";
  t.frames(1);
  EXPECT_FALSE(gone);
  EXPECT_EQ(gone.get(), nullptr);

  ASSERT_TRUE(t->loadScene("two"));
  EXPECT_TRUE(kept) << "the load waits for the end of the frame";
  t.frames(1);
  EXPECT_FALSE(kept);
  // The component was never removed itself: its ref reads as absent because its object went with
  // the scene.
  EXPECT_FALSE(comp);
  EXPECT_TRUE(survivor);
  EXPECT_EQ(t->activeScene().name(), "two");
  EXPECT_NE(t->activeScene().findObject("fresh"), nullptr);
}

TEST(Components, RemovedAtFrameEndAndFoundByType) {
  test::TestEngine t;
  Scene& s = t.start([](Scene& sc) {
    GameObject& root = sc.createObject("root");
    GameObject& hidden = sc.createObject("hidden", &root.transform());
    hidden.setActive(false);
    hidden.addComponent<Probe>().label = "hidden";
  });
  GameObject& root = *s.findObject("root");
  // The child is inactive, so a search without the flag passes over its component; the scene-wide
  // search below follows the same rule.
  EXPECT_EQ(root.getComponentInChildren<Probe>(), nullptr);
  ASSERT_NE(root.getComponentInChildren<Probe>(true), nullptr);
  EXPECT_EQ(s.findObjectOfType<Probe>(), nullptr);
  EXPECT_NE(s.findObjectOfType<Probe>(true), nullptr);

  root.addComponent<Probe>().label = "first";
  EXPECT_EQ(root.getComponent<Probe>()->label, "first");
  EXPECT_TRUE(root.removeComponent<Probe>());
  // Lookup stops finding the component at once, whereas the component list is checked for being
  // empty after the frame has ended.
  EXPECT_EQ(root.getComponent<Probe>(), nullptr) << "a removed component is no longer found";
  t.frames(1);
  EXPECT_TRUE(root.components().empty());
}

TEST(Components, SecondControllerStyleSingletonCanDestroyItself) {
  // A component that destroys its own object during awake must not disturb the rest of the load,
  // and nothing on that object runs any more but its destroy hooks.
  int count = 0;
  Journal j;
  test::TestEngine t;
  Scene& s = t.start([&](Scene& sc) {
    // This object is created first and wakes first, so its Single sees 0 and raises it to 1; the
    // one on the second object then sees 1 and destroys its object.
    sc.createObject("one").addComponent<Single>().count = &count;
    GameObject& two = sc.createObject("two");
    addProbe(two, "before", j);
    two.addComponent<Single>().count = &count;
    addProbe(two, "after", j);
    addProbe(sc.createObject("child", &two.transform()), "child", j);
    addProbe(sc.createObject("three"), "three", j);
  });
  t.frames(2);
  EXPECT_EQ(count, 2);
  EXPECT_NE(s.findObject("one"), nullptr);
  EXPECT_EQ(s.findObject("two"), nullptr);
  // This probe was added ahead of the Single, so it was already awake and enabled when the destroy
  // call came, and it is owed the matching disable and destroy.
  EXPECT_EQ(only(j, "before"),
            (Journal{"before.awake", "before.enable", "before.disable", "before.destroy"}));
  // A component that never woke gets no teardown hooks either; the same holds for the child object
  // below.
  EXPECT_EQ(only(j, "after"), Journal{});
  EXPECT_EQ(only(j, "child"), Journal{});
  EXPECT_EQ(only(j, "three"), (Journal{"three.awake", "three.enable", "three.start", "three.update",
                                       "three.late", "three.update", "three.late"}));
}

TEST(Lifecycle, ObjectKeptFromAwakeLeavesTheLoadWholeAndRunsOnAfterIt) {
  Journal j;
  test::TestEngine t;
  t.addScene("one", [&](Scene& s) {
    GameObject& keeper = s.createObject("keeper");
    // The Keeper comes before the probe, so the object changes scenes while its probe has yet to
    // wake. The probe must still wake exactly once, and the next root must not be skipped when
    // this one leaves the list.
    keeper.addComponent<Keeper>();
    addProbe(keeper, "k", j);
    addProbe(s.createObject("next"), "n", j);
  });
  t.addScene("two", [](Scene& s) { s.createObject("fresh"); });
  t->loadSceneNow(0);
  t.frames(1);
  EXPECT_NE(t->persistentScene().findObject("keeper"), nullptr);
  EXPECT_EQ(only(j, "k"), (Journal{"k.awake", "k.enable", "k.start", "k.update", "k.late"}));
  EXPECT_EQ(only(j, "n"), (Journal{"n.awake", "n.enable", "n.start", "n.update", "n.late"}))
      << "the root after the kept one wakes too";

  j.clear();
  ASSERT_TRUE(t->loadScene("two"));
  t.frames(2);
  // The load happens at the end of the first of these two frames. The kept probe runs in both and
  // is not started again; the other runs in one and is then torn down.
  EXPECT_EQ(only(j, "k"), (Journal{"k.update", "k.late", "k.update", "k.late"}));
  EXPECT_EQ(only(j, "n"), (Journal{"n.update", "n.late", "n.disable", "n.destroy"}));
}

// A child moved out of an object whose destruction is asked for still goes with it at the end
// of the frame, wherever it was moved: it neither runs on nor lingers until its scene unloads.
TEST(Lifecycle, ChildMovedOutOfADoomedObjectIsDestroyedWithIt) {
  enum class Move { ToRoot, UnderALiveObject, UnderAnotherDoomedObject, IntoThePersistentScene };
  const std::pair<const char*, Move> cases[] = {
      {"to the root", Move::ToRoot},
      {"under a live object", Move::UnderALiveObject},
      {"under another doomed object", Move::UnderAnotherDoomedObject},
      {"into the persistent scene", Move::IntoThePersistentScene}};
  for (const auto& [what, move] : cases) {
    SCOPED_TRACE(what);
    Journal j;
    test::TestEngine t;
    Ref<GameObject> parent, child, other;
    t.start([&](Scene& s) {
      parent = &s.createObject("parent");
      child = &s.createObject("child", &parent->transform());
      addProbe(*child, "c", j);
      other = &s.createObject("other");
      addProbe(*other, "o", j);
    });
    t.frames(1);
    // Clearing after a full frame leaves just what follows the destroy call, so a further update
    // of the child would show up.
    j.clear();
    // The order matters: destruction is asked for while the child is still underneath, and the
    // move comes afterwards.
    t->destroy(*parent);
    switch (move) {
      case Move::ToRoot:
        child->transform().setParent(nullptr);
        break;
      case Move::UnderALiveObject:
        child->transform().setParent(&other->transform());
        break;
      case Move::UnderAnotherDoomedObject:
        t->destroy(*other);
        // The child is now covered by two destroy requests, yet it must get its disable and
        // destroy hooks only once.
        child->transform().setParent(&other->transform());
        break;
      case Move::IntoThePersistentScene:
        t->dontDestroyOnLoad(*child);
        break;
    }
    t.frames(2);
    EXPECT_FALSE(child);
    EXPECT_FALSE(parent);
    EXPECT_EQ(only(j, "c"), (Journal{"c.disable", "c.destroy"}));
    EXPECT_EQ(static_cast<bool>(other), move != Move::UnderAnotherDoomedObject);
    if (move == Move::IntoThePersistentScene) {
      t.addScene("next", [](Scene& s) { s.createObject("fresh"); });
      // Loads a further scene to show that nothing of the child is left in the persistent scene:
      // the journal must not grow.
      t->loadSceneNow(t->sceneIndex("next"));
      t.frames(1);
      EXPECT_EQ(only(j, "c"), (Journal{"c.disable", "c.destroy"}));
    }
  }
}

TEST(Lifecycle, ReparentingAcrossScenesMovesTheComponentsAlong) {
  struct Case {
    const char* what;
    bool keptUnderScene;  // else a scene object under a kept one
  } cases[] = {{"kept object under a scene object", true},
               {"scene object under a kept object", false}};
  for (const Case& c : cases) {
    Journal j;
    test::TestEngine t;
    Ref<GameObject> kept, local;
    t.addScene("one", [&](Scene& s) {
      kept = &s.createObject("kept");
      addProbe(*kept, "k", j);
      local = &s.createObject("local");
      addProbe(*local, "s", j);
    });
    t.addScene("two", [](Scene& s) { s.createObject("fresh"); });
    t->loadSceneNow(0);
    t->dontDestroyOnLoad(*kept);
    t.frames(1);
    GameObject& mover = c.keptUnderScene ? *kept : *local;
    GameObject& parent = c.keptUnderScene ? *local : *kept;
    mover.transform().setParent(&parent.transform());
    // The scene changes within setParent, before any frame runs.
    EXPECT_EQ(mover.scene(), parent.scene()) << c.what;

    j.clear();
    ASSERT_TRUE(t->loadScene("two"));
    // The load falls at the end of the first frame. A kept object moved under a scene object
    // therefore runs once and is destroyed, while a scene object moved under a kept one runs in
    // all three.
    t.frames(3);
    if (c.keptUnderScene) {
      EXPECT_FALSE(kept) << c.what;
      EXPECT_EQ(only(j, "k"), (Journal{"k.update", "k.late", "k.disable", "k.destroy"})) << c.what;
    } else {
      ASSERT_TRUE(local) << c.what;
      EXPECT_EQ(local->scene(), &t->persistentScene()) << c.what;
      EXPECT_EQ(only(j, "s"),
                (Journal{"s.update", "s.late", "s.update", "s.late", "s.update", "s.late"}))
          << c.what;
    }
  }
}

}  // namespace
}  // namespace ink
