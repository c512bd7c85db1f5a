#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/audio_clip.h"

namespace ink {

/// One playing voice on the sound card, as the device sees it.
struct VoiceParams {
  float gain = 1;   ///< linear, 0 to 1
  float pitch = 1;  ///< playback speed factor
  bool loop = false;
};

/// The sound card, through OpenAL Soft: one context, clip buffers uploaded once per distinct
/// clip, and voices (OpenAL sources) handed out by number.
class AudioDevice {
 public:
  /// The default output device; nullptr with error when there is none.
  static std::unique_ptr<AudioDevice> open(std::string& error);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  const std::string& name() const { return name_; }

  /// A new silent voice; 0 when the device has no more.
  uint32_t createVoice();
  void destroyVoice(uint32_t voice);
  /// Binds a clip (nullptr: none); rewinds the voice.
  void setClip(uint32_t voice, const AudioClipPtr& clip);
  void setParams(uint32_t voice, const VoiceParams& params);
  /// Starts from the beginning, or from where a paused voice stands.
  void play(uint32_t voice);
  void pause(uint32_t voice);
  void stop(uint32_t voice);
  /// True while the voice plays or is paused; false once it stopped or ran out.
  bool active(uint32_t voice) const;
  /// Seconds into the clip.
  float offset(uint32_t voice) const;
  /// Drops buffers whose clips are gone.
  void sweep();

 private:
  struct Impl;
  explicit AudioDevice(std::unique_ptr<Impl> impl, std::string name);
  std::unique_ptr<Impl> impl_;
  std::string name_;
};

}  // namespace ink
