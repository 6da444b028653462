// Opening every member of a 20,000-member zip archive once: through the file
// system manager (the archive mounted as a folder) beside the zip stream
// manager as the reference, in the same run. The "ratio" counter of the
// manager's run is its time over the stream manager's.
#include "ostbase71/filesys/VFileSystemManager.h"
#include "ostbase71/filesys/zip/VZipFileStreamManager.h"

#include <benchmark/benchmark.h>

#include <minizip/zip.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr int kNumMembers = 20000;

std::string MemberName(int i, char separator) {
  return std::string("d") + separator + "m" + std::to_string(i) + ".txt";
}

// The archive in a scratch folder, written once.
const std::string& ArchivePath() {
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() /
                     ("tarvex_zipbench_" + std::to_string(getpid()) + ".zip"))
                        .string();
    zipFile zf = zipOpen(p.c_str(), APPEND_STATUS_CREATE);
    for (int i = 0; i < kNumMembers && zf; ++i) {
      zip_fileinfo info;
      std::memset(&info, 0, sizeof(info));
      const std::string data = std::to_string(i);
      zipOpenNewFileInZip(zf, MemberName(i, '/').c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                          0, 0);
      zipWriteInFileInZip(zf, data.data(), static_cast<unsigned>(data.size()));
      zipCloseFileInZip(zf);
    }
    if (zf) zipClose(zf, nullptr);
    return p;
  }();
  return path;
}

struct RemoveArchive {
  ~RemoveArchive() { std::filesystem::remove(ArchivePath()); }
} g_removeArchive;

double g_streamSeconds = 0.0;

void BM_OpenEveryMemberThroughStreamManager(benchmark::State& state) {
  const std::string archive = "C:" + ArchivePath();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    VZipFileStreamManager zip;
    zip.SetDataDirectory(0, archive.c_str());
    int opened = 0;
    for (int i = 0; i < kNumMembers; ++i) {
      IVFileInStream* in = zip.Open(MemberName(i, '\\').c_str());
      if (!in) continue;
      ++opened;
      in->Close();
    }
    g_streamSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (opened != kNumMembers) state.SkipWithError("a member did not open");
  }
}

void BM_OpenEveryMemberThroughFileSystemManager(benchmark::State& state) {
  const std::string archive = "C:" + ArchivePath();
  double seconds = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    VFileSystemManager::Init("C:\\");
    int opened = 0;
    for (int i = 0; i < kNumMembers; ++i) {
      const std::string path = archive + "\\" + MemberName(i, '\\');
      VFile* f = VFileSystemManager::OpenFile(path.c_str(), VFILE_READ);
      if (!f) continue;
      ++opened;
      VFileSystemManager::CloseFile(f);
    }
    VFileSystemManager::DeInit();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (opened != kNumMembers) state.SkipWithError("a member did not open");
  }
  if (g_streamSeconds > 0.0) state.counters["ratio"] = seconds / g_streamSeconds;
}

}  // namespace

BENCHMARK(BM_OpenEveryMemberThroughStreamManager)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenEveryMemberThroughFileSystemManager)->Unit(benchmark::kMillisecond)->Iterations(1);
