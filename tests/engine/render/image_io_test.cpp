/*
 * Checks PNG writing and reading on real files in a temporary folder, then the sprites that load
 * such files by path when their scene starts. Failures come back as null or false with a message,
 * or as a log entry for sprites, and the tests check that the message names the file at fault. In
 * the sprite tests the files have to be in the content folder before the scene loads, because that
 * is when they are read.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/base/log.h"
#include "engine/render/image_io.h"
#include "engine/render/image_library.h"
#include "engine/render/sprite_renderer.h"
#include "support/temp_dir.h"
#include "support/test_engine.h"

namespace ink {
namespace {

Image sample() {
  // 3x2, every pixel different, alpha included: catches row order and channel mix-ups.
  Image img;
  img.width = 3;
  img.height = 2;
  // Pixel 5, the last of the second row, is (200, 250, 35, 210). No value exceeds 255, so none
  // wraps, and every alpha is below 255, so a loader that dropped or multiplied in alpha would be
  // caught.
  for (int i = 0; i < 6; ++i)
    img.rgba.insert(img.rgba.end(),
                    {static_cast<uint8_t>(i * 40), static_cast<uint8_t>(255 - i),
                     static_cast<uint8_t>(i * 7), static_cast<uint8_t>(60 + i * 30)});
  return img;
}

TEST(ImageIo, PngRoundTripKeepsEveryPixel) {
  test::TempDir d;
  const Image img = sample();
  std::string error;
  const auto file = d.path() / "shots" / "new" / "a.png";  // folders made as needed
  ASSERT_TRUE(writePng(file, img, error)) << error;
  const ImagePtr back = loadImage(file, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  // PNG is lossless, so the bytes must match exactly, without a tolerance.
  EXPECT_EQ(back->rgba, img.rgba);
}

TEST(ImageIo, BadFilesGiveErrorsNamingThem) {
  test::TempDir d;
  std::string good, error;
  // Written only to get valid PNG bytes, which the cut case then halves: its header is intact but
  // the data ends early.
  ASSERT_TRUE(writePng(d.path() / "good.png", sample(), error)) << error;
  good = d.read("good.png");
  struct Case {
    const char* name;
    std::string content;  // empty: no file at all
    const char* reason;
  };
  // An empty content string means that no file is written, so empty.png holds a single byte
  // instead.
  const Case cases[] = {{"missing.png", "", "no such file"},
                        {"empty.png", "\x01", "not a readable PNG"},
                        {"text.png", "this is not a picture", "not a readable PNG"},
                        {"cut.png", good.substr(0, good.size() / 2), "not a readable PNG"}};
  for (const Case& c : cases) {
    const auto file = c.content.empty() ? d.path() / c.name : d.write(c.name, c.content);
    // A new string for each case, so a message left from the case before cannot satisfy the
    // checks.
    std::string e;
    EXPECT_EQ(loadImage(file, e), nullptr) << c.name;
    EXPECT_NE(e.find(file.string()), std::string::npos) << e;
    EXPECT_NE(e.find(c.reason), std::string::npos) << e;
  }
  // Opening a FIFO for reading normally blocks until someone opens it for writing, so a loader
  // that simply opened the path would hang the test here.
  const auto fifo = d.path() / "fifo.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string e;
  EXPECT_EQ(loadImage(fifo, e), nullptr) << "and no wait for a writer";
  EXPECT_NE(e.find("is a FIFO, not a regular file"), std::string::npos) << e;
}

TEST(ImageIo, UnwritablePngNamesTheFile) {
  test::TempDir d;
  // A plain file where a folder is needed makes the write fail for any user, which folder
  // permissions would not do for root.
  d.write("plain", "a file, not a folder");
  const auto file = d.path() / "plain" / "shot.png";
  std::string error;
  EXPECT_FALSE(writePng(file, sample(), error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  // An image without pixels is refused even though this folder can be written to.
  EXPECT_FALSE(writePng(d.path() / "empty.png", Image{}, error));
}

TEST(SpriteFromContent, LoadsThePngOnWakeOrLogsWhichFileFailed) {
  test::TestEngine te;
  std::string error;
  ASSERT_TRUE(writePng(te.dir().path() / "content" / "Sprites" / "coin.png", sample(), error));
  te.dir().write("content/Sprites/broken.png", "nope");
  // Starts before the scene does, so that it catches what the sprites log while loading.
  LogCapture log(te->log());
  SpriteRenderer *coin = nullptr, *broken = nullptr;
  te.start([&](Scene& s) {
    coin = &s.createObject("Coin").addComponent<SpriteRenderer>();
    // The path is relative to the content folder and has no extension; .png is added when the file
    // is looked up.
    coin->setSpritePath("Sprites/coin");
    coin->setPixelsPerUnit(3);
    broken = &s.createObject("Bad").addComponent<SpriteRenderer>();
    broken->setSpritePath("Sprites/broken");
  });
  ASSERT_TRUE(coin->sprite());
  // 3 by 2 pixels at 3 pixels per unit give 1 by 2/3 units.
  EXPECT_EQ(coin->size(), Vec2(1, 2.0f / 3));
  EXPECT_FALSE(broken->sprite());
  // Exactly one entry: the good sprite logs nothing and the broken one is reported once, with both
  // its object and its file.
  ASSERT_EQ(log.entries().size(), 1u);
  const std::string& line = log.entries()[0].text;
  EXPECT_NE(line.find("\"Bad\""), std::string::npos) << line;
  EXPECT_NE(line.find("broken.png"), std::string::npos) << line;
}

// Each load of the scene finds the same decoded picture; one that failed is tried again, so a
// file put right is seen at the next load.
TEST(SpriteFromContent, EveryLoadSharesOneDecodeThroughTheLibrary) {
  test::TestEngine te;
  ImageLibrary& library = te->addSystem<ImageLibrary>(te.engine());
  std::string error;
  ASSERT_TRUE(writePng(te.dir().path() / "content" / "Sprites" / "coin.png", sample(), error));
  te.dir().write("content/Sprites/late.png", "not yet a picture");
  te.addScene("coins", [](Scene& s) {
    for (const char* path : {"Sprites/coin", "Sprites/coin", "Sprites/late"})
      s.createObject(path).addComponent<SpriteRenderer>().setSpritePath(path);
  });
  // Reads the pictures in the order the objects were created, so index 2 is the late one in both
  // loads.
  auto sprites = [&] {
    std::vector<ImagePtr> out;
    for (SpriteRenderer* r : te->activeScene().findObjectsOfType<SpriteRenderer>())
      out.push_back(r->sprite());
    return out;
  };
  LogCapture log(te->log());
  te->loadSceneNow(0);
  const std::vector<ImagePtr> first = sprites();
  ASSERT_TRUE(first[0]);
  // Compares the pointers, not the pixels: two separate decodes of coin.png would be equal in
  // content but fail here.
  EXPECT_EQ(first[0], first[1]);
  EXPECT_FALSE(first[2]);
  EXPECT_EQ(log.entries().size(), 1u);

  // Replaces the unreadable file under the same name, so only a second attempt at decoding can
  // find the picture.
  ASSERT_TRUE(writePng(te.dir().path() / "content" / "Sprites" / "late.png", sample(), error));
  te->loadSceneNow(0);
  te.frames(1);
  const std::vector<ImagePtr> second = sprites();
  EXPECT_EQ(second[0], first[0]) << "decoded once for both loads";
  EXPECT_TRUE(second[2]);
  // One entry each for coin and late, although three sprites asked for them in two loads.
  EXPECT_EQ(library.size(), 2u);
}

}  // namespace
}  // namespace ink
