/*
 * Checks the audio manager inside the running game: what plays at launch, how it outlives scene
 * loads, how the stored sound setting pauses and resumes the system, and how a single sound is
 * played. The tests start the game, fetch a sound's source by name and read its state. Pausing
 * acts on the whole AudioSystem, so a source can count as playing while its time stands still.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "game_fixture.h"
#include "sound/audio_manager.h"

namespace ink {
namespace {

// The name must be one the manager knows, since its source is dereferenced right after the check.
AudioSource& sourceOf(const char* name) {
  const Sound* s = AudioManager::instance->find(name);
  EXPECT_TRUE(s) << name;
  return *s->source;
}

TEST(AudioManager, FirstLaunchPlaysTheMusicUnpaused) {
  test::GameWorld w;
  w.startGame();
  ASSERT_TRUE(AudioManager::instance);
  EXPECT_TRUE(AudioManager::soundEnable());
  EXPECT_FALSE(w->system<AudioSystem>().paused());
  AudioSource& bgm = sourceOf("bgm");
  EXPECT_TRUE(bgm.isPlaying());
  EXPECT_TRUE(bgm.loop());
  EXPECT_FALSE(sourceOf("hit").isPlaying());
}

TEST(AudioManager, OneManagerAndOneMusicAcrossSceneLoads) {
  test::GameWorld w;
  w.startGame();
  AudioManager* first = AudioManager::instance.get();
  const size_t sources = w->system<AudioSystem>().sources().size();
  for (int load = 0; load < 3; ++load) {
    w->loadScene(w->sceneIndex("Game"));
    w.frames(2);
  }
  EXPECT_EQ(AudioManager::instance.get(), first);
  EXPECT_EQ(w->system<AudioSystem>().sources().size(), sources);
  // One play over four loads means the music ran on instead of being started again each time.
  EXPECT_EQ(sourceOf("bgm").playCount(), 1);
  EXPECT_TRUE(sourceOf("bgm").isPlaying());
}

TEST(AudioManager, StoredSettingPausesAtStartAndTheSwitchResumes) {
  test::GameWorld w;
  AudioManager::setSoundEnable(false);  // no manager yet: only stored
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(w->store().getInt("MARLINEX_sound", -1), 0);
  w.startGame();
  AudioSystem& audio = w->system<AudioSystem>();
  EXPECT_TRUE(audio.paused());
  AudioSource& bgm = sourceOf("bgm");
  EXPECT_TRUE(bgm.isPlaying());
  w.seconds(1);
  EXPECT_FLOAT_EQ(bgm.time(), 0);  // waiting, not advancing
  AudioManager::setSoundEnable(true);
  EXPECT_FALSE(audio.paused());
  EXPECT_EQ(w->store().getInt("MARLINEX_sound", -1), 1);
  w.seconds(1);
  // Time stood at 0 during the pause, so one second after resuming the music is one second in.
  EXPECT_NEAR(bgm.time(), 1.0f, 0.05f);
  AudioManager::instance->SwitchMute(true);  // pauses, leaves the setting alone
  EXPECT_TRUE(audio.paused());
  EXPECT_TRUE(AudioManager::soundEnable());
}

TEST(AudioManager, PlayKeepsAPlayingSoundAndSpreadsVolumeAndPitch) {
  test::GameWorld w;
  w.startGame();
  AudioManager& m = *AudioManager::instance;
  // One voice: a play while it sounds has nowhere to go.
  AudioSource& win = sourceOf("win");
  for (int i = 0; i < 200; ++i) {
    // Stopped before each play, as a sound that is still playing would keep its old values and the
    // round would test nothing.
    win.Stop();
    m.Play("win", 0);
    // The bounds are 5% either side of a volume of 0.75 and a pitch of 1: 0.75 * 0.95 = 0.7125 and
    // 0.75 * 1.05 = 0.7875. A pitch argument of 0 asks for the spread.
    EXPECT_GE(win.volume(), 0.7125f - 1e-6f);
    EXPECT_LE(win.volume(), 0.7875f + 1e-6f);
    EXPECT_GE(win.pitch(), 0.95f - 1e-6f);
    EXPECT_LE(win.pitch(), 1.05f + 1e-6f);
  }
  const float volume = win.volume();
  const int plays = win.playCount();
  m.Play("win", 1.5f);  // playing: neither restarted nor changed
  EXPECT_EQ(win.playCount(), plays);
  EXPECT_FLOAT_EQ(win.volume(), volume);
  EXPECT_NE(win.pitch(), 1.5f);
  win.Stop();
  m.Play("win", 1.5f);  // a given pitch is used as it stands
  EXPECT_FLOAT_EQ(win.pitch(), 1.5f);
}

TEST(AudioManager, UnknownSoundWarnsAndPlaysNothing) {
  test::GameWorld w;
  w.startGame();
  LogCapture capture(w->log());
  // Names are matched by case: "bgm" exists, "Bgm" does not.
  AudioManager::instance->Play("Bgm", 0);
  EXPECT_EQ(capture.entries(),
            std::vector<LogEntry>({{LogLevel::Warning, "Sound: Bgm not found!"}}));
}

}  // namespace
}  // namespace ink
