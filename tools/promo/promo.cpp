// Writes the simulated publisher's cross-promotion items: small posters (PNG) and short looping
// clips (MPEG-4 part 2 in mp4), drawn from a few shapes so they stay tiny.
//   inkcart_promo <out folder>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/image_io.h"
#include "engine/video/clip_writer.h"

namespace {

using ink::Image;

constexpr int kSize = 128;

struct Rgb {
  uint8_t r, g, b;
};

// A disc of `fg` on `bg`, its centre at (cx, cy) in fractions of the picture.
Image poster(Rgb bg, Rgb fg, float cx, float cy) {
  Image img{kSize, kSize, std::vector<uint8_t>(kSize * kSize * 4)};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float dx = x - cx * kSize, dy = y - cy * kSize;
      const Rgb c = dx * dx + dy * dy < (kSize * 0.3f) * (kSize * 0.3f) ? fg : bg;
      uint8_t* p = &img.rgba[(y * kSize + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    }
  return img;
}

// One second per 10 frames; the disc goes round once per clip.
bool writeClip(const std::filesystem::path& file, Rgb bg, Rgb fg, int frames, std::string& error) {
  std::vector<Image> pictures;
  for (int i = 0; i < frames; ++i) {
    const float a = 6.2831853f * i / frames;
    pictures.push_back(poster(bg, fg, 0.5f + 0.2f * std::cos(a), 0.5f + 0.2f * std::sin(a)));
  }
  return ink::writeClip(file, pictures, 10, error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: inkcart_promo <out folder>\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  std::string error;
  bool ok = writeClip(out / "1_paper_racer.mp4", {30, 60, 120}, {250, 200, 40}, 20, error);
  ok = ink::writePng(out / "2_ink_golf.png", poster({40, 140, 70}, {245, 245, 235}, .5f, .5f),
                     error) &&
       ok;
  ok = writeClip(out / "3_doodle_tanks.mp4", {120, 40, 40}, {240, 240, 240}, 20, error) && ok;
  ok = ink::writePng(out / "4_sketch_boats.png", poster({30, 110, 160}, {250, 130, 60}, .4f, .6f),
                     error) &&
       ok;
  if (!error.empty()) std::fprintf(stderr, "inkcart_promo: %s\n", error.c_str());
  return ok ? 0 : 1;
}
