// Mounts arbitrary bytes as a zip archive and reads everything it lists: the
// folder view (VFSZipDir over an in-memory file, with a parent that can open
// the archive again for more handles) and the zip stream manager (over the
// same bytes in a temporary file). Nothing may crash or read out of bounds;
// reads never return negative counts nor more bytes than the member's size.
#include "ostbase71/streams/IVFileStream.h"
#include "ostbase71/filesys/zip/VFSZipDir.h"
#include "ostbase71/filesys/zip/VZipFileStreamManager.h"
#include "ostbase71_test/MemoryFileSystem.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using test_support::MemoryFileSystem;

void Check(bool ok) {
  if (!ok) std::abort();
}

// Reads a member in a few ways; the results must be sane byte counts.
void Exercise(VFile* f) {
  char buf[1024];
  long total = 0;
  for (int i = 0; i < 64; ++i) {
    long n = f->Read(buf, sizeof(buf));
    Check(n >= 0 && n <= static_cast<long>(sizeof(buf)));
    if (n == 0) break;
    total += n;
  }
  // A member never delivers more than the size it reports.
  Check(total <= f->GetSize());
  f->SetPos(3, VFile::SP_END);
  f->SetPos(1, VFile::SP_BEGIN);
  Check(f->Read(buf, 16) >= 0);
  f->Eof();
  f->Rewind();
}

void MountAndRead(const std::string& bytes) {
  // Every open of "\fuzz.zip" gives a fresh file over the same bytes.
  MemoryFileSystem parent;
  parent.Add("\\fuzz.zip", bytes);
  VFSZipDir dir;
  if (!dir.Initialize("\\fuzz.zip", parent.OpenFile("\\fuzz.zip", 1, nullptr, nullptr), &parent)) {
    return;
  }
  std::vector<std::string> names;
  std::vector<std::string> patterns = {"\\*", "\\*.*"};
  for (size_t p = 0; p < patterns.size() && p < 8; ++p) {
    VFileFindData* found = dir.FindFirst(patterns[p].c_str(), nullptr, nullptr);
    if (!found) continue;
    int guard = 0;
    do {
      std::string folder = patterns[p].substr(0, patterns[p].rfind('\\'));
      std::string name = folder + "\\" + found->m_szName;
      if (names.size() < 32) names.push_back(name);
      if (std::strchr(found->m_szName, '.') == nullptr && patterns.size() < 8) {
        patterns.push_back(name + "\\*");
      }
    } while (found->Next() && ++guard < 64);
    delete found;
  }
  // Several members open at once take further handles from the parent.
  std::vector<VFile*> open;
  for (const std::string& name : names) {
    char* rest = nullptr;
    int error = 0;
    dir.ChDir(name.c_str(), &rest, &error);
    VFile* f = dir.OpenFile(name.c_str(), VFILE_READ, &rest, &error);
    if (!f) continue;
    Exercise(f);
    if (open.size() < 5) {
      open.push_back(f);
    } else {
      delete f;
    }
  }
  for (VFile* f : open) {
    f->Close();
    delete f;
  }
  // Unmount with one member still open.
  VFile* last =
      names.empty() ? nullptr : dir.OpenFile(names[0].c_str(), VFILE_READ, nullptr, nullptr);
  dir.DeInitialize();
  delete last;

  // The stream manager reads the same bytes from disk.
  static struct TempFile {
    TempFile() {
      char tmpl[] = "/tmp/tarvex_zipfuzz_XXXXXX";
      int fd = mkstemp(tmpl);
      if (fd >= 0) {
        close(fd);
        path = tmpl;
      }
    }
    ~TempFile() {
      if (!path.empty()) unlink(path.c_str());
    }
    std::string path;
  } temp;
  const std::string& path = temp.path;
  if (path.empty()) return;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return;
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  std::string enginePath = "C:" + path;
  VZipFileStreamManager zip;
  if (!zip.SetDataDirectory(0, enginePath.c_str())) return;
  for (const std::string& name : names) {
    IVFileInStream* in = zip.Open(name.c_str() + 1);
    if (!in) continue;
    char buf[512];
    int total = 0;
    for (int i = 0; i < 32; ++i) {
      int n = in->Read(buf, sizeof(buf));
      Check(n >= 0 && n <= static_cast<int>(sizeof(buf)));
      if (n == 0) break;
      total += n;
    }
    Check(total <= in->GetSize());
    in->SetPos(7, 2);
    in->SetPos(0, 0);
    Check(in->Read(buf, 8) >= 0);
    in->Close();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MountAndRead(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
