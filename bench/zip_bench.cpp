// Opening every member of a 20,000-member zip archive once: through the file
// system manager (the archive mounted as a folder) beside the zip stream
// manager as the reference, in the same run. The "ratio" counter of the
// manager's run is its time over the stream manager's.
//
// Reading one 20 MB member of a mounted archive whole, stored and deflated,
// each beside what the libraries beneath do with the same bytes in the same
// run: pread and crc32 for the stored member, a plain zlib inflate loop for
// the deflated one. The "ratio" counter of a member's run is its time per
// read over its reference's.
#include "ostbase71/filesys/VFileSystemManager.h"
#include "ostbase71/filesys/zip/VFSZipDir.h"
#include "ostbase71/filesys/zip/VZipFileStreamManager.h"

#include <benchmark/benchmark.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Both open-all runs compare their count of opened members with this number, so a partial pass is
// reported as an error and not as a fast time.
constexpr int kNumMembers = 20000;

// The separator is a parameter because the archive is written with '/' while both managers are
// asked with '\\': member 7 is d/m7.txt in the zip and d\m7.txt in a lookup.
std::string MemberName(int i, char separator) {
  return std::string("d") + separator + "m" + std::to_string(i) + ".txt";
}

// The archive in a scratch folder, written once.
const std::string& ArchivePath() {
  // The lambda runs on the first call only, and later calls return the same path. The process id
  // in the name keeps two benchmark processes from writing the same file.
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() /
                     ("tarvex_zipbench_" + std::to_string(getpid()) + ".zip"))
                        .string();
    zipFile zf = zipOpen(p.c_str(), APPEND_STATUS_CREATE);
    for (int i = 0; i < kNumMembers && zf; ++i) {
      zip_fileinfo info;
      std::memset(&info, 0, sizeof(info));
      const std::string data = std::to_string(i);
      // Method 0 stores the bytes uncompressed. Each member holds only its own number as text, so
      // opening dominates and the data adds next to nothing.
      zipOpenNewFileInZip(zf, MemberName(i, '/').c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0,
                          0);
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

// Handed from the stream manager's run to the file system manager's run. It stays 0 when the
// reference has not run, for example when a filter leaves it out, and then no ratio is reported.
double g_streamSeconds = 0.0;

void BM_OpenEveryMemberThroughStreamManager(benchmark::State& state) {
  // The prefix gives the host path a drive letter, so /tmp/a.zip becomes C:/tmp/a.zip. Calling
  // ArchivePath here, ahead of the loop, keeps the writing of the archive out of the measured
  // time.
  const std::string archive = "C:" + ArchivePath();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // Constructed after the clock starts, so setting up the manager on the archive counts along
    // with the 20,000 opens.
    VZipFileStreamManager zip;
    zip.SetDataDirectory(0, archive.c_str());
    int opened = 0;
    for (int i = 0; i < kNumMembers; ++i) {
      IVFileInStream* in = zip.Open(MemberName(i, '\\').c_str());
      if (!in) continue;
      ++opened;
      in->Close();
    }
    // Assigned, not summed: the value is the time of one pass, which fits the single iteration
    // this benchmark is registered with.
    g_streamSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (opened != kNumMembers) state.SkipWithError("a member did not open");
  }
}

void BM_OpenEveryMemberThroughFileSystemManager(benchmark::State& state) {
  const std::string archive = "C:" + ArchivePath();
  double seconds = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // Init and DeInit both lie between the clock readings, so starting up and shutting down the
    // file system manager are part of the ratio.
    VFileSystemManager::Init("C:\\");
    int opened = 0;
    for (int i = 0; i < kNumMembers; ++i) {
      // The archive's own path serves as a folder name here, as in C:/tmp/a.zip\d\m7.txt.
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

// 20,971,520 bytes, which fits the int, unsigned and uInt values it is converted to below.
constexpr int kBigMemberSize = 20 * 1024 * 1024;
// The references read the archive file in blocks of this size.
constexpr size_t kReferenceBlock = 256 * 1024;

// Text-like bytes that deflate to about a third: words of a small vocabulary
// in a pseudo-random order.
std::string TextLike(size_t size) {
  static const char* const kWords[] = {
      "terrain ", "unit ",  "texture ", "sound ", "mesh ", "shader ", "convoy ", "bridge ",
      "river ",   "depot ", "0.25 ",    "1024 ",  "\n",    "= ",      "{ ",      "} "};
  std::string out;
  // The loop stops at the first word that reaches size, and the longest word has 8 characters, so
  // out grows to at most size + 7 and never reallocates. The resize below cuts off that overshoot.
  out.reserve(size + 16);
  // A fixed seed gives the same text, and so the same compression work, in every run.
  unsigned x = 12345u;
  while (out.size() < size) {
    x = x * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so the index comes from bit 16
    // upwards. From seed 12345 the first x is 3554416254; shifted right by 16 that is 54236, and
    // modulo the 16 words it is 12, the newline.
    out += kWords[(x >> 16) % (sizeof(kWords) / sizeof(kWords[0]))];
  }
  out.resize(size);
  return out;
}

std::string Noise(size_t size) {
  std::string out(size, '\0');
  unsigned x = 777u;
  for (char& c : out) {
    x = x * 1103515245u + 12345u;
    // The top byte varies best and can take any of the 256 values, which leaves none of the
    // repeated words that TextLike offers a compressor.
    c = static_cast<char>(x >> 24);
  }
  return out;
}

// One big member of the big-member archive: its bytes, and where its data
// lies in the archive file.
struct BigMember {
  const char* name;
  bool deflate;
  // The expected contents, against which each run compares what it read. Empty until
  // BigArchivePath has run.
  std::string data;
  // Offset of the first data byte, past the member's local header. The reference runs read the
  // archive file directly from here.
  long dataPos = 0;
  // Bounds the reads of the inflate reference, so that it stops at the end of this member's data.
  long compressedSize = 0;
};

BigMember g_stored{"big/stored.bin", false, {}};
BigMember g_deflated{"big/deflated.bin", true, {}};

// The archive with the two big members in a scratch folder, written once.
const std::string& BigArchivePath() {
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() /
                     ("tarvex_zipbench_big_" + std::to_string(getpid()) + ".zip"))
                        .string();
    // Both buffers are filled before the archive is written, since the loop below writes from
    // them.
    g_stored.data = Noise(kBigMemberSize);
    g_deflated.data = TextLike(kBigMemberSize);
    zipFile zf = zipOpen(p.c_str(), APPEND_STATUS_CREATE);
    for (BigMember* m : {&g_stored, &g_deflated}) {
      if (!zf) break;
      zip_fileinfo info;
      std::memset(&info, 0, sizeof(info));
      zipOpenNewFileInZip(zf, m->name, &info, nullptr, 0, nullptr, 0, nullptr,
                          m->deflate ? Z_DEFLATED : 0, Z_DEFAULT_COMPRESSION);
      zipWriteInFileInZip(zf, m->data.data(), static_cast<unsigned>(m->data.size()));
      zipCloseFileInZip(zf);
    }
    if (zf) zipClose(zf, nullptr);
    // The finished archive is opened again for reading to learn where each member's data landed.
    unzFile uf = unzOpen(p.c_str());
    for (BigMember* m : {&g_stored, &g_deflated}) {
      unz_file_info info;
      // The member must be opened, not just located, before its stream position can be asked for.
      // With nothing read yet, that position is the start of its data. The 1 makes the name match
      // case-sensitive. A member that fails here keeps position and size 0.
      if (!uf || unzLocateFile(uf, m->name, 1) != UNZ_OK ||
          unzGetCurrentFileInfo(uf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
          unzOpenCurrentFile(uf) != UNZ_OK) {
        continue;
      }
      m->dataPos = static_cast<long>(unzGetCurrentFileZStreamPos64(uf));
      m->compressedSize = static_cast<long>(info.compressed_size);
      unzCloseCurrentFile(uf);
    }
    if (uf) unzClose(uf);
    return p;
  }();
  return path;
}

struct RemoveBigArchive {
  ~RemoveBigArchive() {
    if (!g_stored.data.empty()) std::filesystem::remove(BigArchivePath());
  }
} g_removeBigArchive;

// Mean seconds per read, left by the two reference runs for the mounted runs. Zero means that the
// reference has not run. The library may call a benchmark several times with growing iteration
// counts, and the last call's value stands.
double g_storedReferenceSeconds = 0.0;
double g_deflatedReferenceSeconds = 0.0;

void BM_StoredMemberReferencePreadCrc32(benchmark::State& state) {
  const std::string& archive = BigArchivePath();
  int fd = open(archive.c_str(), O_RDONLY);
  if (fd < 0) {
    state.SkipWithError("no archive");
    return;
  }
  std::vector<unsigned char> out(kBigMemberSize);
  double seconds = 0.0;
  uLong crc = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // With a null buffer, crc32 returns the initial value to start a checksum from.
    crc = crc32(0, nullptr, 0);
    for (size_t done = 0; done < out.size();) {
      size_t want = std::min(kReferenceBlock, out.size() - done);
      // pread may return fewer bytes than asked, so done advances by n and not by want. With full
      // reads the member takes 80 calls of 256 KiB.
      ssize_t n = pread(fd, out.data() + done, want, g_stored.dataPos + static_cast<off_t>(done));
      if (n <= 0) break;
      crc = crc32(crc, out.data() + done, static_cast<uInt>(n));
      done += static_cast<size_t>(n);
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  close(fd);
  // Nothing else uses the checksum, so this keeps the compiler from dropping the work that is
  // being timed.
  benchmark::DoNotOptimize(crc);
  if (std::memcmp(out.data(), g_stored.data.data(), out.size()) != 0) {
    state.SkipWithError("wrong bytes");
  }
  state.SetBytesProcessed(state.iterations() * kBigMemberSize);
  g_storedReferenceSeconds = seconds / static_cast<double>(state.iterations());
}

void BM_DeflatedMemberReferenceInflate(benchmark::State& state) {
  const std::string& archive = BigArchivePath();
  int fd = open(archive.c_str(), O_RDONLY);
  if (fd < 0) {
    state.SkipWithError("no archive");
    return;
  }
  std::vector<unsigned char> in(kReferenceBlock);
  std::vector<unsigned char> out(kBigMemberSize);
  double seconds = 0.0;
  bool whole = true;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    z_stream z{};
    // Negative window bits select raw deflate data without a zlib header or trailer, which is the
    // form a zip member holds.
    inflateInit2(&z, -MAX_WBITS);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    long readPos = 0;
    int err = Z_OK;
    // The output buffer takes the whole member, so the loop ends at the end of the stream, when
    // err becomes Z_STREAM_END, or when the buffer is full.
    while (err == Z_OK && z.avail_out > 0) {
      if (z.avail_in == 0) {
        // Asks for no more than what is left of the compressed data. Once that is used up, want is
        // 0, pread returns 0 and the loop ends.
        size_t want = std::min(in.size(), static_cast<size_t>(g_deflated.compressedSize - readPos));
        ssize_t n = pread(fd, in.data(), want, g_deflated.dataPos + readPos);
        if (n <= 0) break;
        readPos += n;
        z.next_in = in.data();
        z.avail_in = static_cast<uInt>(n);
      }
      err = inflate(&z, Z_NO_FLUSH);
    }
    // One short iteration makes the whole run fail, as whole never turns true again.
    whole = whole && z.total_out == out.size();
    inflateEnd(&z);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  close(fd);
  if (!whole || std::memcmp(out.data(), g_deflated.data.data(), out.size()) != 0) {
    state.SkipWithError("wrong bytes");
  }
  state.SetBytesProcessed(state.iterations() * kBigMemberSize);
  g_deflatedReferenceSeconds = seconds / static_cast<double>(state.iterations());
}

// Reads the member whole through the mounted archive, as a loader does
// (GetSize, one Read), the archive mounted once for all iterations.
void ReadBigMemberMounted(benchmark::State& state, const BigMember& member,
                          double referenceSeconds) {
  const std::string archive = "C:" + BigArchivePath();
  std::string path = archive + "\\" + member.name;
  // Only the part after the archive's path is changed: C:/tmp/a.zip\big/stored.bin becomes
  // C:/tmp/a.zip\big\stored.bin, and the host path keeps its slashes.
  std::replace(path.begin() + static_cast<long>(archive.size()), path.end(), '/', '\\');
  VFileSystemManager::Init("C:\\");
  std::vector<char> out(kBigMemberSize);
  double seconds = 0.0;
  bool whole = true;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    VFile* f = VFileSystemManager::OpenFile(path.c_str(), VFILE_READ);
    if (!f) {
      whole = false;
      break;
    }
    long size = f->GetSize();
    // The order matters: Read runs only if the reported size equals that of the buffer. The cast
    // is unchecked and relies on the path lying inside a zip archive, where the opened file is a
    // VFileZip.
    whole = whole && size == kBigMemberSize && f->Read(out.data(), kBigMemberSize) == size &&
            !static_cast<VFileZip*>(f)->HasReadError();
    VFileSystemManager::CloseFile(f);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  VFileSystemManager::DeInit();
  // Compared once, after the timing, so checking 20 MB does not add to the measured reads. The
  // buffer holds the last iteration's bytes.
  if (!whole || std::memcmp(out.data(), member.data.data(), out.size()) != 0) {
    state.SkipWithError("the member did not read whole and right");
    return;
  }
  state.SetBytesProcessed(state.iterations() * kBigMemberSize);
  if (referenceSeconds > 0.0) {
    // Both sides are seconds per read, so the ratio holds even when the two runs did different
    // numbers of iterations.
    state.counters["ratio"] = seconds / static_cast<double>(state.iterations()) / referenceSeconds;
  }
}

void BM_StoredMemberThroughMountedArchive(benchmark::State& state) {
  // The reference time is passed by value as it stands at this call, so the reference run must
  // have finished before.
  ReadBigMemberMounted(state, g_stored, g_storedReferenceSeconds);
}

void BM_DeflatedMemberThroughMountedArchive(benchmark::State& state) {
  ReadBigMemberMounted(state, g_deflated, g_deflatedReferenceSeconds);
}

}  // namespace

// Benchmarks run in the order they are registered, so each reference stands ahead of the run that
// divides by its time. Swapping a pair would lose the ratio.
BENCHMARK(BM_OpenEveryMemberThroughStreamManager)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenEveryMemberThroughFileSystemManager)->Unit(benchmark::kMillisecond)->Iterations(1);
// The big-member runs repeat for at least a second each, which evens out the noise of single
// reads.
BENCHMARK(BM_StoredMemberReferencePreadCrc32)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StoredMemberThroughMountedArchive)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DeflatedMemberReferenceInflate)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DeflatedMemberThroughMountedArchive)->Unit(benchmark::kMillisecond)->MinTime(1.0);
