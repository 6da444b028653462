// The input file of a fuzz target that reads through the game's file system:
// a scratch folder of the target's own reached through the "local:" device,
// with the file system's printed lines silenced, and each input written
// there whole before the target opens it by its URL.
#pragma once

#include "FuzzFiles.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_files {

class LocalFuzzFile {
 public:
  explicit LocalFuzzFile(const char* prefix, const char* name = "in.dat")
      : path_(MakeScratchFolder(prefix) + "/" + name), url_("local:" + path_) {
    BLSetFilePrint(Quiet);
    // Stays registered for the life of the process, as the target runs.
    local_ = new FSDeviceLocal();
  }
  void Write(const uint8_t* data, size_t size) const { WriteWholeFile(path_, data, size); }
  const std::string& Path() const { return path_; }
  const char* Url() const { return url_.c_str(); }

 private:
  static void Quiet(const char*) {}
  std::string path_;
  std::string url_;
  FSDeviceLocal* local_ = nullptr;
};

}  // namespace fuzz_files
