/*
 * Keeps the play state of a source and mirrors it to a voice on the sound card when there is one.
 * awake registers the source with the AudioSystem, which then calls advance on each update; Play
 * creates the voice on first use. With a voice, the device tells where the clip stands and when it
 * has ended; without one, advance counts the position in seconds.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"

namespace ink {

AudioSource::~AudioSource() {
  if (state_.value.system) state_.value.system->remove(*this);
}

void AudioSource::awake() {
  if (auto* sys = engine().findSystem<AudioSystem>()) sys->add(*this);
}

void AudioSource::onDisable() {
  Stop();
}

void AudioSource::setClip(AudioClipPtr clip) {
  Stop();
  clip_ = std::move(clip);
  State& s = state_.value;
  if (s.system && s.system->device() && s.voice) s.system->device()->setClip(s.voice, clip_);
}

void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  pushParams();
}

void AudioSource::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  pushParams();
}

void AudioSource::setPitch(float pitch) {
  pitch_ = std::max(pitch, 0.0f);
  pushParams();
}

void AudioSource::pushParams() {
  State& s = state_.value;
  if (s.system && s.system->device() && s.voice)
    s.system->device()->setParams(s.voice, VoiceParams{volume_, pitch_, loop_});
}

void AudioSource::Play() {
  State& s = state_.value;
  s.playing = clip_ != nullptr;
  s.position = 0;
  if (!s.playing) return;
  ++s.plays;
  AudioDevice* device = s.system ? s.system->device() : nullptr;
  if (!device) return;
  if (!s.voice) {
    // When the device has no voice left this is 0: the device calls below do nothing, advance
    // counts the time itself, and the next Play tries again.
    s.voice = device->createVoice();
    device->setClip(s.voice, clip_);
  }
  pushParams();
  // Stopping first makes a paused voice start over instead of resuming. During a listener pause it
  // stays stopped until setPaused(false) starts it.
  device->stop(s.voice);
  if (!s.system->paused()) device->play(s.voice);
}

void AudioSource::Stop() {
  State& s = state_.value;
  s.playing = false;
  s.position = 0;
  if (s.system && s.system->device() && s.voice) s.system->device()->stop(s.voice);
}

float AudioSource::time() const {
  const State& s = state_.value;
  if (!s.playing) return 0;
  if (s.system && s.system->device() && s.voice) return s.system->device()->offset(s.voice);
  return static_cast<float>(s.position);
}

void AudioSource::advance(double realSeconds, bool paused) {
  State& s = state_.value;
  // A voice held back by the pause is not active and would otherwise be taken for one that ran
  // out.
  if (!s.playing || paused) return;
  if (AudioDevice* device = s.system ? s.system->device() : nullptr; device && s.voice) {
    if (!device->active(s.voice)) s.playing = false;  // ran out on the sound card
    return;
  }
  const double length = clip_ ? clip_->length() : 0;
  s.position += realSeconds * pitch_;
  if (length <= 0) {
    s.playing = false;
  } else if (s.position >= length) {
    if (loop_) {
      // Keeps the overshoot: a 2 s clip at 2.5 s goes on from 0.5 s.
      s.position = std::fmod(s.position, length);
    } else {
      s.playing = false;
      s.position = 0;
    }
  }
}

template class ComponentT<AudioSource>;

}  // namespace ink
