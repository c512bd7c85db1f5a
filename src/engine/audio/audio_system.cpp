/*
 * Drives the registered sources and gives them access to the sound card and to decoded clips.
 * Sources hold a plain pointer back to the system, so add and remove change the list and that
 * pointer together. clip looks in its cache first, then in the content folder, and remembers only
 * clips that loaded, so a failed path is tried again on the next call.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace ink {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {}

AudioSystem::~AudioSystem() {
  // Sources outliving the system (never in a running engine) must not call back into it.
  for (AudioSource* s : sources_) {
    if (device_) device_->destroyVoice(s->state_.value.voice);
    // With system back to null, the source's own destructor skips remove.
    s->state_.value = {};
  }
}

bool AudioSystem::openDevice(std::string& error) {
  if (device_) return true;
  device_ = AudioDevice::open(error);
  if (!device_) return false;
  engine_.log().info("audio: playing on \"" + device_->name() + "\"");
  return true;
}

void AudioSystem::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (!device_) return;
  for (AudioSource* s : sources_) {
    const auto& st = s->state_.value;
    if (!st.voice || !st.playing) continue;
    if (paused)
      device_->pause(st.voice);
    else
      device_->play(st.voice);  // resumes a paused voice, starts one that waited
  }
}

AudioClipPtr AudioSystem::clip(std::string_view path, std::string* error) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  std::string why = "not found in " + engine_.resources().contentDir().string();
  // A missing .ogg leads on to .wav, but a file that exists and fails to decode ends the search,
  // so that the error gives its real cause.
  for (std::string_view ext : {".ogg", ".wav"}) {
    auto file = engine_.resources().fileFor(path, ext);
    if (!file) {
      why = "not a plain path inside the content folder";
      break;
    }
    std::error_code ec;
    if (!std::filesystem::exists(*file, ec)) continue;
    std::string e;
    AudioClipPtr c = loadAudioClip(*file, e);
    if (!c) {
      why = e;
      break;
    }
    clips_.emplace(std::string(path), c);
    return c;
  }
  if (error) *error = "sound \"" + std::string(path) + "\": " + why;
  return nullptr;
}

AudioClipPtr AudioSystem::requireClip(std::string_view path) {
  std::string error;
  AudioClipPtr c = clip(path, &error);
  if (!c) throw ResourceError(error);
  return c;
}

void AudioSystem::update() {
  // Unscaled time keeps silent sources moving at real speed when the game's time scale changes.
  const double dt = engine_.time().unscaledDeltaTime();
  for (AudioSource* s : sources_)
    s->advance(dt, paused_);
}

void AudioSystem::add(AudioSource& s) {
  // A second add is ignored, so a source is listed and advanced once.
  if (s.state_.value.system) return;
  s.state_.value.system = this;
  sources_.push_back(&s);
}

void AudioSystem::remove(AudioSource& s) {
  if (device_) device_->destroyVoice(s.state_.value.voice);
  s.state_.value.voice = 0;
  s.state_.value.system = nullptr;
  std::erase(sources_, &s);
}

}  // namespace ink
