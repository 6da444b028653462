// Sound files for the audio tests, fuzz seeds and benchmarks: RIFF WAVE
// files put together byte by byte, so a test can damage any field, and Ogg
// Vorbis files encoded with libvorbisenc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio_test {

struct WavSpec {
  int channels = 1;
  int samplesPerSecond = 22050;
  int bitsPerSample = 16;
  // The PCM bytes of the data chunk.
  std::string data;
  // Bytes added to the format chunk (2 makes the 18-byte WAVEFORMATEX).
  int extraFormatBytes = 0;
  // A "LIST" chunk between the format and data chunks.
  bool listChunk = false;
  bool dataChunk = true;
  // The data chunk's size field; -1 for the size of data.
  int64_t declaredDataSize = -1;
};

std::string MakeWav(const WavSpec& spec);

// Mono or stereo 16-bit PCM of a sine at hz, frames long.
std::string SinePcm16(int channels, int samplesPerSecond, int frames, double hz);

// An Ogg Vorbis file of a sine at hz (every channel the same), frames long.
std::vector<uint8_t> MakeOgg(int channels, int samplesPerSecond, int frames, double hz,
                             int serial = 1);

}  // namespace audio_test
