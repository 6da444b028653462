// The detail polygon's grid clipper (EDetailPolygon::ClipToGrid) and its
// whole area build (clip, border strip, a trace per vertex, the mesh) for
// convex outlines of 100, 300 and 1000 points round a 4096 x 4096 area on
// the headless engine's flat terrain, beside the world's O(n^2) ear
// clipping of the same outline (EEditorServices::TriangulatePolygon), the
// reference, in the same run. "clip_ratio" and "build_ratio" are own time
// over the ear clipping's; "tris_per_cell" is the triangles ClipToGrid
// makes per 128-unit cell of the outline's box (flat runs of a row merge
// into two triangles, so it stays well below 2).
#include "baselib/containers/BLArray.h"
#include "environment/surfaces/EDetailPolygon.h"
#include "ostra71/game/Ostra.h"
#include "world/geometry/EPolygon.h"
#include "world/geometry/EditorServices.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BenchClock.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr float kSurfaceAreaSide = 4096.0f;

// The engine between Init and the end of the program: its flat terrain
// answers the traces.
void StartSurfaceEngine() {
  static const bool started = Ostra::Init(nullptr);
  (void)started;
}

// A convex outline of n points round the middle of the area, so that the
// grid clip succeeds and the ear clipping finds an ear at every step.
void SurfaceOutline(EPolygon& polygon, int n) {
  polygon.SetRecordUndo(false);
  const float middle = kSurfaceAreaSide * 0.5f;
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    polygon.AddPoint(middle + 1950.0f * std::cos(a), middle + 1950.0f * std::sin(a), -782.0f);
  }
}

void BM_DetailPolygonClipAndBuild(benchmark::State& state) {
  StartSurfaceEngine();
  const int n = static_cast<int>(state.range(0));
  EPolygon outline;
  SurfaceOutline(outline, n);
  EDetailPolygon polygon;
  std::vector<OstVector_cl> clipped;
  int earCorners = 0;
  double clip = 0, build = 0, ref = 0;
  bool failed = false;
  for (auto _ : state) {
    clipped.clear();
    BLArray<OstVector_cl> ears;
    const Clock::time_point t0 = Clock::now();
    failed |= !EDetailPolygon::ClipToGrid(outline, clipped);
    const Clock::time_point t1 = Clock::now();
    polygon.SetOutline(outline);
    const Clock::time_point t2 = Clock::now();
    failed |= !EEditorServices::Get()->TriangulatePolygon(outline, ears);
    const Clock::time_point t3 = Clock::now();
    benchmark::DoNotOptimize(clipped.data());
    earCorners = ears.GetSize();
    benchmark::DoNotOptimize(earCorners);
    clip += Seconds(t0, t1);
    build += Seconds(t1, t2);
    ref += Seconds(t2, t3);
    state.SetIterationTime(Seconds(t0, t1));
  }
  if (failed) state.SkipWithError("a clip or the ear clipping failed");
  const float lo = kSurfaceAreaSide * 0.5f - 1950.0f;
  const float hi = kSurfaceAreaSide * 0.5f + 1950.0f;
  const double columns = std::floor(hi / 128.0f) - std::floor(lo / 128.0f) + 1.0;
  state.counters["clip_ratio"] = ref > 0 ? clip / ref : 0;
  state.counters["build_ratio"] = ref > 0 ? build / ref : 0;
  state.counters["tris_per_cell"] = static_cast<double>(clipped.size() / 3) / (columns * columns);
  state.counters["ear_tris"] = earCorners / 3;
}
BENCHMARK(BM_DetailPolygonClipAndBuild)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
