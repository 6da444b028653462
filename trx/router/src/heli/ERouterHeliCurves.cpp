// The helicopter search's curve operations: the climb and descent curves,
// their check against the helicopters in flight, the fit that shortens them
// until one is clear, and the control-polygon distance to an obstacle.
#include "heli/ERouterHeliSearch.h"

#include "objects/core/EGenericObject.h"
#include "ostra71/math/OstMath.h"
#include "router/collision/ECollisionObject.h"
#include "router/environment/ECollisionGrid.h"
#include "router/geometry/EPlacement.h"
#include "router/service/ERouteFinder.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/scene/ESceneGameServices.h"

#include <algorithm>
#include <cmath>

namespace heli_geometry {

OstVector_cl PlanUnit(const OstVector_cl& v, const OstVector_cl& fallback) {
  const float length = std::hypot(v.x, v.y);
  if (!(length > 0.0f)) return fallback;
  return OstVector_cl(v.x / length, v.y / length, 0.0f);
}

float PlanDistance(const OstVector_cl& a, const OstVector_cl& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

const OstVector_cl& EndPoint(const EBezierCurve& curve) {
  const int last = std::clamp(curve.GetDegree(), 0, 3);
  return curve.GetPoint(last);
}

float TangentLength(const OstVector_cl& a, const OstVector_cl& b) {
  return std::min(PlanDistance(a, b) * 0.5f, ERouterHeliSearch::kMaxTangent);
}

}  // namespace heli_geometry

namespace {

// The climb check's box growth and the tilt at full speed (degrees).
constexpr float kCheckMargin = 5.0f;
constexpr float kFullSpeedPitch = 15.0f;
// A game step of the check flies this many steps' way.
constexpr float kStepsPerCheck = 50.0f;
// A climb curve's tangents: this share of the x distance between its ends
// (the landing end's tangent a fifth of that); the control point near the
// ground lies at this share of the flight height.
constexpr float kClimbTangentShare = 0.4f;
constexpr float kDescentEndTangentShare = 0.2f;
constexpr float kClimbLowShare = 0.3f;
// Below the flight height the helicopter flies at this share of its speed
// on the ground, rising to the whole speed at the flight height.
constexpr float kLowSpeedShare = 0.3f;

OstVector_cl WithHeliHeight(const OstVector_cl& p, float height) {
  return OstVector_cl(p.x, p.y, height);
}

}  // namespace

EBezierCurve ERouterHeliSearch::BuildClimbCurve(const EBezierCurve& curve, bool climbing,
                                                float b) const {
  using heli_geometry::PlanUnit;
  const float h = GetFlightHeight();
  const OstVector_cl none(0.0f, 0.0f, 0.0f);
  if (climbing) {
    const float t = curve.GetParameterAtLength(b);
    const OstVector_cl q = WithHeliHeight(curve.GetPointAt(t), h);
    const OstVector_cl tangent = PlanUnit(curve.GetTangent(t), none);
    const OstVector_cl& first = curve.GetPoint(0);
    const OstVector_cl p0(first.x, first.y, m_startHeight);
    // The x difference alone sets the tangents' length.
    const float u = std::min(kClimbTangentShare * std::fabs(q.x - p0.x), kMaxTangent);
    const OstVector_cl p1 =
        WithHeliHeight(p0 + HeadingToVector(m_startHeading) * u,
                       kClimbLowShare * h + (1.0f - kClimbLowShare) * m_startHeight);
    const OstVector_cl p2 = WithHeliHeight(q - tangent * u, h);
    return EBezierCurve(p0, p1, p2, q);
  }
  const float t = curve.GetParameterAtLength(curve.GetTotalLength() - b);
  const OstVector_cl q = WithHeliHeight(curve.GetPointAt(t), h);
  const OstVector_cl tangent = PlanUnit(curve.GetTangent(t), none);
  const OstVector_cl g = WithHeliHeight(heli_geometry::EndPoint(curve), 0.0f);
  const OstVector_cl endTangent = PlanUnit(curve.GetTangent(1.0f), none);
  const float u = std::min(kClimbTangentShare * std::fabs(g.x - q.x), kMaxTangent);
  const OstVector_cl p1 = WithHeliHeight(q + tangent * u, h);
  const OstVector_cl p2 =
      WithHeliHeight(g - endTangent * (kDescentEndTangentShare * u), kClimbLowShare * h);
  return EBezierCurve(q, p1, p2, g);
}

// The helicopter flies the curve in game steps, slower while it is low;
// each step's pose, tilted by its speed, is tested against the helicopters
// in flight.
bool ERouterHeliSearch::CheckClimbCurve(const EBezierCurve& curve, bool climbing) const {
  const float length = curve.GetTotalLength();
  if (!(length > 0.0f)) return true;
  const float fullSpeed = m_start.speed;
  const float stepSeconds = ESceneGameServices::Get()->GetStepSeconds();
  // A helicopter that does not move never gets through; a step that does
  // not advance would repeat for ever.
  if (!(fullSpeed > 0.0f) || !std::isfinite(fullSpeed) || !(stepSeconds > 0.0f)) return false;
  if (m_actor == nullptr) return false;
  // Low down the helicopter flies at 0.3 of its speed at least: a curve
  // that would take more steps than the limit even so is refused before
  // the first test.
  const float slowestStep = kLowSpeedShare * fullSpeed * stepSeconds * kStepsPerCheck;
  if (!(length / slowestStep <= static_cast<float>(kMaxCheckSteps))) return false;

  float speed = climbing ? 0.0f : fullSpeed;
  float reference =
      (m_flags & kFlagHighFlight) != 0 ? GetFlightHeight() : (climbing ? 0.0f : kFlightHeight);
  float flown = 0.0f;
  ERouteFinder* finder = TRX::Router();
  // One step more for a first step that stands (climbing from the high
  // flight height's reference, the speed is still 0) and one for rounding.
  for (int step = 0; step < kMaxCheckSteps + 2; ++step) {
    if (reference < kFlightHeight) {
      const float rise = std::max(reference / kFlightHeight, 0.0f);
      speed = fullSpeed * (kLowSpeedShare + (1.0f - kLowSpeedShare) * rise);
    }
    flown += speed * stepSeconds * kStepsPerCheck;
    const float t = curve.GetParameterAtLength(flown);
    const OstVector_cl point = curve.GetPointAt(t);
    EPlacement placement;
    placement.position = WithHeliHeight(point, point.z + GroundHeightAt(point));
    const float yaw = VectorToHeading(curve.GetTangent(t)) * heli_geometry::kRadiansToDegrees;
    Ostra::Math.EulerToMatrix(yaw, kFullSpeedPitch * speed / fullSpeed, 0.0f, placement.rotation);
    if (finder->HasCollision(m_actor, placement, OF_IGNORE_MOVING | OF_FLYING_HELIS_ONLY,
                             kCheckMargin)) {
      return false;
    }
    if (flown >= length) return true;
    reference = point.z;
  }
  return false;
}

bool ERouterHeliSearch::FitClimbCurve(const EBezierCurve& curve, bool climbing, float x,
                                      EBezierCurve& out) const {
  float b = std::min(x, kMaxClimbDistance);
  for (int attempt = 0; attempt < kMaxFitTries; ++attempt) {
    const EBezierCurve candidate = BuildClimbCurve(curve, climbing, b);
    if (CheckClimbCurve(candidate, climbing)) {
      out = candidate;
      return true;
    }
    b *= 0.5f;
  }
  return false;
}

// The segment distance is 0 already when a segment's end lies inside the
// outline, so every control point counts, the last one too: a last point
// inside is the end of a segment that crosses the outline.
float ERouterHeliSearch::ControlPolygonDistance(const EBezierCurve& curve,
                                                const ECollisionObject& obstacle) {
  const int degree = std::clamp(curve.GetDegree(), 0, 3);
  float best = 1e30f;
  for (int i = 0; i < degree; ++i) {
    best = std::min(best, obstacle.GetSegmentDistance(curve.GetPoint(i), curve.GetPoint(i + 1)));
    if (best <= 0.0f) return 0.0f;
  }
  return best;
}
