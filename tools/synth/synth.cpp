// Makes the game's sounds from code: a looping background tune and short effects, written as
// small Ogg Vorbis files under content/Audio. Deterministic: the same build writes the same notes.
//   inkcart_synth OUTPUT_FOLDER
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Track {
  std::vector<float> s;
  explicit Track(double seconds) : s(static_cast<size_t>(seconds * kRate), 0.0f) {}
  // Adds a voice from t0 for dur seconds; wave(phase in cycles, t since start) gives -1..1.
  void add(double t0, double dur, double freq, float gain,
           const std::function<double(double, double)>& wave, double attack, double release) {
    const size_t a = static_cast<size_t>(t0 * kRate);
    const size_t n = static_cast<size_t>(dur * kRate);
    for (size_t i = 0; i < n && a + i < s.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      double env = 1;
      if (t < attack) env = t / attack;
      if (t > dur - release) env *= std::max(0.0, (dur - t) / release);
      s[a + i] += static_cast<float>(gain * env * wave(freq * t, t));
    }
  }
};

double sine(double p, double) {
  return std::sin(2 * kPi * p);
}
double tri(double p, double) {
  return 4 * std::fabs(p - std::floor(p + 0.5)) - 1;
}
double pulse(double p, double) {
  return p - std::floor(p) < 0.3 ? 0.8 : -0.8;
}

// Deterministic white noise.
double noise(double, double) {
  static uint32_t x = 2463534242u;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return static_cast<double>(x) / 2147483648.0 - 1.0;
}

double midi(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

ink::AudioClip toClip(const Track& t, const char* name) {
  ink::AudioClip c;
  c.name = name;
  c.sampleRate = kRate;
  float peak = 1e-6f;
  for (float v : t.s)
    peak = std::max(peak, std::fabs(v));
  const float scale = 0.85f / peak * 32767.0f;
  c.samples.reserve(t.s.size());
  for (float v : t.s)
    c.samples.push_back(static_cast<int16_t>(std::lround(v * scale)));
  return c;
}

// Eight bars at 128 beats a minute in C major: bass, arpeggio, lead and a light hi-hat. Every
// note ends before the loop point so that the loop is seamless.
Track bgm() {
  const double beat = 60.0 / 128.0;
  Track t(32 * beat);
  const int chords[8][3] = {{48, 52, 55}, {45, 48, 52}, {41, 45, 48}, {43, 47, 50},
                            {48, 52, 55}, {45, 48, 52}, {41, 45, 48}, {43, 47, 50}};
  const int lead[32] = {72, 0, 76, 79, 76, 0,  74, 72, 69, 0, 72, 76, 74, 0, 72, 71,
                        65, 0, 69, 72, 74, 72, 69, 67, 67, 0, 71, 74, 72, 0, 0,  0};
  for (int bar = 0; bar < 8; ++bar) {
    const double b0 = bar * 4 * beat;
    for (int q = 0; q < 4; ++q) {
      t.add(b0 + q * beat, beat * 0.9, midi(chords[bar][0] - 12), 0.35f, tri, 0.005, 0.08);
      for (int e = 0; e < 2; ++e)
        t.add(b0 + (q + e * 0.5) * beat, beat * 0.45, midi(chords[bar][(q + e) % 3] + 12), 0.09f,
              pulse, 0.003, 0.1);
      t.add(b0 + (q + 0.5) * beat, 0.04, 1, 0.05f, noise, 0.001, 0.03);
    }
  }
  for (int i = 0; i < 32; ++i)
    if (lead[i]) t.add(i * beat, beat * 0.95, midi(lead[i]), 0.22f, sine, 0.01, 0.15);
  return t;
}

Track blip(std::initializer_list<int> notes, double step,
           const std::function<double(double, double)>& wave) {
  Track t(step * static_cast<double>(notes.size()) + 0.25);
  double at = 0;
  for (int n : notes) {
    t.add(at, step + 0.2, midi(n), 0.5f, wave, 0.004, 0.2);
    at += step;
  }
  return t;
}

Track hit() {
  Track t(0.3);
  t.add(0, 0.25, 1, 0.6f, noise, 0.001, 0.22);
  t.add(
      0, 0.2, 0, 0.6f, [](double, double tt) { return std::sin(2 * kPi * (110 - 200 * tt) * tt); },
      0.001, 0.18);
  return t;
}

Track draw() {
  Track t(0.18);
  t.add(
      0, 0.16, 1, 0.3f, [](double, double tt) { return noise(0, 0) * std::sin(2 * kPi * 30 * tt); },
      0.01, 0.1);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: inkcart_synth OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  struct Sound {
    const char* name;
    Track track;
  };
  const Sound sounds[] = {
      {"bgm", bgm()},
      {"click", blip({84}, 0.05, sine)},
      {"coin", blip({88, 93}, 0.07, pulse)},
      {"draw", draw()},
      {"hit", hit()},
      {"win", blip({72, 76, 79, 84}, 0.12, tri)},
      {"lose", blip({67, 63, 60, 55}, 0.18, tri)},
  };
  for (const Sound& s : sounds) {
    std::string error;
    const auto file = out / (std::string(s.name) + ".ogg");
    if (!ink::writeAudioClip(file, toClip(s.track, s.name), 0.2, error)) {
      std::fprintf(stderr, "inkcart_synth: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", file.c_str());
  }
  return 0;
}
