#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ink {
namespace {

// Closes the libsndfile handle on every path out.
struct SndFile {
  SNDFILE* f = nullptr;
  ~SndFile() {
    if (f) sf_close(f);
  }
};

// Longest clip we decode: ten minutes of stereo at 48 kHz. Anything longer is not game audio.
constexpr sf_count_t kMaxFrames = sf_count_t{48000} * 600;

// Reads up to out.size() samples as floats and clips them to 16 bits: libsndfile's own short
// conversion wraps Vorbis peaks past full scale to the other sign, which clicks. Frames read, or
// -1 on a read error before any.
sf_count_t readClipped(SNDFILE* f, int channels, std::vector<int16_t>& out) {
  constexpr sf_count_t kChunkFrames = 4096;
  std::vector<float> chunk(static_cast<size_t>(kChunkFrames * channels));
  const sf_count_t frames = static_cast<sf_count_t>(out.size()) / channels;
  sf_count_t done = 0;
  while (done < frames) {
    const sf_count_t got = sf_readf_float(f, chunk.data(), std::min(kChunkFrames, frames - done));
    if (got < 0) return done > 0 ? done : -1;
    if (got == 0) break;
    int16_t* to = out.data() + done * channels;
    for (sf_count_t i = 0; i < got * channels; ++i)
      to[i] = static_cast<int16_t>(std::clamp(std::lrint(chunk[i] * 32768.0f), -32768L, 32767L));
    done += got;
  }
  return done;
}

}  // namespace

AudioClipPtr loadAudioClip(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) {
    error = "sound file \"" + file.string() + "\" does not exist";
    return nullptr;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = "sound file \"" + file.string() + "\" is not a regular file";
    return nullptr;
  }
  SF_INFO info{};
  SndFile in;
  in.f = sf_open(file.c_str(), SFM_READ, &info);
  if (!in.f) {
    error = "sound file \"" + file.string() + "\": " + sf_strerror(nullptr);
    return nullptr;
  }
  if (info.channels < 1 || info.channels > 2 || info.samplerate < 8000 ||
      info.samplerate > 192000) {
    error = "sound file \"" + file.string() + "\": unsupported format (" +
            std::to_string(info.channels) + " channels at " + std::to_string(info.samplerate) +
            " Hz; 1 or 2 channels at 8 to 192 kHz are played)";
    return nullptr;
  }
  // libsndfile cannot tell the length of a file whose end is missing (an Ogg stream cut off
  // before its last page).
  if (info.frames == SF_COUNT_MAX) {
    error =
        "sound file \"" + file.string() + "\" is cut short or damaged: its length cannot be read";
    return nullptr;
  }
  if (info.frames < 0 || info.frames > kMaxFrames) {
    error = "sound file \"" + file.string() + "\" is too long to play as a clip";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = file.stem().string();
  clip->sampleRate = info.samplerate;
  clip->channels = info.channels;
  clip->samples.resize(static_cast<size_t>(info.frames * info.channels));
  const sf_count_t got = readClipped(in.f, info.channels, clip->samples);
  if (got < 0 || (got == 0 && info.frames > 0)) {
    error = "sound file \"" + file.string() + "\": " + sf_strerror(in.f);
    return nullptr;
  }
  clip->samples.resize(static_cast<size_t>(got * info.channels));
  return clip;
}

bool writeAudioClip(const std::filesystem::path& file, const AudioClip& clip, double quality,
                    std::string& error) {
  SF_INFO info{};
  info.samplerate = clip.sampleRate;
  info.channels = clip.channels;
  const bool wav = file.extension() == ".wav";
  info.format = wav ? (SF_FORMAT_WAV | SF_FORMAT_PCM_16) : (SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  SndFile out;
  out.f = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!out.f) {
    error = "cannot write sound file \"" + file.string() + "\": " + sf_strerror(nullptr);
    return false;
  }
  if (!wav) sf_command(out.f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  const sf_count_t frames = clip.frames();
  if (sf_writef_short(out.f, clip.samples.data(), frames) != frames) {
    error = "cannot write sound file \"" + file.string() + "\": " + sf_strerror(out.f);
    return false;
  }
  return true;
}

}  // namespace ink
