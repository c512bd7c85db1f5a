#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ink {

/// Decoded sound data: 16-bit PCM, channels interleaved. Shared read-only between the sources
/// that play it; the audio device uploads each distinct clip once.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<int16_t> samples;  // frames * channels values

  int64_t frames() const {
    return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0;
  }
  /// Length in seconds.
  double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

/// Decodes a sound file (Ogg Vorbis, WAV, FLAC: whatever libsndfile reads). nullptr with error
/// naming the file and what is wrong with it. Only regular files are opened.
AudioClipPtr loadAudioClip(const std::filesystem::path& file, std::string& error);

/// Encodes a clip as Ogg Vorbis (quality 0 to 1) or, for a ".wav" name, as 16-bit WAV.
bool writeAudioClip(const std::filesystem::path& file, const AudioClip& clip, double quality,
                    std::string& error);

}  // namespace ink
