// Sound tests render through OpenAL's loopback device instead of a sound
// card: these helpers make mono test tones and measure what was rendered.
#pragma once

#include "platform/Sound.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace test_support {

// frames of a 16-bit sine at hz, amplitude 0..1.
inline std::vector<int16_t> SineTone(int frames, int rate, double hz, double amplitude = 0.5) {
  std::vector<int16_t> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double v = amplitude * std::sin(2.0 * M_PI * hz * i / rate);
    samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(v * 32767.0));
  }
  return samples;
}

// Renders frames of the device's interleaved output.
inline std::vector<int16_t> RenderFrames(platform::SoundDevice* device, int frames) {
  const platform::SoundFormat format = platform::GetSoundOutputFormat(device);
  std::vector<int16_t> out(static_cast<size_t>(frames * format.channels));
  platform::RenderSound(device, out.data(), frames);
  return out;
}

// The root mean square of one channel of interleaved samples.
inline double ChannelRms(const std::vector<int16_t>& samples, int channels, int channel) {
  double sum = 0.0;
  size_t count = 0;
  for (size_t i = static_cast<size_t>(channel); i < samples.size();
       i += static_cast<size_t>(channels)) {
    sum += static_cast<double>(samples[i]) * samples[i];
    ++count;
  }
  return count != 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

// The mean of both channels' RMS of stereo samples.
inline double StereoRms(const std::vector<int16_t>& samples) {
  return 0.5 * (ChannelRms(samples, 2, 0) + ChannelRms(samples, 2, 1));
}

}  // namespace test_support
