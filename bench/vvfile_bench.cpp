// Reading a 20 MB file through the game's engine stream manager
// (VVFileManager, as the engine reads models, textures and worlds) in 64 KiB
// reads, beside the same reads through BLFile directly in the same
// iteration. The reported time is the stream manager's; "ratio" is its time
// over BLFile's, "ref_ms" and "own_ms" the times per file.
#include "gfx/engine/VVFileManager.h"

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchProgramFolder.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr size_t kBytes = 20u << 20;
constexpr int kPiece = 64 << 10;

// A program folder with the file under its base folder, for the lifetime of
// the process.
struct Tree {
  Tree() {
    std::filesystem::create_directories(folder.Root() + "/base/basedata");
    std::vector<char> bytes(kBytes);
    uint32_t x = 12345;
    for (char& b : bytes) {
      x = x * 1103515245u + 12345u;
      b = static_cast<char>(x >> 24);
    }
    std::ofstream(folder.Root() + "/base/basedata/big.dat", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    manager = new VVFileManager(nullptr);
    manager->AddRef();
    manager->SetDataDirectory(0, "base:");
    manager->SetDataDirectory(1, "base:basedata\\");
  }
  ~Tree() { manager->Release(); }
  BenchProgramFolder folder{"tarvex_vvfile"};
  VVFileManager* manager = nullptr;
};

Tree& GetTree() {
  static Tree tree;
  return tree;
}

size_t ReadThroughManager(VVFileManager* manager, const char* name, char* buffer) {
  IVFileInStream* in = manager->Open(name);
  if (!in) return 0;
  size_t total = 0;
  while (!in->m_bEOF) {
    const int n = in->Read(buffer, kPiece);
    if (n <= 0) break;
    total += static_cast<size_t>(n);
  }
  in->Close();
  return total;
}

size_t ReadThroughBLFile(const char* url, char* buffer) {
  BLFile* file = BLFileSystem::GetInstance()->Open(url, BLFM_READ);
  if (!file) return 0;
  size_t total = 0;
  int n = 0;
  while ((n = file->Read(buffer, kPiece)) > 0) total += static_cast<size_t>(n);
  BLFileSystem::GetInstance()->Close(file);
  return total;
}

void SetCounters(benchmark::State& state, double refSeconds, double ownSeconds) {
  const double files = static_cast<double>(state.iterations());
  state.counters["ratio"] = refSeconds > 0 ? ownSeconds / refSeconds : 0;
  state.counters["ref_ms"] = files > 0 ? refSeconds * 1e3 / files : 0;
  state.counters["own_ms"] = files > 0 ? ownSeconds * 1e3 / files : 0;
}

// Reads the big file through the manager under ownName, then as the base
// library's file, once an iteration; the manager's read is the time taken.
void CompareReads(benchmark::State& state, const char* ownName) {
  Tree& tree = GetTree();
  std::vector<char> buffer(kPiece);
  double refSeconds = 0, ownSeconds = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    const size_t own = ReadThroughManager(tree.manager, ownName, buffer.data());
    const Clock::time_point t1 = Clock::now();
    const size_t ref = ReadThroughBLFile("base:basedata/big.dat", buffer.data());
    const Clock::time_point t2 = Clock::now();
    if (own != kBytes || ref != kBytes) state.SkipWithError("a read came back short");
    benchmark::DoNotOptimize(buffer.data());
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
  SetCounters(state, refSeconds, ownSeconds);
}

// The engine's way of naming the file: relative, found in the second data
// directory after a miss in the first, as textures are.
void BM_VVFileManagerRead(benchmark::State& state) {
  CompareReads(state, "big.dat");
}
BENCHMARK(BM_VVFileManagerRead)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same file named by its virtual path, without the directory search.
void BM_VVFileManagerReadVirtualPath(benchmark::State& state) {
  CompareReads(state, "base:basedata/big.dat");
}
BENCHMARK(BM_VVFileManagerReadVirtualPath)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
