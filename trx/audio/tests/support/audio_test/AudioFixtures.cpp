/*
 * Builds the sound files the audio tests play, as bytes in memory. MakeWav gathers the body first
 * and then puts the RIFF header with the body's real size before it, so a false size in the spec
 * reaches the data chunk's field alone. SinePcm16 supplies PCM for it, and MakeOgg has the same
 * sine encoded as Ogg Vorbis.
 */
#include "audio_test/AudioFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "OggVorbisWriter.h"

namespace audio_test {

namespace {

// Low byte first, as RIFF wants; bits above the sixteenth are dropped.
void PutU16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(std::string& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

}  // namespace

std::string MakeWav(const WavSpec& spec) {
  // Bytes in one frame: 16-bit stereo gives 2 * 16 / 8 = 4.
  const int blockAlign = spec.channels * spec.bitsPerSample / 8;
  std::string body = "WAVE";
  body += "fmt ";
  PutU32(body, static_cast<uint32_t>(16 + spec.extraFormatBytes));
  PutU16(body, 1);
  PutU16(body, static_cast<uint32_t>(spec.channels));
  PutU32(body, static_cast<uint32_t>(spec.samplesPerSecond));
  PutU32(body, static_cast<uint32_t>(spec.samplesPerSecond * blockAlign));
  PutU16(body, static_cast<uint32_t>(blockAlign));
  PutU16(body, static_cast<uint32_t>(spec.bitsPerSample));
  body.append(static_cast<size_t>(spec.extraFormatBytes), '\0');
  if (spec.listChunk) {
    body += "LIST";
    // Four bytes of INFO and six of filler.
    PutU32(body, 10);
    body += "INFOabcdef";
  }
  if (spec.dataChunk) {
    body += "data";
    // Zero is a declared size like any other; a negative value selects the real one.
    PutU32(body, static_cast<uint32_t>(spec.declaredDataSize >= 0 ? spec.declaredDataSize
                                                                  : spec.data.size()));
    body += spec.data;
  }
  std::string file = "RIFF";
  PutU32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

std::string SinePcm16(int channels, int samplesPerSecond, int frames, double hz) {
  std::string out;
  out.reserve(static_cast<size_t>(frames * channels * 2));
  for (int i = 0; i < frames; ++i) {
    // Half of full scale, so peaks reach about 16384.
    const double v = 0.5 * std::sin(2.0 * M_PI * hz * i / samplesPerSecond);
    const auto sample = static_cast<int16_t>(std::lround(v * 32767.0));
    for (int c = 0; c < channels; ++c) PutU16(out, static_cast<uint16_t>(sample));
  }
  return out;
}

std::vector<uint8_t> MakeOgg(int channels, int samplesPerSecond, int frames, double hz,
                             int serial) {
  return tools::EncodeOggVorbis(channels, samplesPerSecond, frames, 0.1f, serial, [=](int i, int) {
    return static_cast<float>(0.5 * std::sin(2.0 * M_PI * hz * i / samplesPerSecond));
  });
}

}  // namespace audio_test
