// Writes the night view's two masks into the base data:
//   PostProcessors/Nightvision/bright.dds     256 x 256, a grey glow, brightest
//                                             in the middle, that the night
//                                             view adds in its tint once per
//                                             light step
//   PostProcessors/Nightvision/interlace.dds  512 x 512, scan lines: one dark
//                                             row in every four, so that the
//                                             view's scroll over eight rows
//                                             repeats seamlessly
// Both are uncompressed 24-bit DDS surfaces (B, G, R, grey here).
// Usage: make_post_masks <base data folder>; the folder must exist, the
// folders below it are made.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "ToolFiles.h"

namespace {

using tools::Bytes;

constexpr size_t kHeaderBytes = 128;

void SetGrey(Bytes& dds, int w, int x, int y, uint8_t grey) {
  const size_t at = kHeaderBytes + (static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 3;
  dds[at] = dds[at + 1] = dds[at + 2] = grey;
}

// 24 at the edges rising to 96 in the middle, smoothly (1 - r^2 falloff).
Bytes BrightMask() {
  constexpr int kSize = 256;
  Bytes dds = tools::DdsSurface(kSize, kSize, false);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double dx = (x + 0.5) / kSize * 2 - 1, dy = (y + 0.5) / kSize * 2 - 1;
      const double falloff = std::max(0.0, 1.0 - (dx * dx + dy * dy) / 2);
      SetGrey(dds, kSize, x, y, static_cast<uint8_t>(std::lround(24 + 72 * falloff)));
    }
  }
  return dds;
}

Bytes InterlaceMask() {
  constexpr int kSize = 512;
  Bytes dds = tools::DdsSurface(kSize, kSize, false);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) SetGrey(dds, kSize, x, y, y % 4 == 0 ? 0 : 160);
  return dds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_post_masks <base data folder>\n");
    return 2;
  }
  const std::filesystem::path base = argv[1];
  const std::filesystem::path folder = base / "PostProcessors" / "Nightvision";
  std::error_code ec;
  if (!std::filesystem::is_directory(base, ec))
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
  else
    std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "make_post_masks: cannot write %s: %s\n", folder.c_str(),
                 ec.message().c_str());
    return 1;
  }
  struct File {
    const char* name;
    Bytes bytes;
  };
  const File files[] = {{"bright.dds", BrightMask()}, {"interlace.dds", InterlaceMask()}};
  for (const File& file : files) {
    const std::filesystem::path path = folder / file.name;
    if (!tools::WriteReplacing(path, file.bytes.data(), file.bytes.size())) {
      std::fprintf(stderr, "make_post_masks: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
