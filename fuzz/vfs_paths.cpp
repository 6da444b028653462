// Fuzzes path preparation and resolution of the virtual file system with the
// paths that data, saves and scripts hand it: relative parts, "..", both
// separators, wildcards and names that pass through a mounted archive. Only
// reading operations run, on a drive "F:" mapped to a scratch folder; inputs
// that name a drive are skipped, so nothing outside that folder is touched.
#include "ostbase71/filesys/VFileSystem.h"
#include "ostbase71/filesys/VFileSystemManager.h"
#include "platform/Settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using M = VFileSystemManager;

std::string g_scratch;

void RemoveScratch() {
  M::DeInit();
  std::error_code ec;
  std::filesystem::remove_all(g_scratch, ec);
}

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool Start() {
  char scratch[] = "/tmp/tarvex_vfs_fuzz_XXXXXX";
  if (!mkdtemp(scratch)) return false;
  const std::string root = scratch;
  g_scratch = root;
  std::atexit(RemoveScratch);
  mkdir((root + "/Game").c_str(), 0755);
  mkdir((root + "/Game/Sub").c_str(), 0755);
  Put(root + "/Game/a.txt", "alpha");
  Put(root + "/Game/Sub/b.TXT", "beta");
  std::ifstream zip(std::string(TARVEX_FUZZ_CORPUS_DIR) + "/zip_mount/folder.zip",
                    std::ios::binary);
  Put(root + "/Game/pack.zip", std::string(std::istreambuf_iterator<char>(zip), {}));
  platform::SetSetting("files.drive.F", root);
  return M::Init("F:\\Game") == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = Start();
  if (!started || size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (text.find(':') != std::string::npos) return 0;
  const size_t nul = text.find('\0');
  const std::string path = text.substr(0, nul);
  const std::string other = nul == std::string::npos ? std::string() : text.substr(nul + 1);

  switch (data[0] % 4) {
    case 0: {
      if (VFile* file = M::OpenFile(path.c_str(), VFILE_READ)) {
        char buffer[64];
        file->Read(buffer, sizeof(buffer));
        M::CloseFile(file);
      }
      break;
    }
    case 1:
      M::DoesFileExist(path.c_str());
      break;
    case 2: {
      int found = 0;
      for (VFileFindData* find = M::FindFirst(path.c_str()); find;) {
        if (++found > 64 || !M::FindNext(find)) {
          M::FindClose(find);
          break;
        }
      }
      break;
    }
    default:
      // Changing folder and resolving a second path from there; always back
      // to the start so inputs stay independent.
      if (M::ChDir(path.c_str()) == 1) M::DoesFileExist(other.c_str());
      M::ChDir("F:\\Game");
      break;
  }
  return 0;
}
