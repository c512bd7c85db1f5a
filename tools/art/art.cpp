// Draws the game's interface pictures from code (rank icons, flags, coin, boss banner, the
// buttons' face, shadow and icons) and writes them as small PNGs:  inkcart_art OUTPUT_FOLDER
// With --scenery it draws the arenas' backdrop pictures (sky, hills, cloud, sun, ground):
//   inkcart_art --scenery OUTPUT_FOLDER
// With --icons it draws the desktop icon instead, one inkcart.png per size in SIZE/ folders:
//   inkcart_art --icons OUTPUT_FOLDER
// Shapes are signed distance fields, so every edge is antialiased at any size.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/image_io.h"
#include "paint/canvas.h"

namespace {

using namespace paint;  // NOLINT: the generator is all drawing

// A heraldic shield: flat top, sides curving into a point below (two circles intersected).
float shield(float x, float y, float s) {
  x /= s;
  y /= s;
  const float lens =
      std::max(circle(x, y, 0.75f, 0.45f, 1.45f), circle(x, y, -0.75f, 0.45f, 1.45f));
  const float top = box(x, y, 0, -0.05f, 0.72f, 0.85f, 0.1f);
  return std::max(lens, top) * s;
}

// Eight rank colours, one per band of 40 wins; the game's rank colours match them.
constexpr std::array<Rgba, 8> kBand{{{0.62f, 0.64f, 0.68f, 1},
                                     {0.38f, 0.78f, 0.32f, 1},
                                     {0.22f, 0.58f, 0.98f, 1},
                                     {0.62f, 0.34f, 0.92f, 1},
                                     {1.00f, 0.58f, 0.12f, 1},
                                     {0.96f, 0.28f, 0.30f, 1},
                                     {1.00f, 0.82f, 0.18f, 1},
                                     {0.20f, 0.88f, 0.88f, 1}}};

// Rank r (0, 10, ... 310): the band sets colour and badge shape, the rank within the band the
// number of stars (1 to 4).
bool rankIcon(const std::filesystem::path& out, int rank) {
  const int step = rank / 10;
  const int band = std::min(step / 4, 7);
  const int stars = step % 4 + 1;
  const Rgba c = kBand[static_cast<size_t>(band)];
  Canvas cv(128, 128);
  auto badge = [band](float x, float y) {
    switch (band % 4) {
      case 0:
        return shield(x, y + 0.02f, 1.0f);
      case 1:
        return polygon(x, y, 0, -0.02f, 0.8f, 6);
      case 2:
        return circle(x, y, 0, -0.02f, 0.8f);
      default:
        return star(x, y, 0, -0.02f, 0.9f, 8, 0.78f);
    }
  };
  if (band >= 4)  // wings for the upper bands
    for (float side : {-1.0f, 1.0f})
      cv.fill(
          [side](float x, float y) {
            return star(x, y, side * 0.72f, 0.05f, 0.3f, 3, 0.4f, side * kPi / 2);
          },
          shade(c, 0.75f));
  cv.fill([&](float x, float y) { return badge(x, y) - 0.05f; }, Rgba{0.12f, 0.12f, 0.18f, 1});
  cv.fill(badge, [c](float, float y) { return mix(shade(c, 0.7f), shade(c, 1.25f), (y + 1) / 2); });
  cv.fill([&](float x, float y) { return badge(x * 1.35f, y * 1.35f + 0.02f) / 1.35f; },
          [c](float, float y) { return mix(shade(c, 1.1f), shade(c, 0.8f), (y + 1) / 2); });
  for (int i = 0; i < stars; ++i) {
    const float sx = (static_cast<float>(i) - (stars - 1) / 2.0f) * 0.3f;
    cv.fill([sx](float x, float y) { return star(x, y, sx, -0.05f, 0.16f, 5, 0.45f); },
            Rgba{1, 1, 0.92f, 1});
  }
  return cv.save(out / ("rank_" + std::to_string(rank) + ".png"));
}

// Five invented flags.
bool flag(const std::filesystem::path& out, int n) {
  Canvas cv(96, 64);
  const float a = cv.aspect();
  auto whole = [a](float x, float y) { return box(x, y, 0, 0, a * 0.96f, 0.94f, 0.08f); };
  const Rgba colours[5][3] = {
      {{0.85f, 0.2f, 0.2f, 1}, {1, 1, 1, 1}, {0.2f, 0.3f, 0.8f, 1}},
      {{0.1f, 0.55f, 0.3f, 1}, {1, 0.85f, 0.2f, 1}, {0.9f, 0.2f, 0.2f, 1}},
      {{0.2f, 0.4f, 0.85f, 1}, {1, 1, 1, 1}, {1, 0.8f, 0.1f, 1}},
      {{0.95f, 0.6f, 0.1f, 1}, {0.15f, 0.15f, 0.2f, 1}, {1, 1, 1, 1}},
      {{0.55f, 0.2f, 0.7f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.2f, 0.8f, 0.7f, 1}}};
  const auto& c = colours[n];
  cv.fill(whole, [&](float x, float y) {
    switch (n) {
      case 0:
        return x - y * 0.6f < -0.2f ? c[2] : (y > 0 ? c[0] : c[1]);
      case 1:
        return std::fabs(y) < 0.22f ? c[1] : (std::fabs(y) < 0.34f ? c[2] : c[0]);
      case 2:
        return c[0];
      case 3:
        return (y > 0) ? c[0] : c[1];
      default:
        return (x + y > 0) ? c[0] : c[1];
    }
  });
  switch (n) {
    case 2:
      cv.fill([](float x, float y) { return star(x, y, 0, 0, 0.55f, 5, 0.45f); }, c[1]);
      break;
    case 3:
      cv.fill([](float x, float y) { return circle(x, y, 0, 0, 0.4f); }, c[2]);
      break;
    case 4:
      cv.fill([](float x, float y) { return circle(x, y, 0, 0, 0.35f); }, c[2]);
      break;
    default:
      break;
  }
  return cv.save(out / ("flag_" + std::to_string(n) + ".png"));
}

bool coin(const std::filesystem::path& out) {
  Canvas cv(96, 96);
  cv.fill([](float x, float y) { return circle(x, y, 0, 0, 0.95f); }, Rgba{0.72f, 0.45f, 0.05f, 1});
  cv.fill([](float x, float y) { return circle(x, y, 0, 0.03f, 0.86f); },
          [](float, float y) {
            return mix(Rgba{1, 0.7f, 0.1f, 1}, Rgba{1, 0.93f, 0.45f, 1}, (y + 1) / 2);
          });
  cv.fill([](float x, float y) { return circle(x, y, 0, 0.03f, 0.62f); },
          Rgba{0.95f, 0.66f, 0.1f, 1});
  cv.fill([](float x, float y) { return star(x, y, 0, 0.03f, 0.42f, 5, 0.45f); },
          Rgba{1, 0.95f, 0.6f, 1});
  return cv.save(out / "coin.png");
}

// A red ribbon with a horned skull-like emblem; the caption is drawn over it by the game.
bool bossBanner(const std::filesystem::path& out) {
  Canvas cv(512, 128);
  const float a = cv.aspect();
  cv.fill([a](float x, float y) { return box(x, y, 0, 0, a * 0.97f, 0.8f, 0.25f); },
          Rgba{0.25f, 0.02f, 0.05f, 1});
  cv.fill([a](float x, float y) { return box(x, y, 0, 0, a * 0.95f, 0.68f, 0.2f); },
          [](float, float y) {
            return mix(Rgba{0.62f, 0.05f, 0.1f, 1}, Rgba{0.95f, 0.22f, 0.2f, 1}, (y + 1) / 2);
          });
  for (float side : {-1.0f, 1.0f}) {
    const float cx = side * a * 0.78f;
    cv.fill(
        [cx, side](float x, float y) {
          return star(x, y, cx + side * 0.2f, 0.35f, 0.28f, 3, 0.35f, -side * 0.5f);
        },
        Rgba{1, 0.92f, 0.75f, 1});
    cv.fill([cx](float x, float y) { return circle(x, y, cx, 0, 0.42f); },
            Rgba{1, 0.95f, 0.85f, 1});
    for (float e : {-0.15f, 0.15f})
      cv.fill([cx, e](float x, float y) { return circle(x, y, cx + e, 0.05f, 0.1f); },
              Rgba{0.25f, 0.02f, 0.05f, 1});
  }
  return cv.save(out / "boss_banner.png");
}

// The rounded face every button, panel and pill shares, white so that the colour tints it: a
// 40-pixel radius inside the 48-pixel border the game slices it by, lighter at the top and with
// a darker lip along the bottom, so that a flat colour reads as a raised key.
bool buttonFace(const std::filesystem::path& out) {
  Canvas cv(96, 96);
  constexpr float kRadius = 40.0f / 48;
  cv.fill([](float x, float y) { return box(x, y, 0, 0, 1, 1, kRadius); },
          [](float, float y) {
            return mix(Rgba{0.8f, 0.8f, 0.8f, 1}, Rgba{1, 1, 1, 1}, y < -0.8f ? 0 : 1);
          });
  cv.fill([](float x, float y) { return box(x, y, 0, 0.1f, 1, 0.9f, kRadius * 0.9f); },
          [](float, float y) {
            return mix(Rgba{0.9f, 0.9f, 0.9f, 1}, Rgba{1, 1, 1, 1}, std::clamp(y, 0.0f, 1.0f));
          });
  return cv.save(out / "button.png");
}

// Dialogs and pills: the same rounded shape, flat.
bool panelFace(const std::filesystem::path& out) {
  Canvas cv(96, 96);
  cv.fill([](float x, float y) { return box(x, y, 0, 0, 1, 1, 40.0f / 48); }, Rgba{1, 1, 1, 1});
  return cv.save(out / "panel.png");
}

// A soft shadow for them: the rounded shape 16 pixels in from each side, blurred over 16 more.
bool softShadow(const std::filesystem::path& out) {
  Canvas cv(128, 128);
  cv.fill([](float, float) { return -1.0f; },
          [](float x, float y) {
            const float d = box(x, y, 0, 0, 0.75f, 0.75f, 40.0f / 64);
            const float t = std::clamp(0.5f - d / 0.5f, 0.0f, 1.0f);
            return Rgba{0, 0, 0, t * t * (3 - 2 * t)};
          });
  return cv.save(out / "shadow.png");
}

// A point turned by an angle about the centre.
void turn(float& x, float& y, float a) {
  const float c = std::cos(a), s = std::sin(a);
  const float rx = x * c - y * s;
  y = x * s + y * c;
  x = rx;
}

// The buttons' icons: white shapes (the caption's colour) with a faint shade below them, so that
// they read on every button colour.
bool icon(const std::filesystem::path& out, const std::string& name,
          const std::function<float(float, float)>& sdf) {
  Canvas cv(96, 96);
  cv.fill([&](float x, float y) { return sdf(x, y + 0.06f) - 0.02f; }, Rgba{0, 0, 0, 0.22f});
  cv.fill(sdf, Rgba{1, 1, 1, 1});
  return cv.save(out / ("icon_" + name + ".png"));
}

bool icons(const std::filesystem::path& out) {
  bool ok = true;
  // Play (the fight): a rounded triangle pointing right.
  ok = icon(out, "play",
            [](float x, float y) { return polygon(x, y, 0.1f, 0, 0.38f, 3, kPi / 6) - 0.08f; }) &&
       ok;
  // Next: an arrow to the right.
  ok = icon(out, "next",
            [](float x, float y) {
              return std::min(stroke(x, y, -0.7f, 0, 0.2f, 0, 0.26f),
                              polygon(x, y, 0.3f, 0, 0.25f, 3, kPi / 6) - 0.06f);
            }) &&
       ok;
  // Settings: a gear with eight teeth and a hole.
  ok = icon(out, "gear",
            [](float x, float y) {
              float d = circle(x, y, 0, 0, 0.55f);
              for (int i = 0; i < 8; ++i) {
                float px = x, py = y;
                turn(px, py, static_cast<float>(i) * kPi / 4);
                d = std::min(d, box(px, py, 0, 0.62f, 0.14f, 0.2f, 0.05f));
              }
              return std::max(d, -circle(x, y, 0, 0, 0.24f));
            }) &&
       ok;
  // A rewarded video: a film camera.
  ok = icon(out, "video",
            [](float x, float y) {
              return std::min(box(x, y, -0.18f, 0, 0.5f, 0.36f, 0.12f),
                              polygon(x, y, 0.52f, 0, 0.22f, 3, -kPi / 6) - 0.04f);
            }) &&
       ok;
  // Close: a cross.
  ok = icon(out, "close",
            [](float x, float y) {
              return std::min(stroke(x, y, -0.5f, -0.5f, 0.5f, 0.5f, 0.26f),
                              stroke(x, y, -0.5f, 0.5f, 0.5f, -0.5f, 0.26f));
            }) &&
       ok;
  // Again: a ring with a gap and an arrowhead at one end.
  ok = icon(out, "restart",
            [](float x, float y) {
              float ring = std::fabs(circle(x, y, 0, 0, 0.5f)) - 0.12f;
              if (x > 0 && y > 0 && y < x * 1.2f) ring = std::max(ring, 0.05f);
              return std::min(ring, polygon(x, y, 0.5f, 0.12f, 0.2f, 3, kPi) - 0.04f);
            }) &&
       ok;
  // Sound: a loudspeaker and two waves.
  ok = icon(out, "sound",
            [](float x, float y) {
              float d = std::min(box(x, y, -0.55f, 0, 0.14f, 0.2f, 0.04f),
                                 polygon(x, y, -0.38f, 0, 0.22f, 4, kPi / 4));
              d = std::max(d, x - -0.1f);
              for (float r : {0.35f, 0.62f}) {
                float wave = std::fabs(circle(x, y, -0.2f, 0, r)) - 0.07f;
                if (std::fabs(y) > (x + 0.2f) * 1.1f || x < -0.1f) wave = std::max(wave, 0.05f);
                d = std::min(d, wave);
              }
              return d;
            }) &&
       ok;
  return ok;
}

// Backdrop pictures, white or grey so that each arena tints them with its own colours.
// The sky: deeper at the top, paler towards the horizon at the bottom, opaque, so that one
// picture tinted by the arena's sky is the whole sky.
bool sky(const std::filesystem::path& out) {
  Canvas cv(8, 256);
  cv.fill([](float, float) { return -1.0f; },
          [](float, float y) {
            const float t = std::clamp((1 - y) / 2, 0.0f, 1.0f);
            const float v = 0.72f + 0.28f * t * t;
            return Rgba{v, v, v, 1};
          });
  return cv.save(out / "sky.png");
}

// A row of rounded hills that tiles side by side (whole waves across the width), solid to the
// bottom edge, lighter along the crests.
bool hills(const std::filesystem::path& out) {
  Canvas cv(512, 256);
  auto ridge = [](float x) {
    return 0.15f + 0.35f * std::sin(x * kPi) + 0.2f * std::sin(x * 3 * kPi + 1.3f) +
           0.08f * std::sin(x * 5 * kPi + 0.4f);
  };
  cv.fill([&](float x, float y) { return (y - ridge(x / 2)) * 0.5f; },
          [&](float x, float y) {
            const float below = ridge(x) - y;
            return mix(Rgba{1, 1, 1, 1}, Rgba{0.84f, 0.84f, 0.84f, 1},
                       std::clamp(below * 1.5f, 0.0f, 1.0f));
          });
  return cv.save(out / "hills.png");
}

// A fluffy cloud: overlapping discs on a flat base, a little shaded underneath.
bool cloud(const std::filesystem::path& out) {
  Canvas cv(256, 128);
  auto shape = [](float x, float y) {
    float d = box(x, y, 0, -0.45f, 1.5f, 0.25f, 0.25f);
    const float discs[][3] = {
        {-1.1f, -0.25f, 0.45f}, {-0.45f, 0.1f, 0.65f}, {0.3f, 0.2f, 0.7f}, {1.05f, -0.15f, 0.5f}};
    for (const auto& c : discs)
      d = std::min(d, circle(x, y, c[0], c[1], c[2]));
    return d;
  };
  cv.fill(shape, [](float, float y) {
    return mix(Rgba{0.86f, 0.9f, 0.96f, 0.95f}, Rgba{1, 1, 1, 0.95f},
               std::clamp(y + 0.5f, 0.0f, 1.0f));
  });
  return cv.save(out / "cloud.png");
}

// The sun: a disc in a soft glow.
bool sun(const std::filesystem::path& out) {
  Canvas cv(128, 128);
  cv.fill([](float, float) { return -1.0f; },
          [](float x, float y) {
            const float r = std::hypot(x, y);
            const float glow = std::clamp(1 - r, 0.0f, 1.0f);
            return Rgba{1, 0.97f, 0.85f, 0.35f * glow * glow};
          });
  cv.fill([](float x, float y) { return circle(x, y, 0, 0, 0.45f); }, Rgba{1, 0.96f, 0.75f, 1});
  return cv.save(out / "sun.png");
}

// Soil that tiles both ways: grey strata with pebbles, tinted by each arena's ground colour.
bool ground(const std::filesystem::path& out) {
  Canvas cv(256, 256);
  cv.fill([](float, float) { return -1.0f; },
          [](float x, float y) {
            const float band = 0.5f + 0.5f * std::sin(y * 4 * kPi + 0.6f * std::sin(x * kPi));
            const float v = 0.84f + 0.1f * band;
            return Rgba{v, v, v, 1};
          });
  // Pebbles from a fixed list of spots, each repeated across the tile's edges so that it tiles.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < 26; ++i) {
    const float cx = next() * 2 - 1, cy = next() * 2 - 1;
    const float r = 0.04f + 0.07f * next(), tone = 0.6f + 0.3f * next();
    for (float ox : {-2.0f, 0.0f, 2.0f})
      for (float oy : {-2.0f, 0.0f, 2.0f}) {
        cv.fill([=](float x, float y) { return circle(x, y * 1.4f, cx + ox, (cy + oy) * 1.4f, r); },
                Rgba{tone, tone, tone, 1});
      }
  }
  return cv.save(out / "ground.png");
}

// A square of white for flat colour fills that must not be lit.
bool white(const std::filesystem::path& out) {
  Canvas cv(4, 4);
  cv.fill([](float, float) { return -1.0f; }, Rgba{1, 1, 1, 1});
  return cv.save(out / "white.png");
}

// The desktop icon: an ink-drawn cart with its lance on a sheet of paper.
bool appIcon(const std::filesystem::path& out, int size) {
  Canvas cv(size, size);
  const Rgba ink{0.13f, 0.16f, 0.32f, 1};
  cv.fill([](float x, float y) { return box(x, y, 0, -0.02f, 0.92f, 0.92f, 0.22f); },
          Rgba{0, 0, 0, 0.25f});
  cv.fill([](float x, float y) { return box(x, y, 0, 0.02f, 0.9f, 0.9f, 0.2f); },
          [](float, float y) {
            return mix(Rgba{0.93f, 0.89f, 0.80f, 1}, Rgba{1, 0.98f, 0.93f, 1}, (y + 1) / 2);
          });
  // The board's ground line.
  cv.fill([](float x, float y) { return stroke(x, y, -0.75f, -0.62f, 0.75f, -0.62f, 0.04f); },
          Rgba{0.55f, 0.5f, 0.42f, 1});
  // The drawn frame: a plank from wheel to wheel and a post to the seat.
  cv.fill([](float x, float y) { return stroke(x, y, -0.5f, -0.28f, 0.42f, -0.28f, 0.13f); }, ink);
  cv.fill([](float x, float y) { return stroke(x, y, -0.28f, -0.28f, -0.2f, 0.12f, 0.11f); }, ink);
  // The lance, rising to the front.
  cv.fill([](float x, float y) { return stroke(x, y, -0.22f, 0.1f, 0.8f, 0.42f, 0.07f); },
          Rgba{0.85f, 0.25f, 0.2f, 1});
  // The rider: a seat block and a head.
  cv.fill([](float x, float y) { return box(x, y, -0.2f, 0.2f, 0.13f, 0.1f, 0.04f); },
          Rgba{0.22f, 0.5f, 0.95f, 1});
  cv.fill([](float x, float y) { return circle(x, y, -0.2f, 0.42f, 0.12f); },
          Rgba{1, 0.82f, 0.6f, 1});
  for (float wx : {-0.45f, 0.37f}) {
    cv.fill([wx](float x, float y) { return circle(x, y, wx, -0.42f, 0.19f); }, ink);
    cv.fill([wx](float x, float y) { return circle(x, y, wx, -0.42f, 0.08f); },
            Rgba{0.8f, 0.8f, 0.85f, 1});
  }
  const std::filesystem::path folder = out / std::to_string(size);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return cv.save(folder / "inkcart.png");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--icons") {
    bool ok = true;
    for (int size : {48, 64, 128, 256})
      ok = appIcon(argv[2], size) && ok;
    return ok ? 0 : 1;
  }
  if (argc == 3 && std::string(argv[1]) == "--scenery") {
    const std::filesystem::path out = argv[2];
    const bool ok = sky(out) && hills(out) && cloud(out) && sun(out) && ground(out) && white(out);
    return ok ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: inkcart_art OUTPUT_FOLDER | inkcart_art --scenery OUTPUT_FOLDER | "
                 "inkcart_art --icons OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  bool ok = true;
  for (int r = 0; r <= 310; r += 10)
    ok = rankIcon(out, r) && ok;
  for (int f = 0; f < 5; ++f)
    ok = flag(out, f) && ok;
  ok = coin(out) && bossBanner(out) && ok;
  ok = buttonFace(out) && panelFace(out) && softShadow(out) && icons(out) && ok;
  return ok ? 0 : 1;
}
