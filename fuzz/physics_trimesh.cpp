// Reads arbitrary bytes as a triangle soup, the way a damaged model or
// level reaches the physics: an expected count that may be wrong, corner
// floats that may be degenerate or not numbers, attributes of any value.
// The triangles go through adding (past the count too), welding, the
// search tree, its queries and a callback mesh fed with bad indices. Nothing
// may read or write out of bounds, and the tree's lists must equal a loop
// over every triangle.
#include "baselib/core/BLError.h"
#include "physics/geometry/PHCollisionMath.h"
#include "physics/mesh/PHMeshTree.h"
#include "physics/mesh/PHTriMesh.h"

#include "PhysicsMeshFuzz.h"
#include "QuietConsole.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using fuzz_physics::Check;
using fuzz_physics::Reader;

struct Reported {
  std::vector<int> indices;
  static void Query(void* user, const void*, const int*& list, int& count) {
    auto* self = static_cast<Reported*>(user);
    list = self->indices.data();
    // A count larger than the list must not be read past 512 or the list:
    // the list is padded to 512 below.
    count = static_cast<int>(self->indices.size()) + 100;
  }
  static void Triangle(void*, int t, OstVector_cl out[3]) {
    out[0] = OstVector_cl(static_cast<float>(t), 0, 0);
    out[1] = OstVector_cl(static_cast<float>(t) + 1, 0, 0);
    out[2] = OstVector_cl(static_cast<float>(t), 1, 0);
  }
};

template <class Test>
std::vector<int> Loop(PHTriMesh& mesh, const Test& test) {
  std::vector<int> out;
  for (int t = 0; t < mesh.GetTriangleCount(); ++t) {
    OstVector_cl c[3];
    mesh.GetTriangle(t, c);
    if (test(c)) out.push_back(t);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_files::StartQuietly();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const int expected = static_cast<int>(static_cast<unsigned>(in.Int()) % 200);
  const bool attributes = (in.Int() & 1) != 0;
  PHTriMesh mesh;
  mesh.Init(expected, "fuzz", attributes, nullptr);
  mesh.SetAttributeMode(in.Int() & 1);
  int added = 0;
  while (in.More() && added < 220) {
    OstVector_cl c[3];
    for (auto& v : c) v = OstVector_cl(in.Float(), in.Float(), in.Float());
    try {
      mesh.AddTriangle(c[0], c[1], c[2], in.Int());
    } catch (const BLError&) {
      Check(mesh.GetTriangleCount() <= expected);
      break;
    }
    ++added;
  }
  mesh.Finish();
  fuzz_physics::CheckMesh(&mesh);
  const PHMeshTree& tree = PHMeshTree::Of(mesh);
  // Queries from the first bytes again, so that they meet the triangles.
  Reader q{data, size};
  std::vector<int> found;
  for (int i = 0; i < 4; ++i) {
    const OstVector_cl p(q.Float(), q.Float(), q.Float());
    const OstVector_cl e(q.Float(), q.Float(), q.Float());
    const float r = q.Float();
    tree.QuerySphere(p, r, found);
    Check(found ==
          Loop(mesh, [&](const OstVector_cl* t) { return PHMeshTree::TouchesSphere(t, p, r); }));
    tree.QueryCapsule(p, e, r, found);
    Check(found == Loop(mesh, [&](const OstVector_cl* t) {
            return PHMeshTree::TouchesCapsule(t, p, e, r);
          }));
    tree.QuerySegment(p, e, (i & 1) != 0, nullptr, nullptr, found);
    Check(found == Loop(mesh, [&](const OstVector_cl* t) {
            return PHMeshTree::CrossesSegment(t, p, e, (i & 1) != 0);
          }));
    PHOrientedBox box;
    box.centre = p;
    const OstMatrix3x3_cl turn = EulerToMatrix(e.x, e.y, e.z);
    for (int k = 0; k < 3; ++k) {
      box.axes[k] = turn.GetColumn(k);
      box.half[k] = r;
    }
    tree.QueryOrientedBox(box, found);
    Check(found == Loop(mesh, [&](const OstVector_cl* t) {
            return PHMeshTree::TouchesOrientedBox(t, box);
          }));
  }
  // A callback mesh handed the input's ints as triangle indices.
  Reported reported;
  Reader r{data, size};
  while (r.More() && reported.indices.size() < 600) reported.indices.push_back(r.Int());
  reported.indices.resize(PHTriMesh::kQueryResults + 100, -1);
  PHTriMesh callback;
  callback.Init(0, "callback", false, nullptr);
  callback.SetTriangleCallback(Reported::Triangle, nullptr, 300);
  callback.SetQueryCallback(Reported::Query, &reported);
  const int* list = nullptr;
  int count = 0;
  callback.QueryBox(nullptr, list, count, static_cast<int>(size & 1), OstVector_cl(0, 0, -1),
                    OstVector_cl(50, 1, 1), OstMatrix3x3_cl());
  Check(count >= 0 && count <= PHTriMesh::kQueryResults);
  for (int i = 0; i < count; ++i) Check(list[i] >= 0 && list[i] < 300);
  return 0;
}
