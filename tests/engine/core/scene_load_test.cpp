/*
 * Checks when a scene load takes effect, depending on where it is asked for. A LoadsFrom component
 * requests one from a chosen hook, and the test reads the active scene after each frame, while
 * probes record whether the old scene finished its frame. Outside a frame loadSceneNow switches at
 * once; inside a hook it is put off to the end of the frame.
 */
#include <gtest/gtest.h>

#include "engine/core/fields.h"
#include "probe.h"
#include "support/test_engine.h"

namespace ink {
namespace {

using test::Probe;
using Journal = std::vector<std::string>;

enum class Hook { FixedUpdate, Update, LateUpdate, Awake, Destroy };

// Asks for a scene load from one of its hooks, once.
struct LoadsFrom : ComponentT<LoadsFrom> {
  static constexpr const char* kTypeName = "LoadsFrom";
  Hook hook = Hook::Update;
  int target = 0;
  bool async = false;

  void fire(Hook h) {
    if (h != hook || fired) return;
    // Set before the load is requested, so a repeated or nested hook call cannot ask again.
    fired = true;
    if (async) {
      engine().loadSceneAsync(target);
    } else {
      engine().loadSceneNow(target);
    }
  }
  void awake() override { fire(Hook::Awake); }
  void fixedUpdate() override { fire(Hook::FixedUpdate); }
  void update() override { fire(Hook::Update); }
  void lateUpdate() override { fire(Hook::LateUpdate); }
  void onDestroy() override { fire(Hook::Destroy); }

 private:
  bool fired = false;
};

std::vector<std::string> only(const Journal& j, const std::string& label) {
  std::vector<std::string> out;
  for (const auto& e : j)
    if (e.rfind(label + ".", 0) == 0) out.push_back(e);
  return out;
}

// A load asked for while a pass runs waits for the end of the frame: the scene being iterated
// (or built, or torn down) is never freed under its caller.
TEST(SceneLoad, AskedFromInsideAPassWaitsForTheEndOfTheFrame) {
  struct Case {
    const char* what;
    Hook hook;
    const char* scene;  // where the loader sits
    bool async;
    std::vector<const char*> active;  // active scene after each frame
  } cases[] = {
      {"fixed step", Hook::FixedUpdate, "one", false, {"two"}},
      {"update", Hook::Update, "one", false, {"two"}},
      {"late update", Hook::LateUpdate, "one", false, {"two"}},
      {"asynchronous from update", Hook::Update, "one", true, {"one", "one", "two"}},
      // Scene two is asked for by the test before the first frame.
      {"awake of the scene being loaded", Hook::Awake, "two", false, {"two", "three"}},
      {"destroy hook of the scene being unloaded", Hook::Destroy, "one", false, {"two", "three"}},
  };
  for (const Case& c : cases) {
    Journal j;
    test::TestEngine t;
    const auto build = [&](const char* name, const char* label, int target) {
      // The name, label and target are captured by value because the callback may run after this
      // helper has returned; the case and journal live through the whole loop pass.
      t.addScene(name, [&, name, label, target](Scene& s) {
        GameObject& go = s.createObject(std::string(name) + " objects");
        if (std::string_view(c.scene) == name) {
          LoadsFrom& l = go.addComponent<LoadsFrom>();
          l.hook = c.hook;
          l.target = target;
          l.async = c.async;
        }
        // Added after the loader, so its update or late hook still has to run once the loader has
        // made its request.
        Probe& p = go.addComponent<Probe>();
        p.label = label;
        p.journal = &j;
      });
    };
    // In the destroy case the test itself asks for scene two, so the loader asks for index 2,
    // scene three, as the old scene goes down. Otherwise scene one's target is index 1.
    build("one", "o", c.hook == Hook::Destroy ? 2 : 1);
    build("two", "t", 2);
    build("three", "h", 0);
    t->loadSceneNow(0);
    if (c.hook == Hook::Awake || c.hook == Hook::Destroy) {
      ASSERT_TRUE(t->loadScene("two"));
    }
    for (size_t f = 0; f < c.active.size(); ++f) {
      t.frames(1, 0.03f);  // one fixed step per frame
      EXPECT_EQ(t->activeScene().name(), c.active[f]) << c.what << ", frame " << f + 1;
    }
    // Only the last four entries are compared, because the number of earlier updates differs: the
    // asynchronous case spends three frames in scene one. The size check keeps the iterator below
    // from going before the beginning.
    const Journal old = only(j, "o");
    ASSERT_GE(old.size(), 4u) << c.what;
    EXPECT_EQ((Journal{old.end() - 4, old.end()}),
              (Journal{"o.update", "o.late", "o.disable", "o.destroy"}))
        << c.what << ": the frame ran to its end on the old scene";
  }
}

TEST(SceneLoad, NowOutsideAFrameLoadsAtOnceAndUnknownScenesThrow) {
  test::TestEngine t;
  t.addScene("one", [](Scene& s) { s.createObject("a"); });
  t.addScene("two", [](Scene& s) { s.createObject("b"); });
  t->loadSceneNow(0);
  ASSERT_TRUE(t->loadScene("two"));
  // The load of scene two is still pending here, and the immediate load must cancel it, or the
  // next frame would end in scene two.
  t->loadSceneNow(0);
  EXPECT_EQ(t->activeScene().name(), "one");
  t.frames(1);
  EXPECT_EQ(t->activeScene().name(), "one") << "the later request wins";
  // Index 7 is out of range with two scenes and throws, while an unknown name is reported by
  // returning false.
  EXPECT_THROW(t->loadSceneNow(7), ResourceError);
  EXPECT_FALSE(t->loadScene("none"));
}

}  // namespace
}  // namespace ink
