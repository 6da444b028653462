// Writing and reading a 20 MB file through BLFile, compressed (deflate level
// 9 with a sync flush per write) and plain, beside zlib's own deflate and
// inflate of the same bytes in memory. The file is written in 64 KiB pieces,
// as the game's savers write. Compare BM_BLFileWriteCompressed with
// BM_ZlibDeflate9 and BM_BLFileReadCompressed with BM_ZlibInflate; the plain
// rows show what the file layer itself costs.
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchProgramFolder.h"

namespace {

constexpr size_t kBytes = 20u << 20;
constexpr int kPiece = 64 << 10;

// Compressible, but not trivially: runs of text mixed with noise.
const std::vector<uint8_t>& Content() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(kBytes);
    uint32_t x = 12345;
    for (size_t i = 0; i < b.size(); ++i) {
      x = x * 1103515245u + 12345u;
      b[i] = static_cast<uint8_t>((i % 97 < 60) ? 'a' + (i % 7) : (x >> 24));
    }
    return b;
  }();
  return bytes;
}

// The program folder lives as long as the process.
using Tree = BenchProgramFolder;

Tree& GetTree() {
  static Tree tree("tarvex_blfile");
  return tree;
}

void WriteFile(const char* url, int flags) {
  BLFile* file = BLFileSystem::GetInstance()->Open(url, BLFM_WRITE, true, flags);
  if (!file) return;
  const std::vector<uint8_t>& bytes = Content();
  for (size_t at = 0; at < bytes.size(); at += kPiece) file->Write(bytes.data() + at, kPiece);
  BLFileSystem::GetInstance()->Close(file);
}

void ReadFile(benchmark::State& state, const char* url) {
  std::vector<uint8_t> buffer(kPiece);
  for (auto _ : state) {
    BLFile* file = BLFileSystem::GetInstance()->Open(url, BLFM_READ);
    if (!file) {
      state.SkipWithError("the file does not open");
      return;
    }
    size_t total = 0;
    int n = 0;
    while ((n = file->Read(buffer.data(), kPiece)) > 0) total += static_cast<size_t>(n);
    BLFileSystem::GetInstance()->Close(file);
    if (total != kBytes) state.SkipWithError("the file read back short");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

void BM_BLFileWriteCompressed(benchmark::State& state) {
  GetTree();
  for (auto _ : state) WriteFile("base:z.dat", BLFSF_COMPRESSED);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

void BM_BLFileWritePlain(benchmark::State& state) {
  GetTree();
  for (auto _ : state) WriteFile("base:p.dat", 0);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

void BM_BLFileReadCompressed(benchmark::State& state) {
  GetTree();
  WriteFile("base:z.dat", BLFSF_COMPRESSED);
  ReadFile(state, "base:z.dat");
}

void BM_BLFileReadPlain(benchmark::State& state) {
  GetTree();
  WriteFile("base:p.dat", 0);
  ReadFile(state, "base:p.dat");
}

// The reference: one deflate stream at level 9 over the same bytes, with a
// sync flush after each 64 KiB piece as the file does, into memory.
std::vector<uint8_t> Deflate9() {
  const std::vector<uint8_t>& bytes = Content();
  std::vector<uint8_t> out(compressBound(bytes.size()) + (bytes.size() / kPiece + 1) * 16);
  z_stream z{};
  deflateInit(&z, 9);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  for (size_t at = 0; at < bytes.size(); at += kPiece) {
    z.next_in = const_cast<Bytef*>(bytes.data() + at);
    z.avail_in = kPiece;
    deflate(&z, Z_SYNC_FLUSH);
  }
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

void BM_ZlibDeflate9(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Deflate9().data());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

void BM_ZlibInflate(benchmark::State& state) {
  const std::vector<uint8_t> packed = Deflate9();
  std::vector<uint8_t> out(kBytes);
  for (auto _ : state) {
    z_stream z{};
    inflateInit(&z);
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    inflate(&z, Z_SYNC_FLUSH);
    if (z.total_out != kBytes) state.SkipWithError("inflate came back short");
    inflateEnd(&z);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

}  // namespace

BENCHMARK(BM_BLFileWriteCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflate9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BLFileReadCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BLFileWritePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BLFileReadPlain)->Unit(benchmark::kMillisecond);
