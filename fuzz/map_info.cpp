// Reads arbitrary bytes as the map info file of an engine world (the ".xml"
// beside a ".o3d"), through the game's file system, as VWorld::LoadMap does.
// A load either keeps a "mapdata" element of version 1 or less, or refuses
// the file and keeps nothing; nothing may read past its buffers.
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlFileAccess.h"
#include "gfx/world/VMapInfo.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void Quiet(const char*) {}

struct Tree {
  Tree() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvex_mapinfo_fuzz_XXXXXX";
    folder = mkdtemp(pattern.data());
    path = folder + "/map.xml";
    url = "local:" + path;
    BLSetFilePrint(Quiet);
    local = new FSDeviceLocal();
    XmlSetFileAccess(&XmlFileSystemAccess());
  }
  std::string folder, path, url;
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

  VMapInfo info;
  const bool loaded = info.Load(tree.url.c_str());
  Check(loaded == (info.GetMapData() != nullptr));
  Check(loaded == (info.GetDocument() != nullptr));
  if (loaded) {
    int version = 0;
    Check(info.GetMapData()->Attribute("version", &version) != nullptr);
    Check(version <= VMapInfo::kVersion);
  }
  // A second load into the same object replaces what the first kept.
  Check(info.Load(tree.url.c_str()) == loaded);
  return 0;
}
