// Reads arbitrary bytes as a collision box's save record and as a prism's,
// the way a save game is read, queries what was read, and runs the plan
// segment crossing and the convex hull on the same bytes read as floats.
// Nothing may read past the input or allocate from a damaged count.
//
// Input: the first byte's low bit selects a tagged serializer file; the
// rest is the record, after an empty header.
#include "LocalFuzzFile.h"
#include "FuzzFiles.h"
#include "QuietConsole.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "router/collision/ECollisionBox.h"
#include "router/collision/ECollisionVObject.h"
#include "router/geometry/RouterGeometry.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

fuzz_files::QuietConsole* g_console = nullptr;

template <class Object>
bool ReadRecord(const char* url, Object& object) {
  ESerializer in;
  uint8_t* header = nullptr;
  int headerSize = 0;
  if (!in.OpenRead(url, &header, &headerSize)) return false;
  delete[] header;
  return object.SerializeFrom(in);
}

void Query(ECollisionBox& box, ECollisionVObject& prism) {
  const ECollisionBox probe(OstVector_cl(10, 10, 10), OstVector_cl(0, 0, 0), OstMatrix3x3_cl(),
                            OstVector_cl(0, 0, 0), OstMatrix3x3_cl(), nullptr, false);
  probe.Intersects(box);
  probe.Intersects(prism);
  box.Intersects(prism);
  box.ContainsBox(probe);
  prism.ContainsBox(probe);
  box.GetDistance(OstVector_cl(1, 2, 3));
  prism.GetSegmentDistance(OstVector_cl(-50, -50, 0), OstVector_cl(50, 50, 0));
  box.AfterLoad();
  box.UpdateOutline();
  box.SetTransform(OstVector_cl(5, 5, 0), OstMatrix3x3_cl(), true);
  ECollisionBox* merged = ECollisionBox::Merge(box, probe);
  delete merged;
}

// The bytes as floats, four at a time, never beyond the input.
std::vector<float> Floats(const uint8_t* data, size_t size) {
  std::vector<float> floats(size / 4);
  if (!floats.empty()) std::memcpy(floats.data(), data, floats.size() * 4);
  return floats;
}

void Geometry(const uint8_t* data, size_t size) {
  const std::vector<float> f = Floats(data, size);
  if (f.size() >= 12) {
    const ERouterSegment a(OstVector_cl(f[0], f[1], f[2]), OstVector_cl(f[3], f[4], f[5]));
    const ERouterSegment b(OstVector_cl(f[6], f[7], f[8]), OstVector_cl(f[9], f[10], f[11]));
    OstVector_cl p;
    OstVector_cl q;
    RouterGeometry::IntersectSegments(a, b, &p, &q);
  }
  OstVector_cl points[8];
  const int count = static_cast<int>(f.size() / 3 < 8 ? f.size() / 3 : 8);
  for (int i = 0; i < count; ++i) points[i] = OstVector_cl(f[3 * i], f[3 * i + 1], f[3 * i + 2]);
  OstVector_cl hull[8];
  RouterGeometry::ConvexHull(points, count, hull);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  g_console = new fuzz_files::QuietConsole();
  BLSetConsole(g_console);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_router_collision_fuzz");
  const std::vector<uint8_t> file = fuzz_files::SerializerFile(data, size);
  input.Write(file.data(), file.size());
  ECollisionObject::ResetIdCounter();
  ECollisionBox box;
  ReadRecord(input.Url(), box);
  ECollisionVObject prism;
  ReadRecord(input.Url(), prism);
  Query(box, prism);
  Geometry(data, size);
  return 0;
}
