// What the audio benchmarks share: a 10-second mono Ogg Vorbis file (in
// memory and in a scratch folder reached through "local:"), and the
// reference, libvorbisfile alone: a bare ov_read loop over the same bytes
// with a plain memory reader, 4096 bytes per call.
#pragma once

#include "audio_test/AudioFixtures.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"

#include <benchmark/benchmark.h>

#include <vorbis/vorbisfile.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace audio_bench {

constexpr int kFrames = 10 * 22050;

inline const std::vector<uint8_t>& OggBytes() {
  static const std::vector<uint8_t> bytes = audio_test::MakeOgg(1, 22050, kFrames, 440.0);
  return bytes;
}

inline void Quiet(const char*) {}

// The file in a scratch folder, reached through "local:".
inline const std::string& OggUrl() {
  static const std::string url = [] {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tarvex_audiobench_" + std::to_string(getpid()) + ".ogg"))
                                 .string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(OggBytes().data()),
               static_cast<std::streamsize>(OggBytes().size()));
    BLSetFilePrint(Quiet);
    new FSDeviceLocal();
    return "local:" + path;
  }();
  return url;
}

struct RemoveFile {
  ~RemoveFile() {
    if (!OggUrl().empty()) std::filesystem::remove(OggUrl().substr(6));
  }
};
inline RemoveFile g_removeFile;

struct Memory {
  const uint8_t* data;
  size_t size;
  size_t position;
};

inline size_t MemoryRead(void* out, size_t size, size_t count, void* source) {
  auto* m = static_cast<Memory*>(source);
  const size_t n = std::min(size * count, m->size - m->position);
  std::memcpy(out, m->data + m->position, n);
  m->position += n;
  return n;
}

inline int MemorySeek(void* source, ogg_int64_t offset, int origin) {
  auto* m = static_cast<Memory*>(source);
  const int64_t base = origin == SEEK_SET   ? 0
                       : origin == SEEK_CUR ? static_cast<int64_t>(m->position)
                                            : static_cast<int64_t>(m->size);
  const int64_t target = base + offset;
  if (target < 0 || target > static_cast<int64_t>(m->size)) return -1;
  m->position = static_cast<size_t>(target);
  return 0;
}

inline long MemoryTell(void* source) {
  return static_cast<long>(static_cast<Memory*>(source)->position);
}

// Runs the reference over every iteration of state; its mean seconds per
// file, 0 when it failed.
inline double RunReference(benchmark::State& state) {
  std::vector<char> pcm(4096);
  double total = 0.0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Memory memory{OggBytes().data(), OggBytes().size(), 0};
    OggVorbis_File file;
    const ov_callbacks callbacks = {MemoryRead, MemorySeek, nullptr, MemoryTell};
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) {
      state.SkipWithError("the reference cannot open the file");
      return 0.0;
    }
    long bytes = 0;
    int link = 0;
    for (long n; (n = ov_read(&file, pcm.data(), 4096, 0, 2, 1, &link)) > 0;) bytes += n;
    ov_clear(&file);
    benchmark::DoNotOptimize(bytes);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    ++runs;
  }
  return runs > 0 ? total / static_cast<double>(runs) : 0.0;
}

}  // namespace audio_bench
