// A scratch program folder for fuzz targets that read through the game's
// file system: the base folder and the modification "fuzzmod" with the
// folders a target asks for, the base and mod devices registered, XML read
// through the file system, and the target's input file beside them.
#pragma once

#include "FuzzFiles.h"
#include "LocalFuzzFile.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/xml/XmlFileAccess.h"

#include <sys/stat.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace fuzz_files {

class FuzzModTree {
 public:
  // `folders` are made in order below the mod folder ("Specs", "Audio", ...).
  FuzzModTree(const char* prefix, const char* inputName, std::initializer_list<const char*> folders)
      : input(prefix, inputName) {
    root = input.Path().substr(0, input.Path().rfind('/'));
    BLGetFileSettings().execDir = (root + "/").c_str();
    BLGetFileSettings().mod = "fuzzmod";
    for (const char* dir : {"/base", "/mods", "/mods/fuzzmod"}) mkdir((root + dir).c_str(), 0700);
    for (const char* dir : folders) mkdir((root + "/mods/fuzzmod/" + dir).c_str(), 0700);
    // Both devices stay registered for the life of the process, as the target runs.
    base_ = new BLFSDeviceBase();
    mod_ = new BLFSDeviceMod();
    XmlSetFileAccess(&XmlFileSystemAccess());
  }
  // Writes a whole file below the mod folder.
  void WriteModFile(const std::string& relative, const std::string& bytes) const {
    WriteWholeFile(root + "/mods/fuzzmod/" + relative,
                   reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }

  LocalFuzzFile input;
  std::string root;

 private:
  BLFSDeviceBase* base_ = nullptr;
  BLFSDeviceMod* mod_ = nullptr;
};

}  // namespace fuzz_files
