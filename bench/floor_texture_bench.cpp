// The floor-texture cache and importer beside plain references on the same
// bytes. The file is a compressed 4 x 4-tile ".tft" in a temporary program
// folder, read through the program's host (the base library's file system);
// the uploads go nowhere. Compare:
//   BM_TileTextureCold (a tile read by the worker and handed over) and
//   BM_WorkerThroughput (16 tiles queued at once) with BM_PreadTiles, a
//   plain pread of the same tiles;
//   BM_TileTextureWarm, the engine asking again for a tile it drew;
//   BM_CompressTile (one 512 x 512 tile through CompressBlock) with
//   BM_CopyTile, a memcpy of the tile's RGB bytes.
#include "environment/terrain/EFloorTexture.h"
#include "environment/terrain/EFloorTextureHost.h"
#include "environment/terrain/EFloorTextureImporter.h"
#include "terrain/RecordingFloorHost.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchProgramFolder.h"

namespace {

constexpr int kBenchTiles = 16;

// The recording host with the program's files.
class FileFloorHost : public floor_test::RecordingFloorHost {
 public:
  FileFloorHost() { checkUploads = false; }
  EFloorTextureFile* OpenFile(const char* path) override {
    return EFloorTextureHost::GetEngine()->OpenFile(path);
  }
};

struct FloorBench {
  FloorBench() : folder("tarvex_floor_texture") {
    const floor_test::Bytes file = floor_test::MakeFloorFile(true, 4, 4);
    path = folder.Root() + "/base/floor.tft";
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out != nullptr) {
      std::fwrite(file.data(), 1, file.size(), out);
      std::fclose(out);
    }
    url = "local:" + path;
  }
  BenchProgramFolder folder;
  std::string path;
  std::string url;
};

FloorBench& Bench() {
  static FloorBench bench;
  return bench;
}

void BM_TileTextureCold(benchmark::State& state) {
  FileFloorHost host;
  EFloorTexture cache(&host);
  cache.Init(Bench().url.c_str());
  if (!cache.HasFile()) state.SkipWithError("the floor file does not open");
  int sector = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.GetTileTexture(sector));
    state.PauseTiming();
    // The neighbours' requests are served and everything dropped again.
    cache.UnloadAll();
    host.uploads.clear();
    sector = sector % EFloorTexture::kNumTiles + 1;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          EFloorTexture::kCompressedTileBytes);
}

void BM_TileTextureWarm(benchmark::State& state) {
  FileFloorHost host;
  EFloorTexture cache(&host);
  cache.Init(Bench().url.c_str());
  cache.GetTileTexture(1);
  for (auto _ : state) benchmark::DoNotOptimize(cache.GetTileTexture(1));
}

void BM_WorkerThroughput(benchmark::State& state) {
  FileFloorHost host;
  EFloorTexture cache(&host);
  cache.Init(Bench().url.c_str());
  for (auto _ : state) {
    for (int t = 0; t < kBenchTiles; ++t) cache.SetTileState(t, FTS_CACHED, true);
    // Each upload waits for its tile.
    for (int t = 0; t < kBenchTiles; ++t) cache.UploadTile(t);
    state.PauseTiming();
    cache.UnloadAll();
    host.uploads.clear();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBenchTiles *
                          EFloorTexture::kCompressedTileBytes);
}

void BM_PreadTiles(benchmark::State& state) {
  const int fd = ::open(Bench().path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) state.SkipWithError("the floor file does not open");
  std::vector<uint8_t> tile(EFloorTexture::kCompressedTileBytes);
  const int count = static_cast<int>(state.range(0));
  int slot = 0;
  for (auto _ : state) {
    for (int t = 0; t < count; ++t) {
      const off_t at = EFloorTexture::kHeaderBytes +
                       static_cast<off_t>(slot) * EFloorTexture::kCompressedTileBytes;
      if (::pread(fd, tile.data(), tile.size(), at) != static_cast<ssize_t>(tile.size())) {
        state.SkipWithError("short read");
      }
      slot = (slot + 1) % kBenchTiles;
    }
    benchmark::DoNotOptimize(tile.data());
  }
  if (fd >= 0) ::close(fd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * count *
                          EFloorTexture::kCompressedTileBytes);
}

// A 512 x 512 tile of smooth colour with fine noise, as a photographed
// ground would be: blocks of many colours, the encoder's slow case.
const std::vector<uint32_t>& BenchTile() {
  static const std::vector<uint32_t> tile = [] {
    std::vector<uint32_t> t(static_cast<size_t>(EFloorTexture::kTileEdge) *
                            EFloorTexture::kTileEdge);
    uint32_t seed = 7;
    for (size_t i = 0; i < t.size(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      const uint32_t x = static_cast<uint32_t>(i % 512), y = static_cast<uint32_t>(i / 512);
      const uint32_t noise = seed >> 28;
      t[i] = 0xFF000000u | ((x / 4 + noise) << 16) | ((y / 4 + noise) << 8) | (80 + noise);
    }
    return t;
  }();
  return tile;
}

void BM_CompressTile(benchmark::State& state) {
  const std::vector<uint32_t>& tile = BenchTile();
  std::vector<uint8_t> out(EFloorTexture::kCompressedTileBytes);
  for (auto _ : state) {
    uint8_t* block = out.data();
    for (int by = 0; by < 128; ++by) {
      for (int bx = 0; bx < 128; ++bx) {
        uint32_t texels[16];
        static constexpr int kRows[4] = {1, 0, 3, 2};
        for (int k = 0; k < 16; ++k) {
          texels[k] = tile[static_cast<size_t>(by * 4 + kRows[k / 4]) * 512 + bx * 4 + 3 - k % 4];
        }
        EFloorTextureImporter::CompressBlock(texels, block);
        block += 8;
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_CopyTile(benchmark::State& state) {
  std::vector<uint8_t> from(EFloorTexture::kRawTileBytes, 90);
  std::vector<uint8_t> to(EFloorTexture::kRawTileBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

// The worker's time is not the main thread's: the cache rows and their
// reference are timed by the clock on the wall.
BENCHMARK(BM_TileTextureCold)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileTextureWarm);
BENCHMARK(BM_WorkerThroughput)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreadTiles)->Arg(1)->Arg(kBenchTiles)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompressTile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyTile)->Unit(benchmark::kMicrosecond);
