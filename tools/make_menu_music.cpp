// Writes the main menu's background music, Audio/Soundtracks/
// 50_UI_background.ogg of the base data: 16 seconds of a soft pad that loops
// without a seam (four chords of four seconds, A minor, F, C, G; every
// partial a whole number of cycles per chord and each chord faded in and out
// over its first and last half second), 22050 Hz mono, Ogg Vorbis at a low
// quality. The main menu plays it looping while it is open.
// Usage: make_menu_music <base data folder>; the folder must exist, the
// Audio/Soundtracks folders below it are made.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "OggVorbisWriter.h"
#include "ToolFiles.h"

namespace {

using tools::Bytes;

constexpr int kRate = 22050;
constexpr int kChordSeconds = 4;
constexpr int kChordFrames = kRate * kChordSeconds;
// The chords' notes in Hz, rounded to a quarter Hz so that each makes whole
// cycles in a chord's four seconds.
constexpr double kChords[4][3] = {
    {220.0, 261.5, 329.75},   // A minor
    {174.5, 220.0, 261.5},    // F
    {130.75, 164.75, 196.0},  // C
    {196.0, 247.0, 293.75},   // G
};

float Sample(int frame) {
  const int chord = frame / kChordFrames;
  const int at = frame % kChordFrames;
  const double t = static_cast<double>(at) / kRate;
  const double fade = std::min({1.0, t / 0.5, (kChordSeconds - t) / 0.5});
  double v = 0.0;
  for (double hz : kChords[chord]) {
    v += std::sin(2.0 * M_PI * hz * t) + 0.25 * std::sin(4.0 * M_PI * hz * t);
  }
  return static_cast<float>(0.12 * fade * v);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_menu_music <base data folder>\n");
    return 2;
  }
  const std::filesystem::path audio = std::filesystem::path(argv[1]) / "Audio";
  const std::filesystem::path folder = audio / "Soundtracks";
  std::error_code ec;
  std::filesystem::create_directory(audio, ec);
  if (!ec) std::filesystem::create_directory(folder, ec);
  const Bytes music = tools::EncodeOggVorbis(1, kRate, 4 * kChordFrames, 0.0f, 50,
                                             [](int frame, int) { return Sample(frame); });
  const std::filesystem::path file = folder / "50_UI_background.ogg";
  if (ec || music.empty() || !tools::WriteReplacing(file, music.data(), music.size())) {
    std::fprintf(stderr, "make_menu_music: cannot write %s\n", file.string().c_str());
    return 1;
  }
  return 0;
}
