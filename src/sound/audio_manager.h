#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component_t.h"

namespace ink {

class AudioSource;

/// One named sound of the game and the source made for it.
struct Sound {
  std::string name;
  AudioClipPtr clip;
  /// Gain, 0 to 1, and the width of the random spread around it at each play.
  float volume = 0.75f;
  float volumeVariance = 0.1f;
  /// Playback rate, 1 as recorded, and the width of the random spread around it.
  float pitch = 1;
  float pitchVariance = 0.1f;
  bool loop = false;
  std::string mixerGroup;  // unused: every source plays through the manager's group
  Ref<AudioSource> source;
};

/// The game's named sounds and the sound setting. The first manager lives for the whole run
/// (kept across scene loads) and starts the music; later copies remove themselves.
class AudioManager : public ComponentT<AudioManager> {
 public:
  static constexpr const char* kTypeName = "AudioManager";
  static Ref<AudioManager> instance;

  /// The stored preference "sound" (default on). Setting it stores it and pauses or resumes all
  /// audio when a manager exists.
  static bool soundEnable();
  static void setSoundEnable(bool enable);

  std::string mixerGroup = "Master";
  std::vector<Sound> sounds;

  /// Plays the named sound with a small random spread; pitch 0 draws one around the entry's.
  /// A sound that is playing already is left as it is.
  void Play(const std::string& sound, float pitch);
  /// Pauses or resumes all audio without touching the stored setting.
  void SwitchMute(bool mute);

  const Sound* find(const std::string& name) const;

 protected:
  void awake() override;
};

}  // namespace ink
