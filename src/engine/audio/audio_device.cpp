/*
 * Plays 16-bit clips through OpenAL: open makes a device and a current context, createVoice makes
 * sources, and setClip binds a voice to a buffer that is uploaded on first use and shared by later
 * voices. A voice number is the OpenAL source name itself, and 0 stands for no voice, so the
 * methods that take a voice ignore 0. The buffer table refers to its clips weakly, and sweep drops
 * the entries whose clips have expired.
 */
#include "engine/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>

#include <unistd.h>
#include <cstdio>

namespace ink {

namespace {
// While it lives, what is written to the process's stderr goes nowhere. Opening a device makes
// the sound libraries print their own complaints there (ALSA's card lookup, OpenAL's backends),
// a dozen lines on a machine without a sound card; the game says it once in its log instead.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirects only when the original was saved, since the destructor could not bring it back
    // otherwise. Descriptor 2 stays open after null is closed.
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};
}  // namespace

struct AudioDevice::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    ALuint id = 0;
  };
  // Keyed by the clip's address; the weak_ptr tells whether that clip still lives, without keeping
  // its samples in memory.
  std::unordered_map<const AudioClip*, Buffer> buffers;

  ~Impl() {
    // Buffers are deleted while their context is still current; the context must go before its
    // device can close.
    for (auto& [_, b] : buffers)
      alDeleteBuffers(1, &b.id);
    if (context) {
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }

  // The clip must not be null. An entry whose clip has expired is deleted and the sound uploaded
  // anew.
  ALuint buffer(const AudioClipPtr& clip) {
    auto it = buffers.find(clip.get());
    if (it != buffers.end() && !it->second.clip.expired()) return it->second.id;
    if (it != buffers.end()) {
      alDeleteBuffers(1, &it->second.id);
      buffers.erase(it);
    }
    ALuint id = 0;
    alGenBuffers(1, &id);
    const ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size counts bytes: 1000 stereo frames are 2000 samples, so 4000 bytes.
    alBufferData(id, format, clip->samples.data(),
                 static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
    buffers[clip.get()] = Buffer{clip, id};
    return id;
  }
};

AudioDevice::AudioDevice(std::unique_ptr<Impl> impl, std::string name)
    : impl_(std::move(impl)), name_(std::move(name)) {}

AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioDevice> AudioDevice::open(std::string& error) {
  // On an early return Impl's destructor undoes what was opened so far.
  auto impl = std::make_unique<Impl>();
  {
    QuietStderr quiet;
    impl->device = alcOpenDevice(nullptr);
  }
  if (!impl->device) {
    error = "no audio output device";
    return nullptr;
  }
  impl->context = alcCreateContext(impl->device, nullptr);
  if (!impl->context || !alcMakeContextCurrent(impl->context)) {
    error = "cannot create an audio context on the output device";
    return nullptr;
  }
  const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
  return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl), name ? name : "default"));
}

uint32_t AudioDevice::createVoice() {
  ALuint id = 0;
  // Clears an older stored error, which would otherwise make this source look failed.
  alGetError();
  alGenSources(1, &id);
  return alGetError() == AL_NO_ERROR ? id : 0;
}

void AudioDevice::destroyVoice(uint32_t voice) {
  if (!voice) return;
  ALuint id = voice;
  alSourceStop(id);
  alDeleteSources(1, &id);
}

void AudioDevice::setClip(uint32_t voice, const AudioClipPtr& clip) {
  if (!voice) return;
  // OpenAL refuses a new buffer on a playing or paused source, so it is stopped first.
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER,
            clip && !clip->samples.empty() ? static_cast<ALint>(impl_->buffer(clip)) : 0);
}

void AudioDevice::setParams(uint32_t voice, const VoiceParams& p) {
  if (!voice) return;
  alSourcef(voice, AL_GAIN, p.gain);
  // OpenAL wants a pitch above 0, so 0 becomes a crawl at a ten-thousandth of normal speed.
  alSourcef(voice, AL_PITCH, p.pitch > 0 ? p.pitch : 0.0001f);
  alSourcei(voice, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
}

void AudioDevice::play(uint32_t voice) {
  if (voice) alSourcePlay(voice);
}

void AudioDevice::pause(uint32_t voice) {
  if (voice) alSourcePause(voice);
}

void AudioDevice::stop(uint32_t voice) {
  if (voice) alSourceStop(voice);
}

bool AudioDevice::active(uint32_t voice) const {
  if (!voice) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_PAUSED;
}

float AudioDevice::offset(uint32_t voice) const {
  if (!voice) return 0;
  ALfloat seconds = 0;
  alGetSourcef(voice, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void AudioDevice::sweep() {
  for (auto it = impl_->buffers.begin(); it != impl_->buffers.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.id);
      it = impl_->buffers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace ink
