#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "game_fixture.h"
#include "sound/audio_manager.h"
#include "support/temp_dir.h"

namespace ink {
namespace {

// Every event the game makes a sound for, by the name it plays.
const char* const kEventSounds[] = {"draw", "place", "link", "noink", "fight", "hit",    "break",
                                    "down", "coin",  "win",  "lose",  "click", "upgrade"};

AudioManager& manager() {
  return *AudioManager::instance;
}

// The sources of a named sound that are playing.
int sounding(const char* name) {
  const Sound* s = manager().find(name);
  if (!s) return -1;
  int n = s->source && s->source->isPlaying() ? 1 : 0;
  for (const Ref<AudioSource>& more : s->moreSources)
    n += more && more->isPlaying() ? 1 : 0;
  return n;
}

// Each event sound, asked for by name: heard with the sound on; with it off nothing sounds, not
// then and not when the sound comes back.
TEST(GameSounds, EachEventSoundPlaysByNameOnlyWithTheSoundOn) {
  test::GameWorld w;
  w.startGame();
  for (const char* name : kEventSounds) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(manager().find(name));
    const int asked = manager().requests(name);
    AudioManager::setSoundEnable(true);
    AudioManager::PlayEvent(name);
    EXPECT_EQ(sounding(name), 1);
    EXPECT_EQ(manager().requests(name), asked + 1);

    AudioManager::setSoundEnable(false);
    EXPECT_EQ(sounding(name), 0) << "switching off silences what sounds";
    AudioManager::PlayEvent(name);
    EXPECT_EQ(manager().requests(name), asked + 2);
    EXPECT_EQ(sounding(name), 0);
    AudioManager::setSoundEnable(true);
    w.frames(1);
    EXPECT_EQ(sounding(name), 0) << "nothing asked for while off sounds later";
  }
  EXPECT_TRUE(sounding("bgm") == 1) << "the music pauses and goes on";
}

// A missing manager or an unknown name is harmless: nothing plays, the name is only warned of.
TEST(GameSounds, NoManagerOrAnUnknownNamePlaysNothing) {
  test::GameWorld w;
  ASSERT_FALSE(AudioManager::instance);
  AudioManager::PlayEvent("coin");
  w.startGame();
  LogCapture log(w->log());
  const size_t playing = [&] {
    size_t n = 0;
    for (const AudioSource* s : w->system<AudioSystem>().sources())
      n += s->isPlaying() ? 1 : 0;
    return n;
  }();
  AudioManager::PlayEvent("Coin");
  EXPECT_EQ(log.entries(), std::vector<LogEntry>({{LogLevel::Warning, "Sound: Coin not found!"}}));
  size_t now = 0;
  for (const AudioSource* s : w->system<AudioSystem>().sources())
    now += s->isPlaying() ? 1 : 0;
  EXPECT_EQ(now, playing);
}

// Sounds of quick runs overlap up to their voices; beyond that a play is dropped, and no voice
// is cut short to make room.
TEST(GameSounds, QuickRunsOverlapUpToTheSoundsVoices) {
  test::GameWorld w;
  w.startGame();
  for (const char* name : {"coin", "hit", "break", "win"}) {
    SCOPED_TRACE(name);
    const Sound& s = *manager().find(name);
    ASSERT_GE(s.voices, 1);
    EXPECT_EQ(static_cast<int>(s.moreSources.size()), s.voices - 1);
    for (int i = 0; i < s.voices + 2; ++i)
      AudioManager::PlayEvent(name);
    EXPECT_EQ(sounding(name), s.voices);
    EXPECT_EQ(s.source->playCount(), 1) << "the first is not restarted";
  }
  EXPECT_GT(manager().find("coin")->voices, 1);
}

#ifdef INKCART_SYNTH_TOOL
std::string bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The committed sounds are the synth's output byte for byte (it writes the same bytes every
// run), and each decodes whole: the music its eight bars, every effect short.
TEST(GameSounds, CommittedSoundsAreWhatTheSynthWritesAndDecodeWhole) {
  test::TempDir dir;
  const std::filesystem::path out = dir.path() / "out";
  const std::string cmd = std::string(INKCART_SYNTH_TOOL) + " " + out.string() + " > /dev/null";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::filesystem::path committed = std::filesystem::path(INK_SOURCE_DIR) / "content/Audio";
  std::set<std::string> written, kept;
  for (const auto& e : std::filesystem::directory_iterator(out))
    written.insert(e.path().filename().string());
  for (const auto& e : std::filesystem::directory_iterator(committed))
    kept.insert(e.path().filename().string());
  EXPECT_EQ(written, kept);
  std::set<std::string> effects(std::begin(kEventSounds), std::end(kEventSounds));
  effects.insert("bgm");
  for (const std::string& name : effects) {
    SCOPED_TRACE(name);
    const std::filesystem::path file = out / (name + ".ogg");
    EXPECT_TRUE(bytes(file) == bytes(committed / file.filename())) << "differs from the synth's";
    std::string error;
    const AudioClipPtr clip = loadAudioClip(file, error);
    ASSERT_TRUE(clip) << error;
    if (name == "bgm") {
      EXPECT_EQ(clip->frames(), 22050 * 15) << "32 beats at 128 a minute";
    } else {
      EXPECT_GT(clip->length(), 0.1);
      EXPECT_LT(clip->length(), 1.0);
    }
  }
}
#endif

}  // namespace
}  // namespace ink
