#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/audio/audio_device.h"
#include "support/temp_dir.h"

namespace ink {
namespace {

// Whether the machine has a sound card or not, opening the device prints nothing to the
// terminal (the sound libraries' own complaints included) and leaves stderr as it was.
TEST(AudioDevice, OpeningPrintsNothingAndGivesStderrBack) {
  test::TempDir dir;
  const std::string file = (dir.path() / "stderr.txt").string();
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(out, 0);
  ::dup2(out, STDERR_FILENO);
  ::close(out);

  std::string error;
  const std::unique_ptr<AudioDevice> device = AudioDevice::open(error);
  std::fputs("after\n", stderr);
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);

  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "after\n");
  EXPECT_EQ(device == nullptr, !error.empty()) << error;
}

}  // namespace
}  // namespace ink
