#include "router/geometry/RouterGeometry.h"

#include "objects/core/EGenericObject.h"
#include "ostra71/math/OstMath.h"

#include <cmath>

namespace RouterGeometry {

namespace {

// Crossings this close to an end of either segment (as a fraction of its
// length) do not count: neighbouring pieces of one outline share their ends.
constexpr float kEndMargin = 0.001f;
// Below this plan cross product of the two directions the segments are
// taken as parallel.
constexpr float kParallel = 0.001f;
// The same for the closest-point search, on (u.u)(v.v) - (u.v)^2.
constexpr float kParallelDistance = 0.01f;
constexpr float kEndDistance = 0.01f;
constexpr float kRadiansToDegrees = 57.295776f;
constexpr int kMaxHullPoints = 8;
// Of points nearer than this in both x and y only the last takes part in a
// hull: a box's corners above each other differ by rounding only.
constexpr float kClusterDistance = 3.0f;

float PlanCross(const OstVector_cl& a, const OstVector_cl& b) {
  return a.x * b.y - a.y * b.x;
}
float PlanDot(const OstVector_cl& a, const OstVector_cl& b) {
  return a.x * b.x + a.y * b.y;
}
bool HasPlanLength(const OstVector_cl& d) {
  return d.x != 0.0f || d.y != 0.0f;
}

float Clamp01(float v) {
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The point at parameter t of from + t * d, z included.
OstVector_cl At(const OstVector_cl& from, const OstVector_cl& d, float t) {
  return OstVector_cl(from.x + t * d.x, from.y + t * d.y, from.z + t * d.z);
}

// The parameter of point p along b.start + t * d, measured on x, or on y
// when d has no x part.
float ParamAlong(const OstVector_cl& p, const OstVector_cl& origin, const OstVector_cl& d) {
  if (d.x != 0.0f) return (p.x - origin.x) / d.x;
  return (p.y - origin.y) / d.y;
}

}  // namespace

float Orientation(const OstVector_cl& a, const OstVector_cl& p, const OstVector_cl& c) {
  return (a.x - p.x) * (c.y - p.y) - (a.y - p.y) * (c.x - p.x);
}

bool IsBetween(const OstVector_cl& q, const ERouterSegment& s, const OstVector_cl& e) {
  const OstVector_cl& a = s.start;
  if (a.x != e.x) return (a.x <= q.x && q.x <= e.x) || (e.x <= q.x && q.x <= a.x);
  return (a.y <= q.y && q.y <= e.y) || (e.y <= q.y && q.y <= a.y);
}

bool IsOnSegment(const OstVector_cl& q, const ERouterSegment& s) {
  return IsBetween(q, s, s.end);
}

float SegmentDistance(const OstVector_cl& a0, const OstVector_cl& a1, const OstVector_cl& b0,
                      const OstVector_cl& b1) {
  const OstVector_cl u = a1 - a0;
  const OstVector_cl v = b1 - b0;
  const OstVector_cl r = a0 - b0;
  const float uu = PlanDot(u, u);
  const float vv = PlanDot(v, v);
  const float vr = PlanDot(v, r);
  float s = 0.0f;
  float t = 0.0f;
  if (uu == 0.0f && vv == 0.0f) {
    // Two points.
  } else if (uu == 0.0f) {
    t = Clamp01(vr / vv);
  } else {
    const float ur = PlanDot(u, r);
    if (vv == 0.0f) {
      s = Clamp01(-ur / uu);
    } else {
      const float uv = PlanDot(u, v);
      const float denominator = uu * vv - uv * uv;
      s = denominator < kParallelDistance ? 0.0f : Clamp01((uv * vr - ur * vv) / denominator);
      t = (uv * s + vr) / vv;
      if (t < 0.0f) {
        t = 0.0f;
        s = Clamp01(-ur / uu);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = Clamp01((uv - ur) / uu);
      }
    }
  }
  const OstVector_cl pa = At(a0, u, s);
  const OstVector_cl pb = At(b0, v, t);
  return std::sqrt((pa.x - pb.x) * (pa.x - pb.x) + (pa.y - pb.y) * (pa.y - pb.y));
}

int IntersectSegments(const ERouterSegment& a, const ERouterSegment& b, OstVector_cl* p,
                      OstVector_cl* q) {
  const OstVector_cl dA = a.end - a.start;
  const OstVector_cl dB = b.end - b.start;
  const OstVector_cl w = a.start - b.start;
  const float h = PlanCross(dA, dB);
  const float l = PlanCross(dA, w);
  const float m = PlanCross(dB, w);

  if (std::fabs(h) >= kParallel) {
    const float tA = m / h;
    const float tB = l / h;
    const float lo = kEndMargin;
    const float hi = 1.0f - kEndMargin;
    if (tA < lo || tA > hi || tB < lo || tB > hi) return 0;
    *p = At(a.start, dA, tA);
    return 1;
  }
  if (l != 0.0f || m != 0.0f) return 0;

  // Collinear.
  const bool aHasLength = HasPlanLength(dA);
  const bool bHasLength = HasPlanLength(dB);
  if (aHasLength && bHasLength) {
    float r = ParamAlong(a.start, b.start, dB);
    float u = ParamAlong(a.end, b.start, dB);
    if (r > u) {
      const float swap = r;
      r = u;
      u = swap;
    }
    if (r > 1.0f || u < 0.0f) return 0;
    if (r < kEndMargin) r = 0.0f;
    if (u > 1.0f - kEndMargin) u = 1.0f;
    *p = At(b.start, dB, r);
    if (r == u) return 1;
    *q = At(b.start, dB, u);
    return 2;
  }
  if (aHasLength) {
    if (!IsOnSegment(b.start, a)) return 0;
    *p = b.start;
    return 1;
  }
  if (bHasLength) {
    if (!IsOnSegment(a.start, b)) return 0;
    *p = a.start;
    return 1;
  }
  if (a.start.x != b.start.x || a.start.y != b.start.y) return 0;
  *p = a.start;
  return 1;
}

bool SegmentsCross(const ERouterSegment& a, const OstVector_cl& a1, const ERouterSegment& b,
                   const OstVector_cl& b1) {
  OstVector_cl p;
  OstVector_cl q;
  return IntersectSegments(ERouterSegment(a.start, a1), ERouterSegment(b.start, b1), &p, &q) != 0;
}

bool IsAtSegmentEnd(const ERouterSegment& s, const OstVector_cl& q) {
  return (q - s.end).GetLength() <= kEndDistance;
}

void MakePlacement(EGenericObject* actor, const OstVector_cl& position, float heading,
                   uint32_t payload, EPlacement* out) {
  OstVector_cl placed = position;
  OstMatrix3x3_cl rotation;
  Ostra::Math.EulerToMatrix(heading * kRadiansToDegrees, 0.0f, 0.0f, rotation);
  actor->ComputePlacement(placed, rotation);
  out->position = placed;
  out->rotation = rotation;
  out->payload = payload;
}

int ConvexHull(const OstVector_cl* points, int count, OstVector_cl* out) {
  if (points == nullptr || out == nullptr || count <= 0) return 0;
  // The hull serves box outlines (eight corners at most); further points are
  // ignored, so neither the scratch arrays nor out can be overrun.
  if (count > kMaxHullPoints) count = kMaxHullPoints;

  OstVector_cl kept[kMaxHullPoints];
  int numKept = 0;
  for (int i = 0; i < count; ++i) {
    bool later = false;
    for (int j = i + 1; j < count && !later; ++j) {
      later = std::fabs(points[j].x - points[i].x) < kClusterDistance &&
              std::fabs(points[j].y - points[i].y) < kClusterDistance;
    }
    if (!later) kept[numKept++] = points[i];
  }

  int pivot = 0;
  for (int i = 1; i < numKept; ++i) {
    if (kept[i].y > kept[pivot].y) pivot = i;
  }
  const OstVector_cl top = kept[pivot];
  kept[pivot] = kept[0];
  kept[0] = top;

  // Insertion sort by angle around the pivot: stable, and safe with a
  // comparator that treats points collinear with the pivot as equal.
  for (int i = 2; i < numKept; ++i) {
    const OstVector_cl c = kept[i];
    int j = i;
    while (j > 1 && Orientation(c, top, kept[j - 1]) > 0.0f) {
      kept[j] = kept[j - 1];
      --j;
    }
    kept[j] = c;
  }

  OstVector_cl hull[kMaxHullPoints];
  int numHull = 0;
  for (int i = 0; i < numKept; ++i) {
    const OstVector_cl& c = kept[i];
    while (numHull >= 2 && i >= 2 && Orientation(hull[numHull - 2], hull[numHull - 1], c) > 0.0f) {
      --numHull;
    }
    hull[numHull++] = c;
  }
  for (int i = 0; i < numHull; ++i) out[i] = hull[i];
  return numHull;
}

}  // namespace RouterGeometry
