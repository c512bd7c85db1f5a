// Writes the simulated publisher's cross-promotion items: small illustrated game icons, posters
// (PNG) and short looping clips (MPEG-4 part 2 in mp4), drawn from shapes so they stay tiny.
//   inkcart_promo <out folder>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/image_io.h"
#include "engine/video/clip_writer.h"
#include "paint/canvas.h"

namespace {

using ink::Image;
using paint::box;
using paint::Canvas;
using paint::circle;
using paint::kPi;
using paint::mix;
using paint::polygon;
using paint::Rgba;
using paint::stroke;

// Each scene function starts with a blank square canvas, paints it back to front with opaque
// fills, so later shapes cover earlier ones, and returns the finished pixels. Two scenes take a
// time t that runs from 0 up to but not including 1, and their motion must come back to its start
// at t = 1 or the clip jumps when it repeats. main hands those two to the clip helper, which calls
// them once per frame, and writes the other two as stills.
constexpr int kSize = 128;
constexpr int kClipFrames = 20;  // at 10 a second: a two-second loop

Rgba rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255, 1};
}

// A vertical gradient over the whole picture, `top` above and `bottom` below.
void backdrop(Canvas& cv, Rgba top, Rgba bottom) {
  // A constant distance of -1 is far inside the shape for each pixel, so coverage clamps to 1 and
  // the gradient replaces the whole canvas.
  cv.fill([](float, float) { return -1.0f; },
          [=](float, float y) { return mix(bottom, top, (y + 1) / 2); });
}

// A wheel at (cx, cy) of radius r, its spokes turned by `turn` radians.
void wheel(Canvas& cv, float cx, float cy, float r, float turn) {
  cv.fill([=](float x, float y) { return circle(x, y, cx, cy, r); }, rgb(30, 30, 36));
  cv.fill([=](float x, float y) { return circle(x, y, cx, cy, r * 0.55f); }, rgb(200, 200, 210));
  // Each stroke runs through the centre, so three of them 60 degrees apart look like six spokes.
  for (int i = 0; i < 3; ++i) {
    const float a = turn + static_cast<float>(i) * kPi / 3;
    const float dx = std::cos(a) * r * 0.5f, dy = std::sin(a) * r * 0.5f;
    cv.fill(
        [=](float x, float y) { return stroke(x, y, cx - dx, cy - dy, cx + dx, cy + dy, 0.04f); },
        rgb(90, 90, 100));
  }
}

// Paper Racer: a red racing car speeding along a road, the stripes and wheels moving with t.
Image racer(float t) {
  Canvas cv(kSize, kSize);
  backdrop(cv, rgb(60, 110, 200), rgb(30, 60, 120));
  cv.fill([](float, float y) { return y + 0.35f; }, rgb(60, 62, 70));
  for (int i = 0; i < 4; ++i) {
    // Stripes sit 0.7 apart and move left 1.4 per loop, two spacings, so t = 1 would match t = 0.
    // Adding 4 keeps the fmod argument positive (at least 2.6). Centres wrap between -1.4 and 1.4,
    // where a stripe of half width 0.16 is out of view. At t = 0, stripe 0 gives 4 mod 2.8 = 1.2,
    // so x0 = -0.2.
    const float x0 = std::fmod(static_cast<float>(i) * 0.7f - t * 1.4f + 4, 2.8f) - 1.4f;
    cv.fill([=](float x, float y) { return box(x, y, x0, -0.68f, 0.16f, 0.035f, 0.02f); },
            rgb(245, 240, 220));
  }
  // Four whole cycles per loop, five frames each, with a swing of about one pixel.
  const float bob = 0.015f * std::sin(t * 2 * kPi * 4);
  cv.fill([=](float x, float y) { return box(x, y, 0, -0.2f + bob, 0.78f, 0.17f, 0.12f); },
          rgb(225, 50, 45));
  cv.fill([=](float x, float y) { return box(x, y, -0.08f, 0.0f + bob, 0.34f, 0.13f, 0.1f); },
          rgb(200, 35, 40));
  cv.fill([=](float x, float y) { return box(x, y, -0.02f, 0.02f + bob, 0.2f, 0.08f, 0.06f); },
          rgb(150, 210, 250));
  cv.fill([=](float x, float y) { return box(x, y, -0.72f, 0.05f + bob, 0.05f, 0.14f, 0.02f); },
          rgb(40, 40, 48));
  cv.fill([=](float x, float y) { return circle(x, y, 0.38f, -0.18f + bob, 0.1f); },
          rgb(250, 200, 40));
  // The wheels leave out the bob, so they stay on the road while the body shakes. The negative
  // angle turns them clockwise, as for a car driving right, and two whole turns close the loop.
  for (float wx : {-0.45f, 0.5f})
    wheel(cv, wx, -0.4f, 0.2f, -t * 2 * kPi * 2);
  return cv.image();
}

// Ink Golf: a ball on its tee before a flag on the green.
Image golf() {
  Canvas cv(kSize, kSize);
  backdrop(cv, rgb(130, 200, 240), rgb(190, 230, 250));
  cv.fill([](float x, float y) { return y + 0.15f + 0.12f * std::sin(x * 2.2f); },
          [](float, float y) { return mix(rgb(30, 120, 60), rgb(60, 170, 80), (y + 1) / 1.2f); });
  // Scaling x and y squashes the circle into a flat ellipse centred at (0.3 / 0.6, -0.55 / 2.2) =
  // (0.5, -0.25), which is where the pole starts.
  cv.fill([](float x, float y) { return circle(x * 0.6f, y * 2.2f, 0.3f, -0.55f, 0.09f); },
          rgb(20, 40, 25));
  cv.fill([](float x, float y) { return stroke(x, y, 0.5f, -0.25f, 0.5f, 0.72f, 0.05f); },
          rgb(240, 240, 235));
  // With this rotation one side faces left, at x = 0.56, and the opposite corner points right, at
  // x = 0.92.
  cv.fill([](float x, float y) { return polygon(x, y, 0.68f, 0.58f, 0.12f, 3, kPi / 6); },
          rgb(230, 50, 50));
  cv.fill([](float x, float y) { return stroke(x, y, -0.45f, -0.7f, -0.45f, -0.42f, 0.07f); },
          rgb(245, 200, 60));
  cv.fill([](float x, float y) { return circle(x, y, -0.45f, -0.25f, 0.2f); },
          [](float x, float y) {
            // The highlight is centred up and left of the ball's middle and fades to plain grey at
            // a distance of 1/3.
            return mix(rgb(200, 205, 210), rgb(255, 255, 255),
                       std::clamp(1 - std::hypot(x + 0.52f, y + 0.18f) * 3, 0.0f, 1.0f));
          });
  return cv.image();
}

// Doodle Tanks: a green tank raising its gun and firing, the treads rolling with t.
Image tank(float t) {
  Canvas cv(kSize, kSize);
  backdrop(cv, rgb(235, 140, 90), rgb(120, 40, 40));
  cv.fill([](float x, float y) { return y + 0.45f + 0.05f * std::sin(x * 5); }, rgb(150, 110, 60));
  // The gun swings between 0.05 and 0.45 radians and is back at 0.25 when the loop closes.
  const float lift = 0.25f + 0.2f * std::sin(t * 2 * kPi);
  const float bx = std::cos(lift) * 0.62f, by = std::sin(lift) * 0.62f;
  cv.fill(
      [=](float x, float y) { return stroke(x, y, 0.05f, 0.02f, 0.05f + bx, 0.02f + by, 0.1f); },
      rgb(60, 80, 40));
  // The comparison is strict, so frame 15 (t = 0.75) has no flash and frames 16 to 19 do. The
  // flash sits just past the muzzle and follows the gun as it rises from its lowest point.
  if (std::fmod(t, 1.0f) > 0.75f)  // the shot, once a loop
    cv.fill([=](float x,
                float y) { return circle(x, y, 0.05f + bx * 1.15f, 0.02f + by * 1.15f, 0.12f); },
            rgb(255, 220, 90));
  cv.fill([](float x, float y) { return circle(x, y, 0.02f, 0.0f, 0.25f); }, rgb(95, 125, 60));
  cv.fill([](float x, float y) { return box(x, y, 0, -0.22f, 0.62f, 0.13f, 0.05f); },
          rgb(110, 145, 70));
  cv.fill([](float x, float y) { return box(x, y, 0, -0.45f, 0.7f, 0.14f, 0.14f); },
          rgb(40, 40, 40));
  for (int i = 0; i < 5; ++i)
    wheel(cv, -0.56f + 0.28f * static_cast<float>(i), -0.45f, 0.1f, -t * 2 * kPi);
  return cv.image();
}

// Sketch Boats: a sailing boat on waves under the sun.
Image boat() {
  Canvas cv(kSize, kSize);
  backdrop(cv, rgb(120, 190, 240), rgb(200, 230, 250));
  cv.fill([](float x, float y) { return circle(x, y, -0.55f, 0.6f, 0.2f); }, rgb(255, 220, 90));
  cv.fill([](float x, float y) { return stroke(x, y, 0.05f, -0.3f, 0.05f, 0.75f, 0.05f); },
          rgb(90, 60, 40));
  // Taking the larger of two distances keeps only what is inside both shapes. The triangle's left
  // corner would reach x = -0.32, and -x cuts it off at 0.
  cv.fill(
      [](float x, float y) { return std::max(polygon(x, y, 0.2f, 0.2f, 0.26f, 3, kPi / 2), -x); },
      rgb(250, 250, 245));
  // The jib before the mast, and a pennant at its top.
  cv.fill(
      [](float x, float y) {
        return std::max(polygon(x, y, -0.05f, 0.1f, 0.2f, 3, -kPi / 2), x - 0.02f);
      },
      rgb(235, 235, 225));
  cv.fill([](float x, float y) { return polygon(x, y, 0.14f, 0.72f, 0.05f, 3, kPi / 6); },
          rgb(230, 50, 50));
  cv.fill(
      [](float x, float y) {
        // The second term trims the box's lower corners. At |x| = 0.6 the bottom rises from -0.5
        // to -0.47, while for |x| below 0.5 the limit lies under the box and changes nothing.
        return std::max(box(x, y, 0, -0.38f, 0.6f, 0.12f),
                        -(y + 0.5f + (0.5f - std::fabs(x)) * 0.3f));
      },
      rgb(150, 80, 45));
  // Drawn after the hull so that the water covers its bottom edge. Each nearer wave is lower,
  // darker and shifted in phase.
  for (int i = 0; i < 3; ++i) {
    const float base = -0.5f - 0.17f * static_cast<float>(i);
    cv.fill([=](float x,
                float y) { return y - base - 0.05f * std::sin(x * 9 + static_cast<float>(i)); },
            mix(rgb(30, 110, 160), rgb(20, 70, 120), static_cast<float>(i) / 2));
  }
  return cv.image();
}

template <class Draw>
bool writeClip(const std::filesystem::path& file, Draw draw, std::string& error) {
  std::vector<Image> pictures;
  // Dividing by the frame count makes the last t 0.95. A frame at t = 1 would repeat the first one
  // and make the loop stutter.
  for (int i = 0; i < kClipFrames; ++i)
    pictures.push_back(draw(static_cast<float>(i) / kClipFrames));
  // The rate of 10 goes with kClipFrames: changing either one alone changes the clip's length.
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
  bool ok = writeClip(out / "1_paper_racer.mp4", racer, error);
  // The call stands before `&& ok` so that it still runs after an earlier failure; one failed item
  // doesn't stop the others, but the exit code becomes 1.
  ok = ink::writePng(out / "2_ink_golf.png", golf(), error) && ok;
  ok = writeClip(out / "3_doodle_tanks.mp4", tank, error) && ok;
  ok = ink::writePng(out / "4_sketch_boats.png", boat(), error) && ok;
  if (!error.empty()) std::fprintf(stderr, "inkcart_promo: %s\n", error.c_str());
  return ok ? 0 : 1;
}
