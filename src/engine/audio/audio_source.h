#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component_t.h"

namespace ink {

class AudioSystem;

/// Plays one clip at a time with its own volume, pitch and loop flag. Without a sound card
/// (headless) the play state runs all the same, in real time scaled by pitch, so that tests and
/// tools see what would sound. Audio ignores the time scale; the listener pause holds every
/// source where it stands.
class AudioSource : public ComponentT<AudioSource> {
 public:
  static constexpr const char* kTypeName = "AudioSource";
  AudioSource() = default;
  AudioSource(const AudioSource&) = default;
  ~AudioSource() override;

  const AudioClipPtr& clip() const { return clip_; }
  /// Changing the clip stops the source.
  void setClip(AudioClipPtr clip);
  bool loop() const { return loop_; }
  void setLoop(bool loop);
  /// Linear gain, clamped to 0..1.
  float volume() const { return volume_; }
  void setVolume(float volume);
  /// Playback speed factor; negative values are taken as 0.
  float pitch() const { return pitch_; }
  void setPitch(float pitch);
  /// Name of the mixer group the source plays through.
  const std::string& outputGroup() const { return outputGroup_; }
  void setOutputGroup(std::string group) { outputGroup_ = std::move(group); }

  /// Starts the clip from the beginning (also when it is playing).
  void Play();
  void Stop();
  /// True from Play until Stop or the end of a clip that does not loop; stays true while the
  /// listener is paused.
  bool isPlaying() const { return state_.value.playing; }
  /// Seconds into the clip.
  float time() const;
  /// Number of times Play started the clip, for tests and diagnostics.
  int playCount() const { return state_.value.plays; }

 protected:
  void awake() override;
  void onDisable() override;

 private:
  friend class AudioSystem;
  struct State {
    AudioSystem* system = nullptr;
    uint32_t voice = 0;
    bool playing = false;
    double position = 0;
    int plays = 0;
  };
  void pushParams();
  void advance(double realSeconds, bool paused);

  AudioClipPtr clip_;
  bool loop_ = false;
  float volume_ = 1;
  float pitch_ = 1;
  std::string outputGroup_;
  NotCopied<State> state_;
};

}  // namespace ink
