// The page's sound decoder (stb_vorbis and a WAV reader, built in place of libsndfile), run on
// the desktop against libsndfile's reading of the same files.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "support/temp_dir.h"

namespace ink {
namespace {

// Interleaved 16-bit samples as libsndfile reads them; a file that cannot be opened leaves them
// empty.
struct Reference {
  int channels = 0;
  int sampleRate = 0;
  std::vector<int16_t> samples;
};

Reference readWithSndfile(const std::filesystem::path& file) {
  Reference r;
  SF_INFO info{};
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
  if (!f) return r;
  r.channels = info.channels;
  r.sampleRate = info.samplerate;
  // Read as floats and clipped here: libsndfile's own 16-bit reading of Vorbis wraps peaks past
  // full scale around to the other sign.
  std::vector<float> floats(static_cast<size_t>(info.frames * info.channels));
  // The call returns the frames really read, which may be fewer than the header promised, so the
  // unread tail is cut off instead of passing for silence.
  floats.resize(static_cast<size_t>(sf_readf_float(f, floats.data(), info.frames)) * info.channels);
  sf_close(f);
  // Full scale 1.0 becomes 32768, one more than int16_t holds, and is clamped to 32767; -1.0 fits
  // exactly as -32768.
  for (const float v : floats)
    r.samples.push_back(
        static_cast<int16_t>(std::clamp(std::lrint(v * 32768.0f), -32768L, 32767L)));
  return r;
}

TEST(WebAudioClip, DecodesEveryGameSoundAsLibsndfileDoes) {
  const std::filesystem::path folder = std::filesystem::path(INK_SOURCE_DIR) / "content/Audio";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".ogg") continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    const Reference want = readWithSndfile(entry.path());
    // Stops on an empty reference, since two empty sample lists would compare as equal.
    ASSERT_GT(want.samples.size(), 0u);
    std::string error;
    const AudioClipPtr got = loadAudioClip(entry.path(), error);
    ASSERT_TRUE(got) << error;
    EXPECT_EQ(got->channels, want.channels);
    EXPECT_EQ(got->sampleRate, want.sampleRate);
    EXPECT_EQ(got->name, entry.path().stem().string());
    // Two Vorbis decoders agree on the length and, but for rounding, on every sample.
    ASSERT_EQ(got->samples.size(), want.samples.size());
    // Keeping only the largest difference gives one failure per file instead of one per sample.
    // The subtraction is done in int, so even 32767 - (-32768) = 65535 does not overflow.
    int worst = 0;
    for (size_t i = 0; i < want.samples.size(); ++i)
      worst = std::max(worst, std::abs(got->samples[i] - want.samples[i]));
    // 64 steps out of 32768 is about 0.2% of full scale.
    EXPECT_LE(worst, 64);
  }
  // Without this, a folder holding no .ogg files would pass with nothing compared.
  EXPECT_GT(files, 0);
}

// A WAV file's bytes: a RIFF header, the chunks given, in order.
std::string wav(const std::vector<std::pair<std::string, std::string>>& chunks) {
  // The RIFF size counts these four bytes as well: the Plain case has 4 + (8 + 16) + (8 + 8) = 44,
  // in a file of 52 bytes.
  std::string body = "WAVE";
  // Lowest byte first, as RIFF stores numbers: 22050 is 0x5622 and comes out as 22 56 00 00.
  auto le = [](uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i)
      s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  for (const auto& [id, data] : chunks) {
    body += id + le(static_cast<uint32_t>(data.size()), 4) + data;
    // Chunks start at even offsets. "abc" is recorded with size 3 but takes up 4 bytes; the pad
    // byte counts only in the RIFF size.
    if (data.size() & 1) body += '\0';
  }
  return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

// The 16-byte body of a "fmt " chunk. Byte rate and frame size are derived from the arguments: 2
// channels at 22050 Hz and 16 bits give 88200 bytes a second and 4 bytes a frame.
std::string format(int audioFormat, int channels, int rate, int bits) {
  std::string f;
  auto le = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      f += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  le(audioFormat, 2);
  le(channels, 2);
  le(rate, 4);
  le(rate * channels * bits / 8, 4);
  le(channels * bits / 8, 2);
  le(bits, 2);
  return f;
}

// The explicit length is needed because the literal contains zero bytes: without it the string
// would end after the first byte.
const std::string kSamples("\x01\x00\xff\x7f\x00\x80\x10\x00", 8);  // 1, 32767, -32768, 16

struct WavCase {
  const char* name;
  std::string bytes;
  std::string error;  // a part of the message; empty: decodes to kSamples, stereo at 22050 Hz
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const WavCase& c, std::ostream* os) {
  *os << c.name;
}

class WebWav : public testing::TestWithParam<WavCase> {};

// Each case goes through a real file, because the loader takes a path. An empty expected error
// selects the success branch; otherwise the message must contain both the file's path and the
// expected reason.
TEST_P(WebWav, ReadsPcm16AndNamesWhatItCannot) {
  test::TempDir dir;
  const std::filesystem::path file = dir.write("clip.wav", GetParam().bytes);
  std::string error;
  const AudioClipPtr clip = loadAudioClip(file, error);
  if (GetParam().error.empty()) {
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->sampleRate, 22050);
    EXPECT_EQ(clip->samples, (std::vector<int16_t>{1, 32767, -32768, 16}));
  } else {
    EXPECT_FALSE(clip);
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
  }
}

// CutShort keeps 48 bytes: 12 of RIFF header, 24 of format chunk and 8 of data header leave 4 of
// the 8 sample bytes that the data chunk announces. The lambda turns each case's name into part of
// the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebWav,
    testing::Values(
        WavCase{"Plain", wav({{"fmt ", format(1, 2, 22050, 16)}, {"data", kSamples}}), ""},
        // Chunks it does not know, odd-sized ones padded, come before the samples.
        WavCase{"OtherChunksSkipped",
                wav({{"fmt ", format(1, 2, 22050, 16)}, {"LIST", "abc"}, {"data", kSamples}}), ""},
        WavCase{"EightBit", wav({{"fmt ", format(1, 2, 22050, 8)}, {"data", kSamples}}),
                "not 16-bit PCM"},
        WavCase{"Float", wav({{"fmt ", format(3, 2, 22050, 16)}, {"data", kSamples}}),
                "not 16-bit PCM"},
        WavCase{"DataBeforeFormat", wav({{"data", kSamples}, {"fmt ", format(1, 2, 22050, 16)}}),
                "cut short or without its format"},
        WavCase{"CutShort",
                wav({{"fmt ", format(1, 2, 22050, 16)}, {"data", kSamples}}).substr(0, 48),
                "cut short or without its format"},
        WavCase{"ThreeChannels", wav({{"fmt ", format(1, 3, 22050, 16)}, {"data", kSamples}}),
                "unsupported format"},
        WavCase{"NotSound", "plain text, not a sound", "neither Ogg Vorbis nor WAV"}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder does exist, so a loader that checked only for existence would not reject it.
TEST(WebAudioClip, NamesAMissingFileAndAFolder) {
  test::TempDir dir;
  std::string error;
  EXPECT_FALSE(loadAudioClip(dir.path() / "none.ogg", error));
  EXPECT_NE(error.find("none.ogg"), std::string::npos) << error;
  EXPECT_FALSE(loadAudioClip(dir.path(), error));
  EXPECT_NE(error.find(dir.path().string()), std::string::npos) << error;
}

}  // namespace
}  // namespace ink
