// Encodes generated sound as one Ogg Vorbis stream (libvorbisenc, variable
// bit rate): what the build-time tools write as base data and the audio
// tests make as fixtures.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tools {

// The sample of a frame (0..frames-1) and channel, -1..1.
using SampleFunction = std::function<float(int frame, int channel)>;

// The stream of frames x channels at the rate; quality -0.1..1 (libvorbis's
// VBR scale), serial the stream's number. Empty when the encoder refuses.
std::vector<uint8_t> EncodeOggVorbis(int channels, int rate, int frames, float quality, int serial,
                                     const SampleFunction& sample);

}  // namespace tools
