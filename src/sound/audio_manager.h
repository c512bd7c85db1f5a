#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/base/random.h"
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
  /// Sources made for the sound, at least 1: a play while every one of them sounds is dropped,
  /// so events in quick succession (coins, hits) overlap up to this many times.
  int voices = 1;
  Ref<AudioSource> source;
  /// The sources beyond the first, voices - 1 of them.
  std::vector<Ref<AudioSource>> moreSources;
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

  /// Plays the named sound on the live manager with its own pitch spread; nothing without one.
  /// The game's events sound through this.
  static void PlayEvent(const std::string& sound);

  std::string mixerGroup = "Master";
  std::vector<Sound> sounds;

  /// Plays the named sound with a small random spread; pitch 0 draws one around the entry's.
  /// A sound whose every source is playing is left as it is. A sound that does not loop is not
  /// started while all audio is paused (sound off): it would sound late, when the pause ends.
  void Play(const std::string& sound, float pitch);
  /// Pauses or resumes all audio without touching the stored setting.
  void SwitchMute(bool mute);

  const Sound* find(const std::string& name) const;
  /// How often the name was asked for since this manager was made, whether it sounded or not.
  int requests(const std::string& name) const;

 protected:
  void awake() override;

 private:
  /// The engine's pause follows mute; muting also stops the sounds that do not loop, so that
  /// none of them finishes when the sound comes back.
  void applyMute(bool mute);

  NotCopied<std::map<std::string, int, std::less<>>> requests_;
  /// The spread's own numbers, from the run's seed: sounds never shift the game's random
  /// sequence, so a seed plays the same fight with the sound on or off.
  Random spread_{0};
};

}  // namespace ink
