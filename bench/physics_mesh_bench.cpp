// The physics meshes' hot paths: welding a mesh of 1M triangles (goal:
// under 1 s, counter "weld_s"), and the search tree's queries on meshes of
// 10k and 500k triangles (a bumpy ground of square cells, two triangles
// each) beside three references: a loop over every triangle with the same
// exact test (the lists must agree: the run fails otherwise), ODE's own
// trimesh collider (dCollide of a box against a dTriMesh of the same
// triangles; its contacts differ from the tree's list by design, only the
// cost is compared) and Embree's rtcIntersect1 for rays (the nearest hit).
// "ratio" is the tree's time over the reference's.
#include "BenchClock.h"
#include "physics/geometry/PHCollisionMath.h"
#include "physics/mesh/PHMeshTree.h"
#include "physics/mesh/PHTriMesh.h"

#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>
#include <ode/ode.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr float kCell = 10.0f;

// Takes grid corner numbers, not world units; the result stays within -3 to 3, which the boxes and
// rays below count on to meet the ground.
float Height(int x, int y) {
  return 3.0f * std::sin(x * 0.3f) * std::cos(y * 0.2f);
}

// A side x side ground of cells, corners shared between neighbours.
struct Ground {
  // Cells along one edge; there is one more corner than that in each row.
  int side = 0;
  std::vector<float> vertices;  // x, y, z per grid corner
  std::vector<int> indices;     // three per triangle
  explicit Ground(int triangles) {
    // Rounds down to whole cells, so the count can fall short of the request: 10000 gives 70 cells
    // and 9800 triangles, 1000000 gives 707 and 999698, while 500000 is met exactly. Use
    // TriangleCount() for the real number.
    side = static_cast<int>(std::sqrt(triangles / 2.0));
    for (int y = 0; y <= side; ++y)
      for (int x = 0; x <= side; ++x) {
        vertices.push_back(x * kCell);
        vertices.push_back(y * kCell);
        vertices.push_back(Height(x, y));
      }
    const int row = side + 1;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        // Both triangles of a cell run counter-clockwise seen from above, so they face up. With 70
        // cells a row has 71 corners, and the first cell gives (0, 1, 71) and (1, 72, 71).
        const int a = y * row + x, b = a + 1, c = a + row, d = c + 1;
        indices.insert(indices.end(), {a, b, c, b, d, c});
      }
  }
  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
  // Expects a corner number taken from indices, not a triangle number.
  OstVector_cl Corner(int index) const {
    return OstVector_cl(vertices[index * 3], vertices[index * 3 + 1], vertices[index * 3 + 2]);
  }
  // Hands over three separate corners per triangle, so the sharing present in indices is not
  // passed on to the mesh.
  std::unique_ptr<PHTriMesh> MakeMesh() const {
    auto mesh = std::make_unique<PHTriMesh>();
    mesh->Init(TriangleCount(), "ground", false, nullptr);
    for (int t = 0; t < TriangleCount(); ++t)
      mesh->AddTriangle(Corner(indices[t * 3]), Corner(indices[t * 3 + 1]),
                        Corner(indices[t * 3 + 2]), 0);
    return mesh;
  }
  float Extent() const { return side * kCell; }
};

// The fixed seed gives the same boxes for the same ground and count. Centres lie at height 0 and
// half sides are at least 2, so the boxes sit in the band where the ground rises and falls.
std::vector<PHOrientedBox> Boxes(const Ground& ground, int count) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(0.0f, ground.Extent()), half(2.0f, 20.0f);
  std::vector<PHOrientedBox> boxes;
  for (int i = 0; i < count; ++i) {
    PHOrientedBox box;
    box.centre = OstVector_cl(place(random), place(random), 0.0f);
    // Reuses the placing range as an angle; values far beyond a full turn still give a valid
    // rotation.
    const OstMatrix3x3_cl turn = EulerToMatrix(0.0f, 0.0f, place(random));
    for (int k = 0; k < 3; ++k) {
      // The box's axes are the columns of the rotation, which matters when BM_BoxesTreeVsOde turns
      // them back into a matrix.
      box.axes[k] = turn.GetColumn(k);
      box.half[k] = half(random);
    }
    boxes.push_back(box);
  }
  return boxes;
}

// Finish changes the mesh, so every iteration fills a new one while the timer is paused. The
// separate clock covers Finish alone, whereas the benchmark's own time also takes in the mesh's
// destruction at the end of the loop body.
void BM_Weld(benchmark::State& state) {
  const Ground ground(static_cast<int>(state.range(0)));
  double seconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    PHTriMesh mesh;
    // Announces one triangle more than is added, so the announced count is not reached when the
    // loop ends and Finish is left to the timed call below.
    mesh.Init(ground.TriangleCount() + 1, "weld", false, nullptr);
    for (int t = 0; t < ground.TriangleCount(); ++t)
      mesh.AddTriangle(ground.Corner(ground.indices[t * 3]),
                       ground.Corner(ground.indices[t * 3 + 1]),
                       ground.Corner(ground.indices[t * 3 + 2]), 0);
    state.ResumeTiming();
    const Clock::time_point t0 = Clock::now();
    mesh.Finish();
    seconds += Seconds(t0, Clock::now());
    benchmark::DoNotOptimize(mesh.GetVertexCount());
  }
  state.counters["triangles"] = ground.TriangleCount();
  state.counters["weld_s"] = seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Weld)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The tree's box lists beside the loop over every triangle.
void BM_BoxesTreeVsLoop(benchmark::State& state) {
  const Ground ground(static_cast<int>(state.range(0)));
  auto mesh = ground.MakeMesh();
  // Fetched before the timed part, so whatever this call costs stays out of the query times. The
  // mesh must stay alive as long as the tree is used.
  const PHMeshTree& tree = PHMeshTree::Of(*mesh);
  const std::vector<PHOrientedBox> boxes = Boxes(ground, static_cast<int>(state.range(1)));
  // Flat copy of the mesh's own triangles, with triangle t at t * 3. The loop then tests the
  // values the mesh holds without paying for GetTriangle each time.
  std::vector<OstVector_cl> corners(static_cast<size_t>(ground.TriangleCount()) * 3);
  for (int t = 0; t < ground.TriangleCount(); ++t) mesh->GetTriangle(t, &corners[t * 3]);
  std::vector<int> found;
  bench_clock::CompareCounts(
      state, static_cast<double>(boxes.size()),
      [&] {
        int total = 0;
        for (const auto& box : boxes) {
          tree.QueryOrientedBox(box, found);
          // Summing sizes relies on each query leaving only its own finds in the reused list.
          total += static_cast<int>(found.size());
        }
        return total;
      },
      [&] {
        int total = 0;
        for (const auto& box : boxes)
          for (int t = 0; t < ground.TriangleCount(); ++t)
            total += PHMeshTree::TouchesOrientedBox(&corners[t * 3], box) ? 1 : 0;
        return total;
      });
}
// The box counts balance the loop's cost: 1000 boxes by 9800 triangles and 20 boxes by 500000
// triangles both come to about 10 million tests per pass.
BENCHMARK(BM_BoxesTreeVsLoop)
    ->Args({10000, 1000})
    ->Args({500000, 20})
    ->UseManualTime()
    ->Iterations(3);

// The tree's box lists beside ODE's trimesh collider's contacts.
void BM_BoxesTreeVsOde(benchmark::State& state) {
  dInitODE2(0);
  const Ground ground(static_cast<int>(state.range(0)));
  auto mesh = ground.MakeMesh();
  const PHMeshTree& tree = PHMeshTree::Of(*mesh);
  const std::vector<PHOrientedBox> boxes = Boxes(ground, 1000);
  dTriMeshDataID data = dGeomTriMeshDataCreate();
  // ODE keeps pointers into the ground's vectors instead of copying them, so ground must stay
  // alive and unchanged until the trimesh is destroyed.
  dGeomTriMeshDataBuildSingle(data, ground.vertices.data(), 3 * sizeof(float),
                              static_cast<int>(ground.vertices.size() / 3), ground.indices.data(),
                              static_cast<int>(ground.indices.size()), 3 * sizeof(int));
  dGeomID trimesh = dCreateTriMesh(nullptr, data, nullptr, nullptr, nullptr);
  dGeomID odeBox = dCreateBox(nullptr, 1, 1, 1);
  std::vector<int> found;
  dContactGeom contacts[64];
  double ownSeconds = 0.0, refSeconds = 0.0;
  long ownFound = 0, refFound = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    for (const auto& box : boxes) {
      tree.QueryOrientedBox(box, found);
      ownFound += static_cast<long>(found.size());
    }
    const Clock::time_point t1 = Clock::now();
    for (const auto& box : boxes) {
      // ODE wants full side lengths, hence the doubling. One geom is resized for each box, so its
      // initial size of 1 never reaches a collision.
      dGeomBoxSetLengths(odeBox, box.half[0] * 2, box.half[1] * 2, box.half[2] * 2);
      dGeomSetPosition(odeBox, box.centre.x, box.centre.y, box.centre.z);
      // The axes go in as columns: r[0], r[4] and r[8] hold axes[0]. Writing them as rows would
      // give the inverse turn.
      dMatrix3 r = {box.axes[0].x, box.axes[1].x, box.axes[2].x, 0,
                    box.axes[0].y, box.axes[1].y, box.axes[2].y, 0,
                    box.axes[0].z, box.axes[1].z, box.axes[2].z, 0};
      dGeomSetRotation(odeBox, r);
      refFound += dCollide(odeBox, trimesh, 64, contacts, sizeof(dContactGeom));
    }
    const Clock::time_point t2 = Clock::now();
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  bench_clock::SetRatioCounters(state, refSeconds, ownSeconds, static_cast<double>(boxes.size()));
  // The totals grow over all iterations, so this is the number found per pass over the 1000 boxes,
  // not per box.
  state.counters["own_found"] = static_cast<double>(ownFound) / state.iterations();
  state.counters["ref_contacts"] = static_cast<double>(refFound) / state.iterations();
  dGeomDestroy(odeBox);
  dGeomDestroy(trimesh);
  dGeomTriMeshDataDestroy(data);
  dCloseODE();
}
BENCHMARK(BM_BoxesTreeVsOde)->Arg(10000)->Arg(500000)->UseManualTime()->Iterations(5);

// The tree's nearest hit of a downward ray beside Embree's.
void BM_RaysTreeVsEmbree(benchmark::State& state) {
  const Ground ground(static_cast<int>(state.range(0)));
  auto mesh = ground.MakeMesh();
  const PHMeshTree& tree = PHMeshTree::Of(*mesh);
  RTCDevice device = rtcNewDevice(nullptr);
  RTCScene scene = rtcNewScene(device);
  RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
  // Embree allocates the buffer and returns it to be filled, so unlike ODE it does not depend on
  // the ground's vectors afterwards.
  auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0,
                                                               RTC_FORMAT_FLOAT3, 3 * sizeof(float),
                                                               ground.vertices.size() / 3));
  std::copy(ground.vertices.begin(), ground.vertices.end(), vertices);
  auto* indices = static_cast<unsigned*>(
      rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                              3 * sizeof(unsigned), ground.indices.size() / 3));
  std::copy(ground.indices.begin(), ground.indices.end(), indices);
  // The geometry has to be committed after its buffers are filled, and the scene after the
  // geometry is attached. The scene commit builds Embree's search structure, here outside the
  // timing.
  rtcCommitGeometry(geometry);
  rtcAttachGeometry(scene, geometry);
  // The attached scene holds its own reference, so the local one can be given up now.
  rtcReleaseGeometry(geometry);
  rtcCommitScene(scene);
  std::mt19937 random(11);
  std::uniform_real_distribution<float> place(0.0f, ground.Extent());
  std::vector<OstVector_cl> starts;
  // Starts lie well above the highest ground at 3. With ends at -100, each segment is 200 long and
  // passes right through the ground's height range.
  for (int i = 0; i < 1000; ++i) starts.emplace_back(place(random), place(random), 100.0f);
  std::vector<int> found;
  double ownSeconds = 0.0, refSeconds = 0.0;
  int ownHits = 0, refHits = 0;
  for (auto _ : state) {
    // Reset in each pass, so the counters show hits out of 1000 rays for the last pass rather than
    // a sum.
    ownHits = refHits = 0;
    const Clock::time_point t0 = Clock::now();
    for (const auto& start : starts) {
      const OstVector_cl end(start.x, start.y, -100.0f);
      tree.QuerySegment(start, end, true, nullptr, nullptr, found);
      // The nearest of the crossed faces, as a trace takes it.
      float best = 2.0f;
      for (int t : found) {
        OstVector_cl c[3];
        mesh->GetTriangle(t, c);
        const PHPlane plane = TrianglePlane(c[0], c[1], c[2]);
        const float u = plane.normal.Dot(end - start);
        // Fraction of the segment at which it meets the triangle's plane. For flat ground at
        // height 0, u is -200 and the result is -100 / -200 = 0.5. The ground has no vertical
        // triangles, so u is not zero for these straight-down segments.
        const float at = -(plane.normal.Dot(start) + plane.d) / u;
        if (at < best) best = at;
      }
      // An empty list leaves best at 2, past the segment's end at 1, and so counts as a miss.
      ownHits += best <= 1.0f ? 1 : 0;
    }
    const Clock::time_point t1 = Clock::now();
    for (const auto& start : starts) {
      RTCIntersectContext context;
      rtcInitIntersectContext(&context);
      // Zeroing everything also sets dir_x and dir_y, which are not written below, so the ray
      // points straight down.
      RTCRayHit hit{};
      hit.ray.org_x = start.x;
      hit.ray.org_y = start.y;
      hit.ray.org_z = start.z;
      hit.ray.dir_z = -1.0f;
      hit.ray.tnear = 0.0f;
      // The direction has length 1, so this is a distance: from 100 down to -100, the same stretch
      // the tree's segment covers.
      hit.ray.tfar = 200.0f;
      hit.ray.mask = 0xFFFFFFFFu;
      // Embree writes this only on a hit. Left at zero, a miss would look like a hit on geometry
      // 0.
      hit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
      rtcIntersect1(scene, &context, &hit);
      refHits += hit.hit.geomID != RTC_INVALID_GEOMETRY_ID ? 1 : 0;
    }
    const Clock::time_point t2 = Clock::now();
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  bench_clock::SetRatioCounters(state, refSeconds, ownSeconds, static_cast<double>(starts.size()));
  state.counters["own_hits"] = ownHits;
  state.counters["ref_hits"] = refHits;
  rtcReleaseScene(scene);
  rtcReleaseDevice(device);
}
BENCHMARK(BM_RaysTreeVsEmbree)->Arg(10000)->Arg(500000)->UseManualTime()->Iterations(5);

}  // namespace
