// A 64-point polygon's IsPointInside and GetDistance for 100,000 points,
// beside the same even-odd and distance loops over a contiguous array of the
// points in the same run: the cost of keeping each point in its own list
// record. "ratio" is own time over reference time, "ref_ns" and "own_ns" the
// times per point.
#include "world/geometry/EPolygon.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "BenchClock.h"
#include "BenchPolygon.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kCorners = 64;
constexpr int kQueries = 100000;

using bench_polygon::ArrayInside;
using bench_polygon::Point2;

// A star-shaped outline of 64 corners around the origin.
std::vector<Point2> Outline() {
  std::vector<Point2> points;
  for (int i = 0; i < kCorners; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kCorners;
    // Odd corners sit at 600 and even ones at 1000, so corner 0 is (1000, 0). The even corner
    // count keeps the alternation across the closing edge from corner 63 back to corner 0.
    const float r = (i % 2) != 0 ? 600.0f : 1000.0f;
    points.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return points;
}

std::vector<Point2> Queries() {
  std::vector<Point2> queries;
  // The fixed seed gives the same points on every run; the unsigned products wrap modulo 2^32.
  uint32_t x = 99;
  for (int i = 0; i < kQueries; ++i) {
    x = x * 1103515245u + 12345u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly. Dividing by 2^24 gives [0,
    // 1), scaled to [-1200, 1200): 8388608 becomes 0.5 and then 0. The square reaches past the
    // outline's radius of 1000, so queries fall on both sides of it.
    const float qx = static_cast<float>(x >> 8) / 16777216.0f * 2400 - 1200;
    x = x * 1103515245u + 12345u;
    const float qy = static_cast<float>(x >> 8) / 16777216.0f * 2400 - 1200;
    queries.push_back({qx, qy});
  }
  return queries;
}

float ArrayDistance(const std::vector<Point2>& p, float x, float y) {
  float best = 1e30f;
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    const Point2& a = p[i];
    // The modulo closes the outline by joining the last point to the first.
    const Point2& b = p[(i + 1) % n];
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    // h is where the point projects along the edge, 0 at a and 1 at b. A zero-length edge takes 1,
    // which avoids the division and selects the corner distances below.
    const float h = length2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / length2 : 1.0f;
    float d;
    // For the edge (0, 0) to (10, 0), the point (3, 4) has h = 0.3 and distance |-40| / 10 = 4;
    // the point (13, 4) has h = 1.3 and takes the nearer corner, sqrt(25) = 5.
    if (h > 0 && h < 1) {
      d = std::fabs((x - a.x) * dy - (y - a.y) * dx) / std::sqrt(length2);
    } else {
      const float da = (x - a.x) * (x - a.x) + (y - a.y) * (y - a.y);
      const float db = (x - b.x) * (x - b.x) + (y - b.y) * (y - b.y);
      d = std::sqrt(std::fmin(da, db));
    }
    best = std::fmin(best, d);
  }
  return best;
}

void BM_PolygonInsideAndDistance(benchmark::State& state) {
  const std::vector<Point2> outline = Outline();
  EPolygon polygon;
  polygon.SetRecordUndo(false);
  for (const Point2& p : outline) polygon.AddPoint(p.x, p.y, 0.0f);
  const std::vector<Point2> queries = Queries();
  double refSeconds = 0, ownSeconds = 0;
  // Collects both loops' distances so that the compiler can't drop the work.
  double sink = 0;
  int mismatches = 0;
  for (auto _ : state) {
    int ownInside = 0;
    int refInside = 0;
    const Clock::time_point t0 = Clock::now();
    for (const Point2& q : queries) {
      ownInside += polygon.IsPointInside(q.x, q.y) ? 1 : 0;
      sink += polygon.GetDistance(OstVector_cl(q.x, q.y, 0.0f), true);
    }
    const Clock::time_point t1 = Clock::now();
    for (const Point2& q : queries) {
      refInside += ArrayInside(outline, q.x, q.y) ? 1 : 0;
      sink += ArrayDistance(outline, q.x, q.y);
    }
    const Clock::time_point t2 = Clock::now();
    benchmark::DoNotOptimize(sink);
    // Compares the inside totals of one pass, so this counts iterations and not points.
    mismatches += ownInside != refInside ? 1 : 0;
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  if (mismatches != 0) state.SkipWithError("the two containment loops disagree");
  const double n = static_cast<double>(state.iterations()) * kQueries;
  state.counters["ratio"] = refSeconds > 0 ? ownSeconds / refSeconds : 0;
  state.counters["ref_ns"] = n > 0 ? refSeconds * 1e9 / n : 0;
  state.counters["own_ns"] = n > 0 ? ownSeconds * 1e9 / n : 0;
}
// Manual time is needed because each iteration also runs the reference loop, which the reported
// time must leave out.
BENCHMARK(BM_PolygonInsideAndDistance)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
