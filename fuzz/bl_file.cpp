// Opens arbitrary bytes as a stored file of the game's file system (storage
// header, compression, scrambling) and reads it every way a caller does:
// whole, in lines, after a rewind and loaded into memory. Nothing may read
// past its buffers or allocate from a damaged size.
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Quiet(const char*) {}

struct Tree {
  Tree() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvex_blfile_fuzz_XXXXXX";
    folder = mkdtemp(pattern.data());
    path = folder + "/in.dat";
    BLSetFilePrint(Quiet);
    local = new FSDeviceLocal();
  }
  std::string folder;
  std::string path;
  FSDeviceLocal* local;
};

}  // namespace

// The log file has no path: lines the library logs about an input would
// otherwise pile up in the folder the fuzzer runs in.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tree tree;
  FILE* out = std::fopen(tree.path.c_str(), "wb");
  if (!out) return 0;
  if (size) std::fwrite(data, 1, size, out);
  std::fclose(out);

  BLFileSystem* fs = BLFileSystem::GetInstance();
  const std::string url = "local:" + tree.path;
  BLFile* file = fs->Open(url.c_str(), BLFM_READ);
  if (!file) return 0;
  std::vector<uint8_t> buffer(4096);
  int total = 0;
  for (int n;
       (n = file->Read(buffer.data(), static_cast<int>(buffer.size()))) > 0 && total < (1 << 20);)
    total += n;
  file->Seek(0, 0);
  char line[64];
  file->ReadLine(line, sizeof(line));
  file->Seek(7, 2);
  file->LoadIntoMemory();
  file->Read(buffer.data(), 100);
  fs->Close(file);
  return 0;
}
