// A program folder with a base folder in the temporary folder for the file
// benchmarks: the base library's file settings name it, the local and
// "base:" devices stand over it and the file layer's messages go to stderr,
// for the lifetime of the object, which removes the folder at the end.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"

class BenchProgramFolder {
 public:
  // The folder is named from prefix, e.g. "tarvex_blfile".
  explicit BenchProgramFolder(const std::string& prefix) {
    std::string pattern =
        std::filesystem::temp_directory_path().string() + "/" + prefix + "_XXXXXX";
    if (mkdtemp(pattern.data())) m_root = pattern;
    std::filesystem::create_directories(m_root + "/base");
    BLGetFileSettings().execDir = (m_root + "/").c_str();
    BLSetFilePrint([](const char* line) { std::fprintf(stderr, "%s\n", line); });
    m_local = std::make_unique<FSDeviceLocal>();
    m_base = std::make_unique<BLFSDeviceBase>();
  }
  ~BenchProgramFolder() {
    m_base.reset();
    m_local.reset();
    BLFileSystem::DestroyInstance();
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }
  BenchProgramFolder(const BenchProgramFolder&) = delete;
  BenchProgramFolder& operator=(const BenchProgramFolder&) = delete;

  // The folder, without a final separator.
  const std::string& Root() const { return m_root; }

 private:
  std::string m_root;
  std::unique_ptr<FSDeviceLocal> m_local;
  std::unique_ptr<BLFSDeviceBase> m_base;
};
