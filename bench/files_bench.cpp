// File opens through VFileSystemManager on the host drive, each beside a
// reference doing the same work in the same iteration:
// - open, read 256 bytes and close 10000 files, beside POSIX
//   open/read/close of the same files;
// - the same with the names in the wrong case in a folder changed less than
//   2 s ago, beside the exact names through the manager.
// The reported time is the manager's; "ratio" is its time over the
// reference's, "ref_us" and "own_us" the times per file.
#include "ostbase71/filesys/VFileSystemManager.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "BenchClock.h"

namespace {

constexpr int kFiles = 10000;
constexpr int kFileBytes = 256;
constexpr int kFilesPerBatch = 500;

using bench_clock::Clock;
using bench_clock::Seconds;
using M = VFileSystemManager;

void SetCounters(benchmark::State& state, double refSeconds, double ownSeconds) {
  state.counters["ratio"] = refSeconds > 0 ? ownSeconds / refSeconds : 0;
  const double files =
      static_cast<double>(kFilesPerBatch) * static_cast<double>(state.iterations());
  state.counters["ref_us"] = files > 0 ? refSeconds * 1e6 / files : 0;
  state.counters["own_us"] = files > 0 ? ownSeconds * 1e6 / files : 0;
}

// A folder of kFiles files of kFileBytes bytes ("f00000.dat", ...), with the
// manager started in it on the host drive. Removed at the end.
class Folder {
 public:
  Folder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/files_bench_XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    host_ = tmpl;
    std::string bytes(kFileBytes, 'x');
    for (int i = 0; i < kFiles; ++i) {
      int fd = open(HostFile(i).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || write(fd, bytes.data(), bytes.size()) != kFileBytes) std::abort();
      close(fd);
    }
    std::string root = "C:" + host_;
    for (char& c : root) {
      if (c == '/') c = '\\';
    }
    if (M::Init(root.c_str()) != 1) std::abort();
  }
  ~Folder() {
    M::DeInit();
    std::error_code ec;
    std::filesystem::remove_all(host_, ec);
  }
  static std::string Name(int i) {
    char name[16];
    snprintf(name, sizeof(name), "f%05d.dat", i);
    return name;
  }
  static std::string UpperName(int i) {
    char name[16];
    snprintf(name, sizeof(name), "F%05d.DAT", i);
    return name;
  }
  std::string HostFile(int i) const { return host_ + "/" + Name(i); }
  // Changes the folder behind the manager's back.
  void Touch() const {
    std::string marker = host_ + "/marker";
    int fd = open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
    unlink(marker.c_str());
  }

 private:
  std::string host_;
};

// Opens name in the manager's current folder, reads kFileBytes and closes;
// the number of bytes read.
long ReadThroughManager(const std::string& name, char* buffer) {
  VFile* file = M::OpenFile(name.c_str(), VFILE_READ);
  if (!file) return 0;
  long n = file->Read(buffer, kFileBytes);
  M::CloseFile(file);
  return n;
}

long ReadPosix(const std::string& hostPath, char* buffer) {
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  long n = static_cast<long>(read(fd, buffer, kFileBytes));
  close(fd);
  return n;
}

void BM_ManagerOpenReadClose(benchmark::State& state) {
  Folder folder;
  std::vector<std::string> names, hostPaths;
  for (int i = 0; i < kFiles; ++i) {
    names.push_back(Folder::Name(i));
    hostPaths.push_back(folder.HostFile(i));
  }
  char buffer[kFileBytes];
  int at = 0;
  double refSeconds = 0, ownSeconds = 0;
  for (auto _ : state) {
    long bytes = 0;
    Clock::time_point t0 = Clock::now();
    for (int i = 0; i < kFilesPerBatch; ++i)
      bytes += ReadThroughManager(names[(at + i) % kFiles], buffer);
    Clock::time_point t1 = Clock::now();
    for (int i = 0; i < kFilesPerBatch; ++i)
      bytes -= ReadPosix(hostPaths[(at + i) % kFiles], buffer);
    Clock::time_point t2 = Clock::now();
    if (bytes != 0) state.SkipWithError("the manager read other bytes than POSIX");
    at = (at + kFilesPerBatch) % kFiles;
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  SetCounters(state, refSeconds, ownSeconds);
}
BENCHMARK(BM_ManagerOpenReadClose)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ManagerWrongCaseInFreshFolder(benchmark::State& state) {
  Folder folder;
  std::vector<std::string> exact, wrongCase;
  for (int i = 0; i < kFiles; ++i) {
    exact.push_back(Folder::Name(i));
    wrongCase.push_back(Folder::UpperName(i));
  }
  char buffer[kFileBytes];
  int at = 0;
  double refSeconds = 0, ownSeconds = 0;
  Clock::time_point touched = Clock::now();
  for (auto _ : state) {
    // The folder stays changed less than 2 s ago for the whole run.
    if (Clock::now() - touched > std::chrono::seconds(1)) {
      folder.Touch();
      touched = Clock::now();
    }
    long bytes = 0;
    Clock::time_point t0 = Clock::now();
    for (int i = 0; i < kFilesPerBatch; ++i)
      bytes += ReadThroughManager(wrongCase[(at + i) % kFiles], buffer);
    Clock::time_point t1 = Clock::now();
    for (int i = 0; i < kFilesPerBatch; ++i)
      bytes -= ReadThroughManager(exact[(at + i) % kFiles], buffer);
    Clock::time_point t2 = Clock::now();
    if (bytes != 0) state.SkipWithError("wrong-case names read other bytes");
    at = (at + kFilesPerBatch) % kFiles;
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  SetCounters(state, refSeconds, ownSeconds);
}
BENCHMARK(BM_ManagerWrongCaseInFreshFolder)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
