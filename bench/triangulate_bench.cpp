// The polygon triangulation (ear clipping, O(n^3) ear searches at worst) on
// combs of 10, 100 and 2000 points, beside the same number of point-in-
// triangle tests (the reference, the algorithm's floor: every point is
// tested at least once). "ratio" is own time over reference time, "ref_ns"
// and "own_ns" the times per point; "triangles" the triangles written (at
// most n - 2: tooth tips clipped early can leave collinear corners, which
// add none).
#include "world/geometry/EPolygon.h"
#include "world/geometry/EditorServices.h"
#include "world/geometry/GeometryHelpers.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "BenchClock.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

// A comb: a base edge, then a zigzag of teeth back along the top,
// counter-clockwise.
void FillComb(EPolygon& polygon, int numPoints) {
  polygon.SetRecordUndo(false);
  const int numTeeth = numPoints - 2;
  const float step = 10.0f;
  const float length = step * static_cast<float>(numTeeth - 1);
  polygon.AddPoint(0.0f, 0.0f, 0.0f);
  polygon.AddPoint(length, -10.0f, 0.0f);
  for (int i = 0; i < numTeeth; ++i) {
    polygon.AddPoint(length - step * static_cast<float>(i), (i % 2 == 0) ? 40.0f : 10.0f, 0.0f);
  }
}

void BM_TriangulateComb(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  EPolygon comb;
  FillComb(comb, n);
  std::vector<OstVector_cl> probes;
  for (int i = 0; i < n; ++i) {
    probes.emplace_back(static_cast<float>(i % 97), static_cast<float>(i % 31), 0.0f);
  }
  const OstVector_cl a(0, 0, 0), b(100, 0, 0), c(0, 100, 0);
  double refSeconds = 0, ownSeconds = 0;
  int triangles = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    BLArray<OstVector_cl> corners;
    const bool done = EEditorServices::Get()->TriangulatePolygon(comb, corners);
    const Clock::time_point t1 = Clock::now();
    int inside = 0;
    for (const OstVector_cl& p : probes) inside += IsPointInTriangle2D(a, b, c, p) ? 1 : 0;
    benchmark::DoNotOptimize(inside);
    const Clock::time_point t2 = Clock::now();
    if (!done) state.SkipWithError("the comb did not triangulate");
    triangles = corners.GetSize() / 3;
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  bench_clock::SetRatioCounters(state, refSeconds, ownSeconds, n);
  state.counters["triangles"] = triangles;
}
BENCHMARK(BM_TriangulateComb)
    ->Arg(10)
    ->Arg(100)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
