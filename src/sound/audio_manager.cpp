#include "sound/audio_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "game/game_app.h"
#include "game/game_data.h"

namespace ink {
namespace {

constexpr const char* kSoundPref = "sound";

void pauseAll(Engine& engine, bool paused) {
  if (auto* audio = engine.findSystem<AudioSystem>()) audio->setPaused(paused);
}

}  // namespace

Ref<AudioManager> AudioManager::instance;

bool AudioManager::soundEnable() {
  return GameData::GetBool(kSoundPref, true);
}

void AudioManager::setSoundEnable(bool enable) {
  GameData::SetBool(kSoundPref, enable);
  if (AudioManager* m = instance.get()) pauseAll(m->engine(), !enable);
}

void AudioManager::awake() {
  if (instance && instance.get() != this) {
    engine().destroy(gameObject());
    return;
  }
  instance = this;
  engine().dontDestroyOnLoad(gameObject());
  for (Sound& s : sounds) {
    AudioSource& src = gameObject().addComponent<AudioSource>();
    s.source = &src;
    src.setClip(s.clip);
    src.setLoop(s.loop);
    src.setOutputGroup(mixerGroup);
  }
  pauseAll(engine(), !soundEnable());
  Play("bgm", 0);
}

const Sound* AudioManager::find(const std::string& name) const {
  for (const Sound& s : sounds)
    if (s.name == name) return &s;
  return nullptr;
}

void AudioManager::Play(const std::string& sound, float pitch) {
  const Sound* s = find(sound);
  if (!s) {
    engine().log().warning("Sound: " + sound + " not found!");
    return;
  }
  AudioSource* src = s->source.get();
  if (!src || src->isPlaying()) return;
  Random& random = engine().random();
  const float r1 = random.range(-s->volumeVariance / 2, s->volumeVariance / 2);
  src->setVolume(s->volume * (1 + r1));
  if (pitch == 0) {
    const float r2 = random.range(-s->pitchVariance / 2, s->pitchVariance / 2);
    pitch = s->pitch * (1 + r2);
  }
  src->setPitch(pitch);
  src->Play();
}

void AudioManager::SwitchMute(bool mute) {
  pauseAll(engine(), mute);
}

template class ComponentT<AudioManager>;

}  // namespace ink
