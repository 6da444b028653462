// The street route as a path: straight sections between the lane points,
// joined at every inner lane point by a quadratic curve that cuts the
// corner, driven forwards only (kind 3).
#include "street/ERouterStreetSearch.h"

#include "world/geometry/EBezierCurve.h"
#include "world/geometry/GeometryHelpers.h"

#include <algorithm>
#include <cmath>

namespace {
namespace street_path {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

OstVector_cl Midpoint(const OstVector_cl& a, const OstVector_cl& b) {
  return OstVector_cl((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
}

// The vector from a towards b of length min(0.4 |b - a|, 200): where the
// corner curves leave the straight section.
OstVector_cl Cut(const OstVector_cl& a, const OstVector_cl& b) {
  const OstVector_cl d(b.x - a.x, b.y - a.y, b.z - a.z);
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (length <= 0.0f) return OstVector_cl(0.0f, 0.0f, 0.0f);
  const float cut =
      std::min(ERouterStreetSearch::kCornerCutShare * length, ERouterStreetSearch::kMaxCornerCut);
  const float scale = cut / length;
  return OstVector_cl(d.x * scale, d.y * scale, d.z * scale);
}

OstVector_cl Plus(const OstVector_cl& a, const OstVector_cl& b) {
  return OstVector_cl(a.x + b.x, a.y + b.y, a.z + b.z);
}

OstVector_cl Minus(const OstVector_cl& a, const OstVector_cl& b) {
  return OstVector_cl(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The path's heading in degrees of the direction from a to b.
float HeadingDegrees(const OstVector_cl& a, const OstVector_cl& b) {
  return static_cast<float>(static_cast<double>(VectorToHeading(Minus(b, a))) * kDegreesPerRadian);
}

}  // namespace street_path
}  // namespace

void ERouterStreetSearch::BuildStreetPath(const std::vector<OstVector_cl>& lanePoints,
                                          ERouterPath& path) {
  using namespace street_path;
  path.Clear();
  const size_t m = lanePoints.size();
  if (m < 2) return;
  path.SetKind(ERouterPath::kCurvesForward);
  const OstVector_cl& p0 = lanePoints[0];
  const OstVector_cl& p1 = lanePoints[1];
  path.AddWaypoint(p0, HeadingDegrees(p0, p1), 0);
  if (m == 2) {
    path.AddCurve(p1, EBezierCurve(p0, Midpoint(p0, p1), p1), ERouterPath::kForward);
    return;
  }
  OstVector_cl end = Minus(p1, Cut(p0, p1));
  path.AddCurve(end, EBezierCurve(p0, Midpoint(p0, p1), end), ERouterPath::kForward);
  for (size_t i = 1; i + 1 < m; ++i) {
    const OstVector_cl& corner = lanePoints[i];
    const OstVector_cl& next = lanePoints[i + 1];
    const OstVector_cl cut = Cut(corner, next);
    const OstVector_cl start = Plus(corner, cut);
    path.AddCurve(start, EBezierCurve(end, corner, start), ERouterPath::kForward);
    // The route stops short of the last lane point by the same cut.
    end = Minus(next, cut);
    path.AddCurve(end, EBezierCurve(start, Midpoint(corner, next), end), ERouterPath::kForward);
  }
}
