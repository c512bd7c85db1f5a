/*
 * Plays short clips on audio sources inside a whole test engine and checks their playing state and
 * play time, then checks how clips are read from sound files. The fixture adds the audio system
 * and registers the audio component types before a test body runs, so scenes can hold sources from
 * the start. A test sets a clip, calls Play and lets time pass in small steps before it asks where
 * playback stands. Clip tests write their own files first, then load them by content path or
 * straight from disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/register_audio.h"
#include "support/test_engine.h"

namespace ink {
namespace {

// A one-second mono clip at 8 kHz.
AudioClipPtr secondClip() {
  auto c = std::make_shared<AudioClip>();
  c->sampleRate = 8000;
  c->samples.assign(8000, 100);
  return c;
}

struct AudioFixture : ::testing::Test {
  // Declared before audio because members are built in declaration order and audio's initialiser
  // already uses the engine.
  test::TestEngine t;
  AudioSystem& audio = t->addSystem<AudioSystem>(t.engine());
  AudioFixture() { registerAudioTypes(t->componentTypes()); }
  AudioSource& source(Scene& s, const char* name = "speaker") {
    return s.createObject(name).addComponent<AudioSource>();
  }
};

TEST_F(AudioFixture, PlaysInRealTimeScaledByPitchAndEndsUnlessLooping) {
  struct Case {
    bool loop;
    float pitch;
    double seconds;
    bool playing;
    float time;
  };
  // Expected time is seconds times pitch: 1.5 s at pitch 0.5 gives 0.75. Past the one-second clip
  // a loop wraps, so 1.25 becomes 0.25, while a source without loop stops and reads 0, as with 0.6
  // s at pitch 2.
  for (const Case& c : {Case{false, 1, 0.5, true, 0.5f}, Case{false, 1, 1.1, false, 0},
                        Case{false, 2, 0.6, false, 0}, Case{true, 1, 1.25, true, 0.25f},
                        Case{true, 0.5f, 1.5, true, 0.75f}}) {
    SCOPED_TRACE(::testing::Message()
                 << "loop " << c.loop << " pitch " << c.pitch << " after " << c.seconds << " s");
    Scene& s = t.start([](Scene&) {});
    AudioSource& a = source(s);
    a.setClip(secondClip());
    a.setLoop(c.loop);
    a.setPitch(c.pitch);
    t->time().setTimeScale(0);  // audio runs on real time
    a.Play();
    t.seconds(c.seconds, 0.05f);
    EXPECT_EQ(a.isPlaying(), c.playing);
    // Time moves in steps of 0.05 s, so the tolerance is a little more than one step.
    EXPECT_NEAR(a.time(), c.time, 0.06f);
    // The same engine serves the next case, so the scale goes back to normal first.
    t->time().setTimeScale(1);
  }
}

TEST_F(AudioFixture, ListenerPauseHoldsSourcesAndLetsNewOnesWait) {
  Scene& s = t.start([](Scene&) {});
  AudioSource& music = source(s, "music");
  music.setClip(secondClip());
  music.Play();
  t.seconds(0.3, 0.05f);
  audio.setPaused(true);
  AudioSource& late = source(s, "late");
  late.setClip(secondClip());
  late.Play();  // started while paused: counts as playing, does not advance
  // Two seconds is longer than either clip. Without the hold both sources would have ended by now.
  t.seconds(2, 0.05f);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_TRUE(late.isPlaying());
  EXPECT_NEAR(music.time(), 0.3f, 0.06f);
  EXPECT_FLOAT_EQ(late.time(), 0);
  audio.setPaused(false);
  t.seconds(0.2, 0.05f);
  EXPECT_NEAR(music.time(), 0.5f, 0.06f);  // resumed where it stood
  EXPECT_NEAR(late.time(), 0.2f, 0.06f);
}

TEST_F(AudioFixture, SourcesGoWithTheirSceneAndKeptOnesPlayOn) {
  // Filled in when scene "a" is built, which loadSceneNow(0) has done by the time it returns.
  AudioSource* kept = nullptr;
  t.addScene("a", [&](Scene& s) {
    GameObject& k = s.createObject("kept");
    kept = &k.addComponent<AudioSource>();
    s.createObject("local").addComponent<AudioSource>();
  });
  t.addScene("b", [](Scene&) {});
  t->loadSceneNow(0);
  t->dontDestroyOnLoad(kept->gameObject());
  kept->setClip(secondClip());
  kept->setLoop(true);
  kept->Play();
  ASSERT_EQ(audio.sources().size(), 2u);
  t->loadScene(1);
  t.frames(3);
  ASSERT_EQ(audio.sources().size(), 1u);
  EXPECT_EQ(audio.sources()[0], kept);
  EXPECT_TRUE(kept->isPlaying());
  // Still one: the source played on through the scene change and was not started again.
  EXPECT_EQ(kept->playCount(), 1);
}

TEST_F(AudioFixture, DisablingStopsAndChangingTheClipStops) {
  Scene& s = t.start([](Scene&) {});
  AudioSource& a = source(s);
  a.setClip(secondClip());
  a.Play();
  a.gameObject().setActive(false);
  EXPECT_FALSE(a.isPlaying());
  a.gameObject().setActive(true);
  // Starts the source again, so that the next expectation tests setClip and not the disabling
  // above.
  a.Play();
  a.setClip(secondClip());
  EXPECT_FALSE(a.isPlaying());
  a.setClip(nullptr);
  a.Play();  // nothing to play
  EXPECT_FALSE(a.isPlaying());
}

TEST_F(AudioFixture, ClipsLoadByPathAndBadFilesAreNamed) {
  AudioClip tone;
  tone.sampleRate = 22050;
  // 2205 samples at 22050 Hz are the 0.1 s expected below.
  tone.samples.assign(2205, 0);
  for (size_t i = 0; i < tone.samples.size(); ++i)
    tone.samples[i] = static_cast<int16_t>((i % 50) * 400 - 10000);
  std::string error;
  const auto content = t->resources().contentDir();
  std::filesystem::create_directories(content / "Audio");
  ASSERT_TRUE(writeAudioClip(content / "Audio/tone.ogg", tone, 0.3, error)) << error;
  ASSERT_TRUE(writeAudioClip(content / "Audio/raw.wav", tone, 0, error)) << error;
  t.dir().write("content/Audio/broken.ogg", "not a sound");

  AudioClipPtr ogg = audio.clip("Audio/tone", &error);
  ASSERT_TRUE(ogg) << error;
  EXPECT_EQ(ogg->sampleRate, 22050);
  EXPECT_NEAR(ogg->length(), 0.1, 0.01);
  EXPECT_EQ(audio.clip("Audio/tone"), ogg);  // decoded once
  AudioClipPtr wav = audio.clip("Audio/raw", &error);
  ASSERT_TRUE(wav) << error;
  // The WAV must give back the exact samples. Vorbis is lossy, so the Ogg clip is checked only for
  // rate and length.
  EXPECT_EQ(wav->samples, tone.samples);

  // Three seconds of it cut off before the last page, as a copy broken off half-way leaves it.
  AudioClip longer = tone;
  for (int i = 0; i < 5; ++i)
    longer.samples.insert(longer.samples.end(), longer.samples.begin(), longer.samples.end());
  ASSERT_TRUE(writeAudioClip(content / "Audio/long.ogg", longer, 0.3, error)) << error;
  const std::string whole = t.dir().read(content / "Audio/long.ogg");
  t.dir().write(content / "Audio/cut.ogg", whole.substr(0, whole.size() / 2));

  // The error has to contain both the path as it was asked for and the reason.
  const struct {
    const char* path;
    const char* why;
  } bad[] = {{"Audio/missing", "not found"},
             {"Audio/broken", "sound file"},
             {"Audio/cut", "is cut short or damaged: its length cannot be read"},
             {"../outside", "not a plain path"}};
  for (const auto& b : bad) {
    SCOPED_TRACE(b.path);
    error.clear();
    EXPECT_FALSE(audio.clip(b.path, &error));
    EXPECT_NE(error.find(b.path), std::string::npos) << error;
    EXPECT_NE(error.find(b.why), std::string::npos) << error;
  }
  EXPECT_THROW(audio.requireClip("Audio/missing"), ResourceError);
}

// A full-scale square wave comes back from Vorbis with its peaks past full scale; they must clip
// at the top of the range, not wrap round to the bottom (a click at every edge).
TEST_F(AudioFixture, VorbisPeaksPastFullScaleClipInsteadOfWrapping) {
  AudioClip square;
  square.sampleRate = 22050;
  square.samples.resize(22050);
  // The level flips every 50 samples between the two ends of the 16-bit range.
  for (size_t i = 0; i < square.samples.size(); ++i)
    square.samples[i] = (i / 50) % 2 ? int16_t{-32768} : int16_t{32767};
  std::string error;
  const std::filesystem::path file = t.dir().path() / "square.ogg";
  ASSERT_TRUE(writeAudioClip(file, square, 0.3, error)) << error;
  const AudioClipPtr back = loadAudioClip(file, error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->samples.size(), square.samples.size());
  int flipped = 0, atTop = 0;
  for (size_t i = 0; i < square.samples.size(); ++i) {
    // A wrapped peak lands near the opposite end, about 65535 away, which is well over this limit.
    // The subtraction is done in int, so it can't overflow.
    if (std::abs(back->samples[i] - square.samples[i]) > 40000) ++flipped;
    // Counted to show that the clip did reach full scale; otherwise zero flips would prove little.
    if (back->samples[i] == 32767) ++atTop;
  }
  EXPECT_EQ(flipped, 0);
  EXPECT_GT(atTop, 0) << "the overshoot reached full scale and stayed there";
}

}  // namespace
}  // namespace ink
