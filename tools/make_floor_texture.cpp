// Writes the default map's floor texture ("maps/default/default.tft" of the
// base data) through the environment's importer, from a generated 512 x 512
// TGA of grass: one tile, which the importer's slot table repeats over the
// whole terrain, DXT1-compressed as tx_texcompr is by default.
// Usage: make_floor_texture <output .tft>; the output's folder is made. The
// picture is written beside the output while the importer reads it and
// removed afterwards.
#include "ToolFiles.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "environment/terrain/EFloorTextureImporter.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr int kGrassEdge = 512;

// Grass: a green whose brightness varies in cells of 2 x 2 texels (so no
// DXT1 block holds more than four colours) by a hash of the cell.
tools::Bytes GrassTga() {
  tools::Bytes tga(18 + static_cast<size_t>(kGrassEdge) * kGrassEdge * 3, 0);
  tga[2] = 2;
  tools::Put16(tga, 12, kGrassEdge);
  tools::Put16(tga, 14, kGrassEdge);
  tga[16] = 24;
  size_t at = 18;
  for (int row = kGrassEdge - 1; row >= 0; --row) {
    for (int x = 0; x < kGrassEdge; ++x) {
      uint32_t h =
          static_cast<uint32_t>(x / 2) * 73856093u ^ static_cast<uint32_t>(row / 2) * 19349663u;
      h ^= h >> 13;
      h *= 0x5bd1e995u;
      const int shade = static_cast<int>((h >> 24) % 25) - 12;
      tga[at++] = static_cast<uint8_t>(48 + shade / 2);  // blue
      tga[at++] = static_cast<uint8_t>(118 + shade);     // green
      tga[at++] = static_cast<uint8_t>(78 + shade);      // red
    }
  }
  return tga;
}

void QuietFiles(const char*) {}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_floor_texture <output .tft>\n");
    return 2;
  }
  const std::filesystem::path output = std::filesystem::absolute(argv[1]);
  std::error_code ignored;
  std::filesystem::create_directories(output.parent_path(), ignored);
  const std::filesystem::path picture = output.string() + ".tga";
  const tools::Bytes tga = GrassTga();
  if (!tools::WriteReplacing(picture, tga.data(), tga.size())) {
    std::fprintf(stderr, "make_floor_texture: cannot write %s\n", picture.string().c_str());
    return 1;
  }
  BLSetFilePrint(QuietFiles);
  bool written = false;
  {
    FSDeviceLocal local;
    EFloorTextureImporter importer;
    written =
        importer.Begin(("local:" + picture.string()).c_str(), ("local:" + output.string()).c_str());
    while (written && importer.Step() <= 0.9999f) {
    }
    written = written && !importer.HasFailed();
  }
  BLFileSystem::DestroyInstance();
  std::filesystem::remove(picture, ignored);
  if (!written) {
    std::fprintf(stderr, "make_floor_texture: cannot write %s\n", output.string().c_str());
    return 1;
  }
  return 0;
}
