/*
 * Checks that the decoder returns frames with their times, tells whole clips from damaged or
 * foreign files, and refuses paths that are not regular files. Clips come from two places: small
 * ones written on the spot by writeClip, and committed promo files that are copied or cut into a
 * temporary directory.
 */
#include "engine/video/video_decoder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/video/clip_writer.h"
#include "support/temp_dir.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

const fs::path kPromo = fs::path(INK_SOURCE_DIR) / "content" / "promo";

// Frame i has all four channels set to 40 * i, so three frames hold 0, 40 and 80. The cast to a
// byte wraps from frame 7 on, where 280 becomes 24.
std::vector<Image> grey(int frames) {
  std::vector<Image> out;
  for (int i = 0; i < frames; ++i)
    out.push_back(Image{64, 64, std::vector<uint8_t>(64 * 64 * 4, static_cast<uint8_t>(40 * i))});
  return out;
}

TEST(VideoDecoder, WrittenClipsPlayBackFrameByFrameInTime) {
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(writeClip(dir.path() / "c.mp4", grey(3), 10, error)) << error;
  auto d = VideoDecoder::open(dir.path() / "c.mp4", error);
  ASSERT_TRUE(d) << error;
  ImagePtr frame;
  // Starts at a time no frame has, so a decoder that left it unset would fail the first comparison
  // with 0.0.
  double at = -1;
  for (double expected : {0.0, 0.1, 0.2}) {
    ASSERT_TRUE(d->next(frame, at));
    EXPECT_NEAR(at, expected, 1e-6);
    EXPECT_EQ(frame->width, 64);
  }
  EXPECT_FALSE(d->next(frame, at));
}

// What a cache may hold under a clip's name: only whole clips pass.
TEST(VideoDecoder, CheckWholeTellsWholeClipsFromCutAndForeignFiles) {
  test::TempDir dir;
  const std::string clip = dir.read(kPromo / "1_paper_racer.mp4");
  std::string error;
  // Written ahead of the table, whose entry for this name has no bytes and so leaves the file as
  // it is.
  ASSERT_TRUE(writeClip(dir.path() / "one.mp4", grey(1), 10, error)) << error;
  const struct {
    const char* name;
    std::string bytes;  // empty: the file is written by the case itself
    bool whole;
    const char* errorPart;
  } cases[] = {
      {"whole.mp4", clip, true, ""},
      {"one.mp4", "", true, ""},
      {"still.mp4", dir.read(kPromo / "2_ink_golf.png"), true, ""},
      {"half.mp4", clip.substr(0, clip.size() / 2), false, "video "},
      {"end.mp4", clip.substr(0, clip.size() - 40), false, "cut short"},
      {"head.mp4", clip.substr(0, 346), false, "video "},
      {"text.mp4", "not a video", false, "video "},
      // Lists that would have FFmpeg open other files: refused as no clip.
      {"list.mp4",
       "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + kPromo.string() +
           "/1_paper_racer.mp4\n#EXT-X-ENDLIST\n",
       false, "not a clip"},
      {"concat.mp4", "ffconcat version 1.0\nfile '" + kPromo.string() + "/1_paper_racer.mp4'\n",
       false, "not a clip"},
      {"empty.mp4", "", false, "video "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir.path() / c.name;
    // Empty bytes mean two things here: one.mp4 must keep the clip written above, while empty.mp4
    // has to be created with no content.
    if (!c.bytes.empty() || std::string_view(c.name) == "empty.mp4") dir.write(c.name, c.bytes);
    error.clear();
    EXPECT_EQ(VideoDecoder::checkWhole(file, error), c.whole) << error;
    if (!c.whole) {
      // A refusal has to name the file as well as give the reason.
      EXPECT_NE(error.find(file.string()), std::string::npos) << error;
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
  }
}

// Opening a FIFO for reading normally blocks until a writer turns up, and none does here, so a
// decoder that simply opened the path would hang the test instead of failing it.
TEST(VideoDecoder, OpensOnlyRegularFilesAndNeverWaitsOnAFifo) {
  test::TempDir dir;
  const fs::path fifo = dir.path() / "clip.mp4";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir.path() / "folder.mp4");
  for (const fs::path& p : {fifo, dir.path() / "folder.mp4"}) {
    std::string error;
    EXPECT_FALSE(VideoDecoder::open(p, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_NE(error.find(p.string()), std::string::npos) << error;
    EXPECT_FALSE(VideoDecoder::checkWhole(p, error));
  }
}

}  // namespace
}  // namespace ink
