// Writes the base data's generated sounds (below the folder given), each
// two seconds of 16-bit mono PCM at 22050 Hz drawn from a fixed seed per
// file (so every run writes the same bytes). Nothing is recorded or
// fetched.
//   Audio/Ambient/fire01.wav .. fire03.wav  the crackles burning fire
//       objects play: a low rumble of filtered noise under crackles, short
//       clicks that die away
//   Audio/FX/destruction/explosion04.wav    the blast of an exploding
//       vehicle or gas tank: a burst of noise whose low-passed roar dies
//       away over the two seconds
//   Audio/FX/weather/rain.wav               the rain's loop: an even hiss
//       of high noise under many soft drops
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

// Fades of 20 ms at both ends, so that a loop does not click.
void FadeEnds(std::vector<float>& mix) {
  const int fade = kRate / 50;
  for (int i = 0; i < fade; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(fade);
    mix[i] *= f;
    mix[kFrames - 1 - i] *= f;
  }
}

std::vector<int16_t> Pcm(const std::vector<float>& mix) {
  std::vector<int16_t> out(kFrames);
  for (int i = 0; i < kFrames; ++i)
    out[i] = static_cast<int16_t>(std::clamp(mix[i], -1.0f, 1.0f) * 30000.0f);
  return out;
}

// Short bursts of noise that die away, at places, of strengths and of
// lengths drawn from the noise.
struct Bursts {
  int perSecond;
  float strength;       // the weakest
  float strengthRange;  // added at most
  int length;           // the shortest, in frames
  float lengthRange;    // added at most
  float decay;          // the fall over a burst's length, as exp(-decay)
};

void AddBursts(const Bursts& b, Noise& noise, std::vector<float>& mix) {
  const int count = b.perSecond * kFrames / kRate;
  for (int k = 0; k < count; ++k) {
    const int start = static_cast<int>(noise.Unit() * static_cast<float>(kFrames - 1));
    const float strength = b.strength + b.strengthRange * noise.Unit();
    const int length = b.length + static_cast<int>(noise.Unit() * b.lengthRange);
    for (int j = 0; j < length && start + j < kFrames; ++j) {
      const float decay = std::exp(-b.decay * static_cast<float>(j) / static_cast<float>(length));
      mix[start + j] += strength * decay * noise.Next();
    }
  }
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
  // The crackles: bursts that die away within a few milliseconds.
  AddBursts({c.clicksPerSecond, 0.2f, 0.6f, 40, 260.0f, 6.0f}, noise, mix);
  FadeEnds(mix);
  return Pcm(mix);
}

// A burst whose roar dies away: noise through a one-pole low pass that
// closes as the blast fades, with a short bright crack at its start.
std::vector<int16_t> RenderExplosion() {
  Noise noise(404u);
  std::vector<float> mix(kFrames, 0.0f);
  float low = 0.0f;
  for (int i = 0; i < kFrames; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float pass = 0.02f + 0.3f * std::exp(-4.0f * t);
    low += pass * (noise.Next() - low);
    const float crack = t < 0.05f ? noise.Next() * (1.0f - t / 0.05f) : 0.0f;
    mix[i] = 1.5f * std::exp(-2.0f * t) * low + 0.3f * crack;
  }
  // Only the end fades: the blast starts at once.
  const int fade = kRate / 50;
  for (int i = 0; i < fade; ++i)
    mix[kFrames - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  return Pcm(mix);
}

// The rain's hiss: noise less its one-pole low-passed part, under soft
// drops (bursts of a few milliseconds); both ends fade, so it loops.
std::vector<int16_t> RenderRain() {
  Noise noise(505u);
  std::vector<float> mix(kFrames, 0.0f);
  float low = 0.0f;
  for (int i = 0; i < kFrames; ++i) {
    const float n = noise.Next();
    low += 0.3f * (n - low);
    mix[i] = 0.25f * (n - low);
  }
  AddBursts({120, 0.05f, 0.15f, 30, 90.0f, 5.0f}, noise, mix);
  FadeEnds(mix);
  return Pcm(mix);
}

bool WriteSound(const std::filesystem::path& path, const std::vector<int16_t>& samples) {
  const tools::Bytes wav = Wav(samples);
  if (tools::WriteReplacing(path, wav.data(), wav.size())) return true;
  std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
  return false;
}

bool MakeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!error) return true;
  std::fprintf(stderr, "make_sounds: cannot make %s\n", folder.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sounds <base data folder>\n");
    return 2;
  }
  const std::filesystem::path audio = std::filesystem::path(argv[1]) / "Audio";
  const std::filesystem::path ambient = audio / "Ambient";
  const std::filesystem::path destruction = audio / "FX" / "destruction";
  const std::filesystem::path weather = audio / "FX" / "weather";
  if (!MakeFolder(ambient) || !MakeFolder(destruction) || !MakeFolder(weather)) return 1;
  const Crackle crackles[] = {{101u, 9, 0.10f}, {202u, 14, 0.12f}, {303u, 6, 0.16f}};
  for (int i = 0; i < 3; ++i) {
    if (!WriteSound(ambient / ("fire0" + std::to_string(i + 1) + ".wav"), Render(crackles[i])))
      return 1;
  }
  const bool written = WriteSound(destruction / "explosion04.wav", RenderExplosion()) &&
                       WriteSound(weather / "rain.wav", RenderRain());
  return written ? 0 : 1;
}
