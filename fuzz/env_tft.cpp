// Loads arbitrary bytes as a floor-texture file and has the engine ask for
// every sector's tile, with the cache's update after every 16: the bytes as
// they are, or, for a header of at most four tiles, with its tiles filled by
// the bytes after it repeated. The header may claim any format, tile counts and slots; the
// worker must read nothing outside the file and give every tile pixels.
#include "terrain/RecordingFloorHost.h"
#include "QuietConsole.h"
#include "baselib/core/BLLogFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void RequestEverySector(const floor_test::Bytes& file) {
  floor_test::RecordingFloorHost host;
  host.checkUploads = false;
  host.PutFile("mem:fuzz.tft", file);
  EFloorTexture cache(&host);
  cache.Init("mem:fuzz.tft");
  for (int sector = 1; sector <= EFloorTexture::kNumTiles; ++sector) {
    if (cache.GetTileTexture(sector) == nullptr) std::abort();
    if (cache.GetBuffer(sector - 1).data.load() == nullptr) std::abort();
    if (sector % EFloorTexture::kGridEdge == 0) {
      host.now += 100;
      cache.Update();
    }
  }
  cache.UnloadAll();
  cache.Shutdown();
  if (host.readsOutside.load() != 0 || host.uploads.size() < EFloorTexture::kNumTiles) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // What the code under test prints about an input goes nowhere: no console
  // lines, no log file in the run's folder.
  static fuzz_files::QuietConsole quietConsole;
  static const bool quiet = (BLLogFile::SetPathSource(nullptr), BLSetConsole(&quietConsole), true);
  (void)quiet;
  const floor_test::Bytes file(data, data + size);
  // A header of at most four tiles gets its tiles: the bytes after it
  // repeated, so that the slots are read; any other file is taken as it is.
  if (size <= static_cast<size_t>(EFloorTexture::kHeaderBytes)) {
    RequestEverySector(file);
    return 0;
  }
  const auto word = [&](size_t at) {
    return static_cast<int32_t>(data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) |
                                (static_cast<uint32_t>(data[at + 3]) << 24));
  };
  const int64_t tiles = static_cast<int64_t>(word(8)) * word(12);
  if (tiles < 1 || tiles > 4 || word(8) < 1) {
    RequestEverySector(file);
    return 0;
  }
  const size_t tileBytes = word(4) == EFloorTexture::kFormatCompressed
                               ? EFloorTexture::kCompressedTileBytes
                               : EFloorTexture::kRawTileBytes;
  floor_test::Bytes padded(data, data + size);
  const size_t wanted = EFloorTexture::kHeaderBytes + static_cast<size_t>(tiles) * tileBytes;
  while (padded.size() < wanted) {
    padded.insert(padded.end(), data + EFloorTexture::kHeaderBytes, data + size);
  }
  padded.resize(wanted);
  RequestEverySector(padded);
  return 0;
}
