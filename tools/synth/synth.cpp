// Makes the game's sounds from code: a looping background tune and short effects, written as
// small Ogg Vorbis files under content/Audio. Deterministic: the same build writes the same notes.
//   inkcart_synth OUTPUT_FOLDER
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

// A sine whose frequency slides from f0 to f1 over dur seconds (the phase is the integral).
std::function<double(double, double)> slide(double f0, double f1, double dur) {
  return [f0, f1, dur](double, double t) {
    const double k = (f1 - f0) / dur;
    return std::sin(2 * kPi * (f0 * t + 0.5 * k * t * t));
  };
}

// One voice of a layered effect, as Track::add takes it.
struct Voice {
  double t0, dur, freq;
  float gain;
  std::function<double(double, double)> wave;
  double attack, release;
};

Track layered(double seconds, std::initializer_list<Voice> voices) {
  Track t(seconds);
  for (const Voice& v : voices)
    t.add(v.t0, v.dur, v.freq, v.gain, v.wave, v.attack, v.release);
  return t;
}

// A soft wooden knock: a short falling thump under a muted tone.
Track place() {
  return layered(0.2, {{0, 0.12, 0, 0.7f, slide(220, 90, 0.12), 0.002, 0.1},
                       {0, 0.08, midi(72), 0.2f, tri, 0.002, 0.07}});
}

// Two bright bells a fifth apart: the part took hold.
Track link() {
  return layered(0.35, {{0, 0.3, midi(79), 0.4f, sine, 0.003, 0.26},
                        {0, 0.3, midi(91), 0.1f, sine, 0.003, 0.2},
                        {0.07, 0.26, midi(86), 0.4f, sine, 0.003, 0.22}});
}

// A low, falling double buzz: the pot is empty.
Track noInk() {
  return layered(0.42, {{0, 0.16, midi(50), 0.35f, pulse, 0.005, 0.08},
                        {0.18, 0.22, midi(45), 0.35f, pulse, 0.005, 0.15}});
}

// A short horn call over a drum: the joust begins.
Track fight() {
  Track t = layered(0.75, {{0, 0.1, 1, 0.35f, noise, 0.001, 0.09},
                           {0, 0.18, 0, 0.5f, slide(120, 60, 0.18), 0.002, 0.15}});
  const int call[3] = {60, 67, 72};
  for (int i = 0; i < 3; ++i) {
    const double at = 0.1 * i, dur = i == 2 ? 0.45 : 0.12;
    t.add(at, dur, midi(call[i]), 0.3f, pulse, 0.004, 0.1);
    t.add(at, dur, midi(call[i]) * 0.5, 0.25f, tri, 0.004, 0.1);
  }
  return t;
}

// Splinters: three quick crackles over a falling creak.
Track breakApart() {
  Track t = layered(0.36, {{0, 0.3, 0, 0.35f, slide(520, 140, 0.3), 0.003, 0.2}});
  for (int i = 0; i < 3; ++i)
    t.add(0.045 * i, 0.06, 1, 0.5f - 0.1f * static_cast<float>(i), noise, 0.001, 0.05);
  return t;
}

// A falling whistle and a thud: the rider is down.
Track down() {
  return layered(0.6, {{0, 0.38, 0, 0.35f, slide(700, 180, 0.38), 0.01, 0.08},
                       {0.36, 0.2, 1, 0.4f, noise, 0.001, 0.18},
                       {0.36, 0.22, 0, 0.7f, slide(110, 45, 0.22), 0.002, 0.2}});
}

// The Ogg pages' checksum: CRC-32, polynomial 0x04c11db7, MSB first, no reflection, from 0.
uint32_t oggCrc(const unsigned char* data, size_t n) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int b = 0; b < 8; ++b)
        r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i)
    crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xff];
  return crc;
}

// The encoder numbers each stream from the clock; a number of our own (from the sound's name)
// makes the files the same bytes every run. Rewrites every page's serial and checksum.
bool fixSerial(const std::filesystem::path& file, const std::string& name, std::string& error) {
  uint32_t serial = 2166136261u;  // FNV-1a of the name
  for (unsigned char c : name)
    serial = (serial ^ c) * 16777619u;
  std::vector<unsigned char> bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < 27 ||
        std::string(bytes.begin() + at, bytes.begin() + at + 4) != "OggS") {
      error = file.string() + ": no Ogg page at byte " + std::to_string(at);
      return false;
    }
    const size_t segments = bytes[at + 26];
    if (bytes.size() - at < 27 + segments) break;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i)
      body += bytes[at + 27 + i];
    const size_t length = 27 + segments + body;
    if (bytes.size() - at < length) {
      error = file.string() + ": Ogg page at byte " + std::to_string(at) + " cut short";
      return false;
    }
    for (int i = 0; i < 4; ++i) {
      bytes[at + 14 + i] = static_cast<unsigned char>(serial >> (8 * i));
      bytes[at + 22 + i] = 0;
    }
    const uint32_t crc = oggCrc(bytes.data() + at, length);
    for (int i = 0; i < 4; ++i)
      bytes[at + 22 + i] = static_cast<unsigned char>(crc >> (8 * i));
    at += length;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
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
      {"place", place()},
      {"link", link()},
      {"noink", noInk()},
      {"fight", fight()},
      {"break", breakApart()},
      {"down", down()},
      {"upgrade", blip({72, 79, 84, 91}, 0.05, sine)},
  };
  for (const Sound& s : sounds) {
    std::string error;
    const auto file = out / (std::string(s.name) + ".ogg");
    if (!ink::writeAudioClip(file, toClip(s.track, s.name), 0.2, error) ||
        !fixSerial(file, s.name, error)) {
      std::fprintf(stderr, "inkcart_synth: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", file.c_str());
  }
  return 0;
}
