// Writes the base data's generated sounds (below the folder given): the
// ambient fire crackles "Audio/Ambient/fire01.wav" to "fire03.wav" that
// burning fire objects play. Each is two seconds of 16-bit mono PCM at
// 22050 Hz: a low rumble of filtered noise under crackles, short clicks
// that die away, at places drawn from a fixed seed per file (so every run
// writes the same bytes). Nothing is recorded or fetched.
// Usage: make_sounds <base data folder>; the folder must exist, the
// folders below it are made.
#include "ToolFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kFrames = 2 * kRate;

// A small linear congruential generator: the same numbers on every host.
class Noise {
 public:
  explicit Noise(uint32_t seed) : m_state(seed) {}
  // -1 .. 1.
  float Next() {
    m_state = m_state * 1664525u + 1013904223u;
    return static_cast<float>(m_state >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
  // 0 .. 1.
  float Unit() { return 0.5f * (Next() + 1.0f); }

 private:
  uint32_t m_state;
};

struct Crackle {
  uint32_t seed;
  int clicksPerSecond;
  float rumble;
};

// The 44-byte RIFF header of 16-bit mono PCM, then the samples.
tools::Bytes Wav(const std::vector<int16_t>& samples) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  tools::Bytes b(44 + dataBytes, 0);
  auto text = [&b](size_t at, const char* s) {
    for (size_t i = 0; s[i] != '\0'; ++i) b[at + i] = static_cast<uint8_t>(s[i]);
  };
  text(0, "RIFF");
  tools::Put32(b, 4, 36 + dataBytes);
  text(8, "WAVE");
  text(12, "fmt ");
  tools::Put32(b, 16, 16);
  tools::Put16(b, 20, 1);  // PCM
  tools::Put16(b, 22, 1);  // mono
  tools::Put32(b, 24, kRate);
  tools::Put32(b, 28, kRate * 2);
  tools::Put16(b, 32, 2);
  tools::Put16(b, 34, 16);
  text(36, "data");
  tools::Put32(b, 40, dataBytes);
  for (size_t i = 0; i < samples.size(); ++i)
    tools::Put16(b, 44 + 2 * i, static_cast<uint16_t>(samples[i]));
  return b;
}

std::vector<int16_t> Render(const Crackle& c) {
  Noise noise(c.seed);
  std::vector<float> mix(kFrames, 0.0f);
  // The rumble: noise through a one-pole low pass, slowly swelling.
  float low = 0.0f;
  for (int i = 0; i < kFrames; ++i) {
    low += 0.04f * (noise.Next() - low);
    const float swell = 0.75f + 0.25f * std::sin(6.2831853f * static_cast<float>(i) / kFrames);
    mix[i] = c.rumble * swell * low * 4.0f;
  }
  // The crackles: a burst of noise that dies away within a few
  // milliseconds, of random strength.
  const int clicks = c.clicksPerSecond * kFrames / kRate;
  for (int k = 0; k < clicks; ++k) {
    const int start = static_cast<int>(noise.Unit() * static_cast<float>(kFrames - 1));
    const float strength = 0.2f + 0.6f * noise.Unit();
    const int length = 40 + static_cast<int>(noise.Unit() * 260.0f);
    for (int j = 0; j < length && start + j < kFrames; ++j) {
      const float decay = std::exp(-6.0f * static_cast<float>(j) / static_cast<float>(length));
      mix[start + j] += strength * decay * noise.Next();
    }
  }
  // Fades of 20 ms at both ends, so that a loop does not click.
  const int fade = kRate / 50;
  for (int i = 0; i < fade; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(fade);
    mix[i] *= f;
    mix[kFrames - 1 - i] *= f;
  }
  std::vector<int16_t> out(kFrames);
  for (int i = 0; i < kFrames; ++i)
    out[i] = static_cast<int16_t>(std::clamp(mix[i], -1.0f, 1.0f) * 30000.0f);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sounds <base data folder>\n");
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Audio" / "Ambient";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "make_sounds: cannot make %s\n", folder.c_str());
    return 1;
  }
  const Crackle crackles[] = {{101u, 9, 0.10f}, {202u, 14, 0.12f}, {303u, 6, 0.16f}};
  for (int i = 0; i < 3; ++i) {
    const tools::Bytes wav = Wav(Render(crackles[i]));
    const std::filesystem::path path = folder / ("fire0" + std::to_string(i + 1) + ".wav");
    if (!tools::WriteReplacing(path, wav.data(), wav.size())) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
