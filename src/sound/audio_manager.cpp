/*
 * Plays named sounds through sources made once in awake() and keeps the engine's audio pause in
 * step with the sound setting. The static functions go through the live instance, while Play()
 * looks the name up, picks an idle source, varies its volume and pitch and starts it. Muting goes
 * through applyMute(), which leaves looping sounds merely paused.
 */
#include "sound/audio_manager.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "game/game_app.h"
#include "game/game_data.h"

namespace ink {
namespace {

constexpr const char* kSoundPref = "sound";
// Keeps the spread's numbers apart from the game's, which start from the same seed.
constexpr std::uint64_t kSpreadSalt = 0x736f756e64ull;

// The first source of the sound that is not playing, if any.
AudioSource* freeVoice(const Sound& s) {
  AudioSource* first = s.source.get();
  // A null first source ends the search as well, so a sound whose sources were never made is
  // dropped.
  if (!first || !first->isPlaying()) return first;
  for (const Ref<AudioSource>& more : s.moreSources)
    if (AudioSource* src = more.get(); src && !src->isPlaying()) return src;
  return nullptr;
}

}  // namespace

Ref<AudioManager> AudioManager::instance;

bool AudioManager::soundEnable() {
  return GameData::GetBool(kSoundPref, true);
}

void AudioManager::setSoundEnable(bool enable) {
  GameData::SetBool(kSoundPref, enable);
  if (AudioManager* m = instance.get()) m->applyMute(!enable);
}

void AudioManager::PlayEvent(const std::string& sound) {
  if (AudioManager* m = instance.get()) m->Play(sound, 0);
}

void AudioManager::awake() {
  // A later copy leaves before it makes sources or starts music, so the first manager plays on
  // undisturbed.
  if (instance && instance.get() != this) {
    engine().destroy(gameObject());
    return;
  }
  instance = this;
  engine().dontDestroyOnLoad(gameObject());
  spread_.reseed(engine().def().seed ^ kSpreadSalt);
  for (Sound& s : sounds) {
    s.moreSources.clear();
    // With voices 3, the first source goes to source and two go to moreSources; 0 or less still
    // makes one.
    for (int v = 0; v < std::max(s.voices, 1); ++v) {
      AudioSource& src = gameObject().addComponent<AudioSource>();
      (v == 0 ? s.source : s.moreSources.emplace_back()) = &src;
      src.setClip(s.clip);
      src.setLoop(s.loop);
      src.setOutputGroup(mixerGroup);
    }
  }
  // Applied before the music starts, so a run with sound off begins paused. A looping "bgm" is
  // started all the same and is there to be heard on resume.
  applyMute(!soundEnable());
  Play("bgm", 0);
}

const Sound* AudioManager::find(const std::string& name) const {
  for (const Sound& s : sounds)
    if (s.name == name) return &s;
  return nullptr;
}

int AudioManager::requests(const std::string& name) const {
  const auto it = requests_.value.find(name);
  return it == requests_.value.end() ? 0 : it->second;
}

void AudioManager::Play(const std::string& sound, float pitch) {
  // Counted before any check, so unknown, muted and dropped plays are included.
  ++requests_.value[sound];
  const Sound* s = find(sound);
  if (!s) {
    engine().log().warning("Sound: " + sound + " not found!");
    return;
  }
  const AudioSystem* audio = engine().findSystem<AudioSystem>();
  if (!s->loop && audio && audio->paused()) return;
  AudioSource* src = freeVoice(*s);
  if (!src) return;
  // The variance is the full width: volume 0.75 with variance 0.1 gives a factor of 0.95 to 1.05,
  // so about 0.71 to 0.79.
  const float r1 = spread_.range(-s->volumeVariance / 2, s->volumeVariance / 2);
  src->setVolume(s->volume * (1 + r1));
  if (pitch == 0) {
    const float r2 = spread_.range(-s->pitchVariance / 2, s->pitchVariance / 2);
    pitch = s->pitch * (1 + r2);
  }
  src->setPitch(pitch);
  src->Play();
}

void AudioManager::SwitchMute(bool mute) {
  applyMute(mute);
}

void AudioManager::applyMute(bool mute) {
  if (auto* audio = engine().findSystem<AudioSystem>()) audio->setPaused(mute);
  // Resuming has nothing to restart: looping sources were never stopped.
  if (!mute) return;
  for (const Sound& s : sounds) {
    if (s.loop) continue;
    if (AudioSource* src = s.source.get()) src->Stop();
    for (const Ref<AudioSource>& more : s.moreSources)
      if (AudioSource* src = more.get()) src->Stop();
  }
}

template class ComponentT<AudioManager>;

}  // namespace ink
