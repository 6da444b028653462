// Imports arbitrary bytes as the floor-texture importer's source picture,
// raw or compressed as the first byte's low bit says: once the bytes as they
// are, and once their first 18 as the TGA header with the next six repeated
// as its pixels (up to 1024 x 1024 texels raw, 512 x 512 compressed), so
// that the bands and tiles of any header the checks let through are cut and
// written. A refused picture
// writes nothing; an import either ends with the file in place or fails
// and leaves no temporary file.
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFileSystem.h"
#include "environment/terrain/EFloorTextureImporter.h"
#include "environment/terrain/TerrainVars.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void ImportOnce(const fuzz_files::LocalFuzzFile& source, const uint8_t* data, size_t size) {
  const std::string out = source.Path() + ".tft";
  source.Write(data, size);
  {
    EFloorTextureImporter importer;
    if (importer.Begin(source.Url(), ("local:" + out).c_str())) {
      for (int i = 0; i < 10000 && importer.Step() <= 0.9999f; ++i) {
      }
      if (importer.IsActive()) std::abort();
      if (importer.HasFailed() == (access(out.c_str(), F_OK) == 0)) std::abort();
    } else if (access(out.c_str(), F_OK) == 0) {
      std::abort();
    }
  }
  if (access((out + ".tmp").c_str(), F_OK) == 0) std::abort();
  unlink(out.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // What the code under test prints about an input goes nowhere: no console
  // lines, no log file in the run's folder.
  static fuzz_files::QuietConsole quietConsole;
  static const bool quiet = (BLLogFile::SetPathSource(nullptr), BLSetConsole(&quietConsole), true);
  (void)quiet;
  static const fuzz_files::LocalFuzzFile source("env_tga_import", "in.tga");
  tx_texcompr.SetRawBool(size > 0 && (data[0] & 1) != 0);
  ImportOnce(source, data, size);
  if (size <= 18) return 0;
  // A compressed picture is kept to one tile: the encoder is slow and has
  // tests of its own.
  const int most = tx_texcompr.m_boolValue ? 512 : 1024;
  const int width = std::min(data[12] | (data[13] << 8), most);
  const int height = std::min(data[14] | (data[15] << 8), most);
  std::vector<uint8_t> picture(data, data + 18);
  picture[12] = static_cast<uint8_t>(width), picture[13] = static_cast<uint8_t>(width >> 8);
  picture[14] = static_cast<uint8_t>(height), picture[15] = static_cast<uint8_t>(height >> 8);
  const size_t pixels = 18 + static_cast<size_t>(data[0]) + static_cast<size_t>(width) * height * 3;
  // Two texels of colour at most, repeated (fewer colours per block keep
  // the encoder quick).
  const size_t colours = std::min<size_t>(size - 18, 6);
  while (picture.size() < pixels) picture.insert(picture.end(), data + 18, data + 18 + colours);
  picture.resize(pixels);
  ImportOnce(source, picture.data(), picture.size());
  return 0;
}
