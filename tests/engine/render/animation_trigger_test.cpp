/*
 * Checks keyframe animation from the sampling of a single track up to clips loaded from JSON. A
 * clip holds tracks of timed keys; AnimationTrigger validates it when it is added, and play
 * remembers the object's pose, applies the first keys at once and then advances with the frames. A
 * clip that runs out leaves its last keys in place, while stopping, switching clips or disabling
 * puts the remembered pose back. The fixture's object has a distinct scale, position and colour so
 * that relative and absolute tracks give different results.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/animation_trigger.h"
#include "engine/render/register_render.h"
#include "engine/render/sprite_renderer.h"
#include "support/test_engine.h"

namespace ink {
namespace {

AnimKey colorKey(float time, Vec4 rgba) {
  AnimKey k;
  k.time = time;
  k.value = rgba;
  return k;
}

// A track is relative unless absolute is set: position and rotation keys are added to the object's
// own pose, scale and colour keys are multiplied with it.
AnimTrack track(AnimProperty p, std::vector<AnimKey> keys, Ease ease = Ease::Linear,
                bool absolute = false) {
  return AnimTrack{p, std::move(keys), ease, absolute};
}

// An unscaled clip runs on real frame time and goes on while the time scale is zero.
AnimationClip clip(std::string name, std::vector<AnimTrack> tracks, bool loop = false,
                   bool unscaled = false) {
  AnimationClip c;
  c.name = std::move(name);
  c.tracks = std::move(tracks);
  c.loop = loop;
  c.unscaledTime = unscaled;
  return c;
}

TEST(AnimationSampling, EasesBetweenTheKeysAroundTheTime) {
  struct Case {
    Ease trackEase;
    // Goes on the key at t = 1, which ends the first segment: a key's ease shapes the segment
    // leading to it, and an empty one leaves the track's ease in force.
    std::optional<Ease> keyEase;
    float t, expected;
  };
  // Keys 0 -> 10 over the first second, back to 0 by t = 3.
  const Case cases[] = {
      {Ease::Linear, {}, 0.25f, 2.5f},
      {Ease::InQuad, {}, 0.25f, 0.625f},
      {Ease::OutQuad, {}, 0.25f, 4.375f},
      {Ease::InOutQuad, {}, 0.25f, 1.25f},
      {Ease::InOutQuad, {}, 0.75f, 8.75f},
      {Ease::Linear, Ease::InQuad, 0.25f, 0.625f},  // the key's own ease wins
      {Ease::InQuad, {}, 2.0f, 7.5f},               // second segment, eased from its own start
      {Ease::Linear, {}, -1.0f, 0.0f},              // before the first key
      {Ease::Linear, {}, 5.0f, 0.0f},               // after the last
      {Ease::Linear, {}, 1.0f, 10.0f},
  };
  for (const Case& c : cases) {
    AnimTrack t = track(AnimProperty::Scale, {key(0, Vec3(0)), key(1, Vec3(10)), key(3, Vec3(0))},
                        c.trackEase);
    t.keys[1].ease = c.keyEase;
    // Each segment is eased over its own length. At t = 2 the second one, from 1 to 3, is half
    // done; inQuad makes that 0.25, so the value is 10 - 2.5 = 7.5.
    EXPECT_NEAR(sampleTrack(t, c.t).x, c.expected, 1e-4f)
        << "ease " << static_cast<int>(c.trackEase) << " at " << c.t;
  }
}

TEST(AnimationSampling, KeysAtTheSameTimeJump) {
  const AnimTrack t = track(AnimProperty::Scale,
                            {key(0, Vec3(0)), key(1, Vec3(1)), key(1, Vec3(5)), key(2, Vec3(5))});
  EXPECT_NEAR(sampleTrack(t, 0.999f).x, 1, 1e-2f);
  // At the shared time the later key wins. The segment between the two keys has no length, so
  // there is nothing to interpolate over.
  EXPECT_EQ(sampleTrack(t, 1).x, 5);
}

struct AnimationTest : ::testing::Test {
  test::TestEngine te;
  GameObject* obj = nullptr;
  AnimationTrigger* anim = nullptr;
  SpriteRenderer* sprite = nullptr;
  // The axes differ so that a scale which replaces the object's own, or loses its proportions,
  // shows up.
  const Vec3 own{2, 3, 1};
  void SetUp() override {
    te.start([&](Scene& s) {
      obj = &s.createObject("Panel");
      obj->transform().setLocalScale(own);
      obj->transform().setLocalPosition({1, 2, 3});
      sprite = &obj->addComponent<SpriteRenderer>();
      sprite->setColor({0.5f, 1, 1, 1});
      anim = &obj->addComponent<AnimationTrigger>();
      anim->addClip(popupClip());
    });
  }
  Vec3 scale() const { return obj->transform().localScale(); }
  // Frames until the clip has run `seconds` of game time.
  void run(float seconds) { te.frames(static_cast<int>(seconds * 60 + 0.5f)); }
};

TEST_F(AnimationTest, PopupGrowsFromNothingOvershootsAndSettlesAtItsOwnScale) {
  ASSERT_TRUE(anim->play("Popup"));
  // play applies the keys at time zero itself; no frame has run yet, so the object is not drawn at
  // full size first.
  EXPECT_EQ(scale(), Vec3(0, 0, 0));
  float peak = 0;
  double t = 0;
  // The bound of one second makes a clip that fails to end show up as a failed expectation on t
  // instead of a hang.
  while (anim->isPlaying() && t < 1) {
    te.frames(1);
    t += 1 / 60.0;
    peak = std::max(peak, scale().x / own.x);
    // Uniform: every axis keeps its proportion.
    EXPECT_NEAR(scale().y / own.y, scale().x / own.x, 1e-5f);
  }
  EXPECT_NEAR(peak, 1.1f, 0.01f);
  EXPECT_NEAR(t, 0.3, 0.02);
  // Exact equality: the end must land on the last key, with no error built up over the frames.
  EXPECT_EQ(scale(), own);
}

TEST_F(AnimationTest, TracksDriveTheirPropertiesRelativeOrAbsolute) {
  anim->addClip(
      clip("Show",
           {track(AnimProperty::Position, {key(0, Vec3(0)), key(1, {2, 0, 0})}),
            track(AnimProperty::Rotation, {key(0, Vec3(0)), key(1, {0, 0, 90})}),
            track(AnimProperty::Scale, {key(0, Vec3(1)), key(1, Vec3(3))}, Ease::Linear, true),
            track(AnimProperty::Color, {colorKey(0, {1, 1, 1, 1}), colorKey(1, {1, 0, 1, 0})})}));
  ASSERT_TRUE(anim->play("Show"));
  run(0.5f);
  const Transform& t = obj->transform();
  EXPECT_NEAR(glm::distance(t.localPosition(), Vec3(2, 2, 3)), 0, 1e-4f);
  EXPECT_NEAR(angleZ(t.localRotation()), 45, 1e-3f);
  EXPECT_NEAR(glm::distance(t.localScale(), Vec3(2)), 0, 1e-4f) << "absolute, not times own";
  const Color c = sprite->color();
  // Halfway, the colour keys give (1, 0.5, 1, 0.5). Multiplied by the sprite's own (0.5, 1, 1, 1)
  // that leaves red at 0.5 and brings green and alpha to 0.5.
  EXPECT_NEAR(c.r, 0.5f, 1e-5f);
  EXPECT_NEAR(c.g, 0.5f, 1e-5f);
  EXPECT_NEAR(c.a, 0.5f, 1e-5f);

  // With 1.5 s gone the one-second clip is over. Position ends at the object's own x of 1 plus 2,
  // but scale at exactly 3, being absolute.
  run(1);  // runs out: the last keys stay
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_NEAR(glm::distance(t.localPosition(), Vec3(3, 2, 3)), 0, 1e-4f);
  EXPECT_EQ(t.localScale(), Vec3(3));
  EXPECT_EQ(sprite->color(), (Color{0.5f, 0, 1, 0}));
}

TEST_F(AnimationTest, FiringAgainRestartsFromThePoseBeforeAndStoppingPutsItBack) {
  anim->play("Popup");
  te.frames(5);
  anim->play("Popup");  // from a shrunk scale: must not take it as its own
  EXPECT_EQ(anim->playTime(), 0);
  EXPECT_EQ(scale(), Vec3(0));
  // Half a second outlasts the clip. Had the second play taken the shrunken scale as the object's
  // own, the clip would settle at that smaller size.
  run(0.5f);
  EXPECT_EQ(scale(), own);

  // Another clip mid-way puts back what the first one drove.
  anim->addClip(
      clip("Nudge", {track(AnimProperty::Position, {key(0, Vec3(0)), key(1, {1, 0, 0})})}));
  anim->play("Popup");
  te.frames(3);
  anim->play("Nudge");
  // "Nudge" has no scale track, so only putting back the pose of the interrupted clip can bring
  // the scale home.
  EXPECT_EQ(scale(), own);
  te.frames(30);
  // Stopped half way through a one-second clip, so the object is away from its own position when
  // it is put back.
  anim->stop();
  EXPECT_EQ(obj->transform().localPosition(), Vec3(1, 2, 3));

  anim->play("Popup");
  te.frames(3);
  // Deactivating the object counts as a stop: the pose returns and the clip does not wait to
  // resume.
  obj->setActive(false);
  EXPECT_EQ(scale(), own);
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, GameTimeClipsWaitForTheTimeScaleUnscaledOnesDoNot) {
  anim->addClip(clip("Grow", {track(AnimProperty::Scale, {key(0, Vec3(1)), key(1, Vec3(2))})}));
  te->time().setTimeScale(0);
  anim->play("Grow");
  te.frames(30);
  EXPECT_EQ(scale(), own) << "game time stands still";
  anim->play("Popup");  // unscaled
  te.frames(30);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(scale(), own);

  te->time().setTimeScale(2);
  anim->play("Grow");
  // run counts frames of 1/60 s, so at time scale 2 these 15 frames are 0.5 s of game time:
  // halfway from 1 to 2, hence 1.5 times its own scale.
  run(0.25f);
  EXPECT_NEAR(scale().x, own.x * 1.5f, 1e-3f);
}

TEST_F(AnimationTest, LoopingClipsStartOverAndStopWithTheComponent) {
  anim->addClip(pokeClip("Poke", 0.5f, 0.6f));
  anim->setPlayOnEnable("Poke");
  // The component was already enabled when the clip name was set, so it has to go off and on again
  // for play-on-enable to fire.
  anim->setEnabled(false);
  anim->setEnabled(true);
  ASSERT_TRUE(anim->isPlaying());
  run(0.3f);
  const Vec3 once = obj->transform().localPosition();
  run(0.6f);
  EXPECT_TRUE(anim->isPlaying());
  // The same pose 0.6 s later shows that the clip wrapped around rather than holding its last key.
  EXPECT_NEAR(glm::distance(obj->transform().localPosition(), once), 0, 1e-3f);
  EXPECT_GT(once.x, 1.2f) << "thrust along +x";
  anim->setEnabled(false);
  EXPECT_EQ(obj->transform().localPosition(), Vec3(1, 2, 3));
}

TEST_F(AnimationTest, AnUnknownNameIsAWarningAndNothingElse) {
  anim->play("Popup");
  te.frames(4);
  const float at = anim->playTime();
  const Vec3 before = scale();
  // Capturing only from here keeps the count of entries to what the failed play logs.
  LogCapture log(te->log());
  EXPECT_FALSE(anim->play("wobble"));
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0],
            (LogEntry{LogLevel::Warning,
                      "AnimationTrigger on \"Panel\": no animation named \"wobble\""}));
  EXPECT_EQ(anim->playingClip(), anim->findClip("Popup")) << "the clip playing goes on";
  // No frame runs in between, so any change in time or scale would come from the failed play
  // itself.
  EXPECT_EQ(anim->playTime(), at);
  EXPECT_EQ(scale(), before);
}

TEST_F(AnimationTest, ABrokenClipIsRefusedNamingObjectAndClip) {
  LogCapture log(te->log());
  // Key order is checked when the clip is added, because sampling looks for the keys around a time
  // and relies on ascending times. Equal times are allowed there and make a jump.
  EXPECT_FALSE(anim->addClip(
      clip("Back", {track(AnimProperty::Scale, {key(0.5f, Vec3(1)), key(0.2f, Vec3(2))})})));
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0],
            (LogEntry{LogLevel::Error,
                      "AnimationTrigger on \"Panel\": clip \"Back\" refused: scale "
                      "track: key 1 is earlier than the key before it"}));
  EXPECT_EQ(anim->findClip("Back"), nullptr);
}

TEST_F(AnimationTest, ColourTrackOnAnObjectWithoutColourWarnsAndMovesTheRest) {
  anim->addClip(clip(
      "Fade", {track(AnimProperty::Color, {colorKey(0, {1, 1, 1, 1}), colorKey(1, {1, 1, 1, 0})}),
               track(AnimProperty::Scale, {key(0, Vec3(1)), key(1, Vec3(2))})}));
  // Removed after the clip was added, so the missing colour target can only be noticed when the
  // clip is played.
  obj->removeComponent<SpriteRenderer>();
  te.frames(1);
  LogCapture log(te->log());
  ASSERT_TRUE(anim->play("Fade"));
  EXPECT_EQ(log.entries().size(), 1u);
  run(0.5f);
  // The colour track is skipped alone; the scale track of the same clip still reaches 1.5 halfway.
  EXPECT_NEAR(scale().x, own.x * 1.5f, 1e-3f);
}

// Takes the targets away from looping clips in three ways: the renderer alone, the whole object,
// then the scene. Apart from the two expectations, the check is that the frames run through
// without touching what is gone.
TEST(AnimationLifetime, ObjectsGoingMidClipLeaveNothingRunning) {
  test::TestEngine te;
  AnimationTrigger* survivor = nullptr;
  te.addScene("first", [&](Scene& s) {
    for (const char* name : {"A", "B"}) {
      GameObject& o = s.createObject(name);
      o.addComponent<SpriteRenderer>();
      auto& a = o.addComponent<AnimationTrigger>();
      a.addClip(
          clip("Fade",
               {track(AnimProperty::Color, {colorKey(0, {1, 1, 1, 1}), colorKey(1, {1, 1, 1, 0})})},
               true));
      a.setPlayOnEnable("Fade");
    }
    // Points into the first scene, so it must not be used once the second scene has been loaded.
    survivor = s.findObject("B")->getComponent<AnimationTrigger>();
  });
  te.addScene("second", [](Scene& s) { s.createObject("Other"); });
  te->loadSceneNow(0);
  te.frames(5);
  // The colour's renderer goes first, then its object; the clip must not reach either.
  survivor->gameObject().removeComponent<SpriteRenderer>();
  te.frames(2);
  // Losing the renderer does not end the clip; it goes on with nothing to colour.
  EXPECT_TRUE(survivor->isPlaying());
  te->destroy(*te->activeScene().findObject("A"));
  te.frames(2);
  te->loadScene("second");
  te.frames(10);
  EXPECT_EQ(te->activeScene().name(), "second");
}

TEST(AnimationTemplates, ClipsComeFromTheDataForm) {
  test::TestEngine te;
  registerRenderTypes(te->componentTypes());
  // Resource names leave out the content folder and the extension, so this file is asked for as
  // "Prefabs/Lance".
  te.dir().write("content/Prefabs/Lance.json", R"({"name": "Lance", "components": [
    {"type": "AnimationTrigger", "enabled": false, "playOnEnable": "Poke", "clips": [
      {"name": "Poke", "loop": true, "tracks": [
        {"property": "position", "ease": "linear", "keys": [
          {"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [1, 0, 0], "ease": "inQuad"},
          {"time": 1, "value": [0, 0, 0]}]}]},
      {"name": "Popup", "unscaledTime": true, "tracks": [
        {"property": "scale", "keys": [{"time": 0, "value": 0}, {"time": 0.3, "value": 1}]},
        {"property": "color", "absolute": true, "keys": [{"time": 0, "value": [1, 0, 0]}]}]}]}]})");
  AnimationTrigger* anim = nullptr;
  te.start([&](Scene& s) {
    anim = s.instantiate(te->resources().requireTemplate("Prefabs/Lance"))
               .getComponent<AnimationTrigger>();
  });
  ASSERT_NE(anim, nullptr);
  const AnimationClip* poke = anim->findClip("Poke");
  ASSERT_NE(poke, nullptr);
  EXPECT_TRUE(poke->loop);
  EXPECT_EQ(poke->tracks[0].keys[1].ease, Ease::InQuad);
  const AnimationClip* popup = anim->findClip("Popup");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->unscaledTime);
  EXPECT_EQ(popup->tracks[0].keys[1].value, Vec4(1, 1, 1, 1)) << "one number scales all axes";
  EXPECT_TRUE(popup->tracks[1].absolute);
  // A colour given as three numbers gets an alpha of 1.
  EXPECT_EQ(popup->tracks[1].keys[0].value, Vec4(1, 0, 0, 1));

  // The template has the component disabled, so play-on-enable holds back until it is switched on
  // below.
  EXPECT_FALSE(anim->isPlaying());
  anim->setEnabled(true);
  te.frames(15);  // a quarter of the way, eased in: 0.5 * 0.5^2
  // After 0.25 s the segment to the key at 0.5 s is half done, and that key's inQuad turns 0.5
  // into 0.25 of the way to x = 1.
  EXPECT_NEAR(anim->transform().localPosition().x, 0.25f, 0.02f);
}

TEST(AnimationTemplates, BadDataIsRefusedSayingWhere) {
  struct Case {
    // Pasted between the brackets of the "clips" array, so one string can hold several clips, as
    // the duplicate name case needs.
    const char* clips;
    // Only a part of the message: the path runs from the outer field inwards to the offending
    // member, and most cases check just its tail.
    const char* expected;
  };
  const Case cases[] = {
      {R"({"name": "A", "tracks": [{"property": "size", "keys": []}]})",
       R"(field "clips": [0]: clip "A": "tracks": [0]: "property": expected one of "position")"},
      {R"({"name": "A", "tracks": [{"property": "scale", "keys": []}]})",
       R"(clip "A": scale track: has no keys)"},
      {R"({"name": "A", "tracks": [{"property": "scale", "keys": [{"time": 0, "value": [1, 2]}]}]})",
       R"(clip "A": "tracks": [0]: "keys": [0]: "value": expected a number or [x, y, z])"},
      {R"({"name": "A", "tracks": [{"property": "position", "keys": [{"time": 0, "value": 1}]}]})",
       R"("value": expected an array of 3 numbers)"},
      {R"({"name": "A", "tracks": [{"property": "scale", "keys": [{"value": 1}]}]})",
       R"("keys": [0]: "time": expected a number of seconds)"},
      {R"({"name": "A", "tracks": [{"property": "scale", "keys": [{"time": 0, "value": 1, "ease": "bounce"}]}]})",
       R"("ease": expected one of "linear", "inQuad", "outQuad", "inOutQuad", found "bounce")"},
      {R"({"name": "A", "speed": 2, "tracks": []})", R"([0]: unknown member "speed")"},
      {R"({"name": "A", "tracks": []}, {"name": "A", "tracks": []})",
       R"([1]: a second clip named "A")"},
      {R"({"name": "A", "tracks": [{"property": "scale", "keys": [{"time": 0, "value": 1}]},
                                   {"property": "scale", "keys": [{"time": 0, "value": 1}]}]})",
       R"(clip "A": scale track: there are two of them)"},
  };
  for (const Case& c : cases) {
    // Each case has an engine and directory of its own, so the same file name can be reused with
    // no earlier result in the way.
    test::TestEngine te;
    registerRenderTypes(te->componentTypes());
    te.dir().write("content/Prefabs/Bad.json",
                   std::string(R"({"name": "Bad", "components": [{"type": "AnimationTrigger", )") +
                       R"("clips": [)" + c.clips + "]}]}");
    std::string error;
    // Bad data gives a null template and fills in error; the whole template is refused, not just
    // the faulty clip.
    EXPECT_EQ(te->resources().templateObject("Prefabs/Bad", &error), nullptr) << c.clips;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find("AnimationTrigger"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace ink
