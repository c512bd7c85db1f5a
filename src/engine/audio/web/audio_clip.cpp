/*
 * Turns a sound file, read whole into memory, into an AudioClip. The first four bytes choose the
 * way: OggS goes to stb_vorbis, anything else to readWav, which walks the RIFF chunks. The checks
 * on channels, rate and length come after decoding, so they cover both kinds. Writing a clip
 * reports failure.
 */
#include "engine/audio/audio_clip.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/base/files.h"

#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO
#include <stb/stb_vorbis.h>

// The page decodes Ogg Vorbis with stb_vorbis and 16-bit PCM WAV by hand (the game's sounds are
// Ogg), where the desktop has libsndfile.
namespace ink {
namespace {

// Longest clip we decode: ten minutes of stereo at 48 kHz. Anything longer is not game audio.
constexpr int64_t kMaxFrames = int64_t{48000} * 600;

// Reads a little-endian number of up to 4 bytes; the caller makes sure they lie inside b. The two
// bytes 44 AC (hex) give 0xAC44, which is 44100.
uint32_t le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

// 16-bit PCM WAV; false with why when the file is of another kind or cut short.
bool readWav(const std::string& b, AudioClip& clip, std::string& why) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    why = "neither Ogg Vorbis nor WAV";
    return false;
  }
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const size_t size = le(b, at + 4, 4);
    const size_t body = at + 8;
    // Compared by subtraction because body + size could wrap where size_t has 32 bits. The loop
    // condition keeps body within b.size().
    if (size > b.size() - body) break;
    if (id == "fmt " && size >= 16) {
      // Within the format chunk, offset 0 holds the format tag (1 is PCM), 2 the channels, 4 the
      // sample rate and 14 the bits per sample.
      if (le(b, body, 2) != 1 || le(b, body + 14, 2) != 16) {
        why = "a WAV file that is not 16-bit PCM";
        return false;
      }
      clip.channels = static_cast<int>(le(b, body + 2, 2));
      clip.sampleRate = static_cast<int>(le(b, body + 4, 4));
      haveFormat = true;
    } else if (id == "data" && haveFormat) {
      // An odd last byte is dropped: 5 bytes give 2 samples. The raw copy relies on a
      // little-endian machine, as WebAssembly is.
      clip.samples.resize(size / 2);
      std::memcpy(clip.samples.data(), b.data() + body, clip.samples.size() * 2);
      return true;
    }
    // RIFF pads chunks to an even length: after a 5-byte body the next chunk starts at body + 6.
    at = body + size + (size & 1);
  }
  why = "a WAV file cut short or without its format";
  return false;
}

}  // namespace

AudioClipPtr loadAudioClip(const std::filesystem::path& file, std::string& error) {
  const std::string name = "sound file \"" + file.string() + "\"";
  std::string why;
  if (!isRegularFile(file, &why)) {
    error = name + ": " + why;
    return nullptr;
  }
  const std::optional<std::string> bytes = readTextFile(file, &why);
  if (!bytes) {
    error = name + ": " + why;
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = file.stem().string();
  if (bytes->compare(0, 4, "OggS") == 0) {
    // stb_vorbis takes the length as an int, so a larger file must be turned away before the cast.
    if (bytes->size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
      error = name + " is too long to play as a clip";
      return nullptr;
    }
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    const int frames =
        stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes->data()),
                                 static_cast<int>(bytes->size()), &channels, &rate, &pcm);
    if (frames < 0 || !pcm) {
      error = name + " is cut short or damaged: it does not decode as Ogg Vorbis";
      return nullptr;
    }
    clip->channels = channels;
    clip->sampleRate = rate;
    // frames counts samples per channel, hence the product. The clip takes a copy, and the
    // decoder's malloc'ed block is then freed.
    clip->samples.assign(pcm, pcm + static_cast<size_t>(frames) * channels);
    std::free(pcm);
  } else if (!readWav(*bytes, *clip, why)) {
    error = name + ": " + why;
    return nullptr;
  }
  // readWav passes on what the header says, so a count of 0 or 6 channels is refused here.
  if (clip->channels < 1 || clip->channels > 2 || clip->sampleRate < 8000 ||
      clip->sampleRate > 192000) {
    error = name + ": unsupported format (" + std::to_string(clip->channels) + " channels at " +
            std::to_string(clip->sampleRate) + " Hz; 1 or 2 channels at 8 to 192 kHz are played)";
    return nullptr;
  }
  if (clip->frames() > kMaxFrames) {
    error = name + " is too long to play as a clip";
    return nullptr;
  }
  return clip;
}

bool writeAudioClip(const std::filesystem::path& file, const AudioClip&, double,
                    std::string& error) {
  error = "cannot write sound file \"" + file.string() + "\": the page encodes no sound";
  return false;
}

}  // namespace ink
