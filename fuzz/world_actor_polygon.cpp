// Reads arbitrary bytes as an actor's map record followed by a polygon's,
// and as a polygon's save form, the way a map and a save game are read.
// Nothing may read past a buffer, allocate from a damaged count or leave
// non-finite values behind a refused record.
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "world/actors/EActor.h"
#include "world/geometry/EPolygon.h"
#include "world/serializer/ESerializer.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Quiet(const char*) {}

struct Tree {
  Tree() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvex_actor_fuzz_XXXXXX";
    folder = mkdtemp(pattern.data());
    path = folder + "/in.dat";
    url = "local:" + path;
    BLSetFilePrint(Quiet);
    local = new FSDeviceLocal();
  }
  std::string folder;
  std::string path;
  std::string url;
  FSDeviceLocal* local;
};

class Actor : public EActor {
 public:
  Actor() : EActor(ACTOR_OBJECT) {}
};

void Query(EPolygon& polygon) {
  polygon.IsPointInside(1.0f, 2.0f);
  polygon.GetDistance(OstVector_cl(3, 4, 5), false);
  float t = 0;
  int edge = 0;
  polygon.IntersectSegment(-100, -100, 100, 100, t, edge);
  polygon.IsCounterClockwise();
  polygon.GetLength();
}

}  // namespace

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
  if (BLFile* file = fs->Open(tree.url.c_str(), BLFM_READ)) {
    Actor actor;
    EPolygon polygon;
    if (actor.Read(file)) polygon.Read(*file);
    Query(polygon);
    fs->Close(file);
  }
  ESerializer in;
  uint8_t* header = nullptr;
  int headerSize = 0;
  if (in.OpenRead(tree.url.c_str(), &header, &headerSize)) {
    delete[] header;
    EPolygon polygon;
    polygon.SerializeFrom(in);
    Query(polygon);
  }
  return 0;
}
