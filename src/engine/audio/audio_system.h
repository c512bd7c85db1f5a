#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine_system.h"

namespace ink {

class AudioDevice;
class AudioSource;
class Engine;

/// The engine's audio: the sources that exist, the listener pause, clips loaded by resource path
/// and, when one is open, the sound card. Without a device everything but the sound runs.
///   engine.addSystem<AudioSystem>(engine);   // then openDevice() in a windowed run
class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;

  /// Opens the default output device; false with error (the game plays on silently).
  bool openDevice(std::string& error);
  AudioDevice* device() const { return device_.get(); }

  /// The listener pause: holds every source where it stands, and sources started meanwhile wait.
  bool paused() const { return paused_; }
  void setPaused(bool paused);

  /// A clip by resource path ("Audio/bgm" -> Audio/bgm.ogg or .wav in the content folder),
  /// decoded once. nullptr with error naming the path and the cause.
  AudioClipPtr clip(std::string_view path, std::string* error = nullptr);
  /// As above, throwing ResourceError.
  AudioClipPtr requireClip(std::string_view path);

  const std::vector<AudioSource*>& sources() const { return sources_; }

  void update() override;

 private:
  friend class AudioSource;
  void add(AudioSource& s);
  void remove(AudioSource& s);

  Engine& engine_;
  std::unique_ptr<AudioDevice> device_;
  bool paused_ = false;
  std::vector<AudioSource*> sources_;
  std::map<std::string, AudioClipPtr, std::less<>> clips_;
};

}  // namespace ink
