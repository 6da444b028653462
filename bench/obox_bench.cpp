// The oriented box's overlap test over 10,000 box pairs (about half of them
// overlapping) beside a plain fifteen-axis test without the sphere rejection,
// written here as the reference; and the Bezier curve's parameter search per
// call beside one length measurement. "ratio" is own time over reference
// time, "ref_ns" and "own_ns" the times per pair (or per call).
#include "world/geometry/EBezierCurve.h"
#include "world/geometry/EOrientedBox.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "BenchClock.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

// Two separate comparisons share the clock helpers. For the boxes, a fixed seed drives a small
// generator that yields sizes, offsets and rotations, and the same pairs then go through the box's
// own test and a reference that works out all its axes. For the curve, the search for a parameter
// at a given length runs over evenly spaced lengths, followed by as many length measurements at
// evenly spaced parameters.
constexpr int kPairs = 10000;

struct Pair {
  EOrientedBox a;
  EOrientedBox b;
};

float Unit(uint32_t& x) {
  // Unsigned multiplication wraps at 32 bits, and the caller's variable carries the state to the
  // next call, so the order of calls decides the numbers.
  x = x * 1103515245u + 12345u;
  // The upper 24 bits are divided by 2 to the 24th, which a float holds exactly, so the result is
  // at least 0 and below 1. A state of 7 becomes 3429651764, and this returns about 0.7985.
  return static_cast<float>(x >> 8) / 16777216.0f;
}

OstMatrix3x3_cl Turn(uint32_t& x) {
  // A rotation from three angles.
  const float a = Unit(x) * 6.28f;
  const float b = Unit(x) * 6.28f;
  const float c = Unit(x) * 6.28f;
  const OstMatrix3x3_cl z(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1);
  const OstMatrix3x3_cl y(std::cos(b), 0, std::sin(b), 0, 1, 0, -std::sin(b), 0, std::cos(b));
  const OstMatrix3x3_cl xr(1, 0, 0, 0, std::cos(c), -std::sin(c), 0, std::sin(c), std::cos(c));
  OstMatrix3x3_cl r;
  OstMatrix3x3_cl zy;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      float s = 0;
      for (int k = 0; k < 3; ++k) s += z.m[i * 3 + k] * y.m[k * 3 + j];
      // First z times y, then that product times xr below. The matrices are stored row by row,
      // with row i and column j at i * 3 + j.
      zy.m[i * 3 + j] = s;
    }
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      float s = 0;
      for (int k = 0; k < 3; ++k) s += zy.m[i * 3 + k] * xr.m[k * 3 + j];
      r.m[i * 3 + j] = s;
    }
  }
  return r;
}

// Pairs whose centres lie at a spread chosen so that about half overlap.
std::vector<Pair> MakePairs() {
  std::vector<Pair> pairs;
  uint32_t x = 7;
  for (int i = 0; i < kPairs; ++i) {
    // Half extents from 1 up to 4 per axis. The first box sits at the origin, so the offset, from
    // -7 up to 7 per axis, is the whole distance between the centres.
    const OstVector_cl ha(1 + Unit(x) * 3, 1 + Unit(x) * 3, 1 + Unit(x) * 3);
    const OstVector_cl hb(1 + Unit(x) * 3, 1 + Unit(x) * 3, 1 + Unit(x) * 3);
    const OstVector_cl offset((Unit(x) - 0.5f) * 14, (Unit(x) - 0.5f) * 14, (Unit(x) - 0.5f) * 14);
    pairs.push_back(
        {EOrientedBox(ha, OstVector_cl(0, 0, 0), Turn(x)), EOrientedBox(hb, offset, Turn(x))});
  }
  return pairs;
}

// The reference: the fifteen separating axes, straight, without the sphere
// rejection first.
bool PlainIntersects(const EOrientedBox& a, const EOrientedBox& b) {
  const float* ra = a.GetRotation().m;
  const float* rb = b.GetRotation().m;
  const OstVector_cl t = b.GetPosition() - a.GetPosition();
  const float ha[3] = {a.GetExtents().x, a.GetExtents().y, a.GetExtents().z};
  const float hb[3] = {b.GetExtents().x, b.GetExtents().y, b.GetExtents().z};
  float r[3][3];
  float ar[3][3];
  float ta[3];
  for (int i = 0; i < 3; ++i) {
    // Column i of a rotation is the box's axis i in world space, so this projects the centre
    // distance onto an axis of the first box.
    ta[i] = t.x * ra[i] + t.y * ra[3 + i] + t.z * ra[6 + i];
    for (int j = 0; j < 3; ++j) {
      // The dot product of axis i of a with axis j of b; the tests below then need no world
      // coordinates for the extents.
      r[i][j] = ra[i] * rb[j] + ra[3 + i] * rb[3 + j] + ra[6 + i] * rb[6 + j];
      ar[i][j] = std::fabs(r[i][j]);
    }
  }
  bool apart = false;
  for (int i = 0; i < 3; ++i) {
    // The boxes are apart on an axis if the centre distance exceeds the sum of both reaches.
    // Unrotated boxes with half extents 1 and centres 2 apart along x give 2 > 2, which is false,
    // so touching counts as overlapping.
    apart |= std::fabs(ta[i]) > ha[i] + hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2];
    const float tb = t.x * rb[i] + t.y * rb[3 + i] + t.z * rb[6 + i];
    apart |= std::fabs(tb) > hb[i] + ha[0] * ar[0][i] + ha[1] * ar[1][i] + ha[2] * ar[2][i];
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      // The axis is the cross product of a's axis i and b's axis j. It is not normalised, which is
      // fine because both sides scale by the same length. There is no early exit, so the work is
      // the same for each pair.
      apart |= std::fabs(ta[i2] * r[i1][j] - ta[i1] * r[i2][j]) >
               ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j] + hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
    }
  }
  return !apart;
}

void BM_OrientedBoxIntersects(benchmark::State& state) {
  const std::vector<Pair> pairs = MakePairs();
  const int overlaps = bench_clock::CompareCounts(
      state, kPairs,
      [&] {
        int n = 0;
        for (const Pair& p : pairs) n += p.a.Intersects(p.b) ? 1 : 0;
        return n;
      },
      [&] {
        int n = 0;
        for (const Pair& p : pairs) n += PlainIntersects(p.a, p.b) ? 1 : 0;
        return n;
      });
  // The cast comes before the division, as an integer division would give 0 for a share below 1.
  state.counters["overlapping"] = static_cast<double>(overlaps) / kPairs;
}
BENCHMARK(BM_OrientedBoxIntersects)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The parameter search per call against one GetLength.
void BM_BezierParameterAtLength(benchmark::State& state) {
  const EBezierCurve curve(OstVector_cl(0, 0, 0), OstVector_cl(300, 900, 0),
                           OstVector_cl(1200, 100, 40), OstVector_cl(2000, 800, 0));
  // Taken once before the loop, so its cost stays out of the timed calls.
  const float total = curve.GetTotalLength();
  constexpr int kCalls = 1000;
  double refSeconds = 0, ownSeconds = 0;
  float sink = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < kCalls; ++i)
      sink += curve.GetParameterAtLength(total * (i + 0.5f) / kCalls);
    const Clock::time_point t1 = Clock::now();
    // The half step puts the parameters at 0.0005 to 0.9995, clear of both curve ends. Adding to
    // sink, which is handed to DoNotOptimize, keeps the calls from being dropped.
    for (int i = 0; i < kCalls; ++i) sink += curve.GetLength((i + 0.5f) / kCalls);
    const Clock::time_point t2 = Clock::now();
    benchmark::DoNotOptimize(sink);
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  bench_clock::SetRatioCounters(state, refSeconds, ownSeconds, kCalls);
}
BENCHMARK(BM_BezierParameterAtLength)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
