// Reads arbitrary bytes as an actor's map record followed by a polygon's,
// and as a polygon's save form, the way a map and a save game are read.
// Nothing may read past a buffer, allocate from a damaged count or leave
// non-finite values behind a refused record.
#include "LocalFuzzFile.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFileSystem.h"
#include "world/actors/EActor.h"
#include "world/geometry/EPolygon.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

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
  static const fuzz_files::LocalFuzzFile input("tarvex_actor_fuzz");
  input.Write(data, size);

  BLFileSystem* fs = BLFileSystem::GetInstance();
  if (BLFile* file = fs->Open(input.Url(), BLFM_READ)) {
    Actor actor;
    EPolygon polygon;
    if (actor.Read(file)) polygon.Read(*file);
    Query(polygon);
    fs->Close(file);
  }
  ESerializer in;
  uint8_t* header = nullptr;
  int headerSize = 0;
  if (in.OpenRead(input.Url(), &header, &headerSize)) {
    delete[] header;
    EPolygon polygon;
    polygon.SerializeFrom(in);
    Query(polygon);
  }
  return 0;
}
