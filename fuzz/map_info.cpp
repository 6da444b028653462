// Reads arbitrary bytes as the map info file of an engine world (the ".xml"
// beside a ".o3d"), through the game's file system, as VWorld::LoadMap does.
// A load either keeps a "mapdata" element of version 1 or less, or refuses
// the file and keeps nothing; nothing may read past its buffers.
#include "LocalFuzzFile.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlFileAccess.h"
#include "gfx/world/VMapInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using fuzz_files::Check;

// The map info file, read through the file system as the world reads it.
struct Input : fuzz_files::LocalFuzzFile {
  Input() : LocalFuzzFile("tarvex_mapinfo_fuzz", "map.xml") {
    XmlSetFileAccess(&XmlFileSystemAccess());
  }
};

}  // namespace

// The log file has no path: lines the library logs about an input would
// otherwise pile up in the folder the fuzzer runs in.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Input input;
  input.Write(data, size);

  VMapInfo info;
  const bool loaded = info.Load(input.Url());
  Check(loaded == (info.GetMapData() != nullptr));
  Check(loaded == (info.GetDocument() != nullptr));
  if (loaded) {
    int version = 0;
    Check(info.GetMapData()->Attribute("version", &version) != nullptr);
    Check(version <= VMapInfo::kVersion);
  }
  // A second load into the same object replaces what the first kept.
  Check(info.Load(input.Url()) == loaded);
  return 0;
}
