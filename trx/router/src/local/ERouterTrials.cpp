// Manoeuvre trials: a manoeuvre taken off the open list is driven step by
// step with the search box, accelerating towards the terrain speed, placed
// on the ground at every step and tested against the obstacles near the
// way. The way is cut into stretches (400 units for vehicles, 100 otherwise)
// whose obstacles are collected once; a stretch with none that matter is
// crossed in one jump, without placement or box tests. A manoeuvre that
// gets through becomes one move (two for a shunt); one that hits an
// obstacle fails and, unless it was a direct straight, tells the detour
// logic about every obstacle it hit.
//
// The search box is moved with SetTransformFast, which leaves its cached
// bounds behind: it is only tested for overlaps here, never filed into or
// queried against a grid (the stretches' queries use boxes of their own).
#include "local/ERouterLocalSearch.h"

#include "actions/base/ActionVars.h"
#include "baselib/system/ProfilingIds.h"
#include "environment/ObstacleRules.h"
#include "objects/core/EGenericObject.h"
#include "ostra71/system/OstProfiling.h"
#include "router/environment/ERouterEnvironment.h"
#include "router/geometry/RouterGeometry.h"
#include "world/geometry/GeometryHelpers.h"

#include <algorithm>
#include <cmath>

struct ERouterLocalSearch::TrialLeg {
  // The curve of a curve leg; null for a straight from `from` to `to`.
  const EBezierCurve* curve = nullptr;
  OstVector_cl from{0.0f, 0.0f, 0.0f};
  OstVector_cl to{0.0f, 0.0f, 0.0f};
  // The 3D distance of a straight, the arc length of a curve.
  float length = 0.0f;
  // Half the step length, or half the distance between the leg's ends
  // when that is smaller: how far around the way obstacles are collected.
  float arm = 0.0f;
  // A curve's chord ends, about every 20 units, for the test whether an
  // obstacle lies near it.
  std::vector<OstVector_cl> chords;
};

namespace {
namespace local_trials {

constexpr float kPi = 3.14159265f;
// A step shorter than this fails the trial (the actor cannot move on).
constexpr float kShortestStep = 0.1f;
// Longer than any way across the map (+-16384 on both axes).
constexpr float kLongestWay = 100000.0f;
// Chords of about this length test a curve's nearness to an obstacle.
constexpr float kChordsPerUnit = 0.05f;

struct TrialProfiling {
  int straight = 0;
  int curve = 0;
  int shunting = 0;
};

// The trials' profiling elements, registered with the engine on first use.
const TrialProfiling& Profiling() {
  static TrialProfiling ids;
  if (ids.straight == 0) {
    ids.straight = BLNextProfilingId();
    Ostra::Profiling.AddElement(ids.straight, "ERouterLocalSearch::TryStraightMove", 1);
    ids.curve = BLNextProfilingId();
    Ostra::Profiling.AddElement(ids.curve, "ERouterLocalSearch::TryCurveMove", 1);
    // Registered under the curve trial's names; not timed on their own.
    Ostra::Profiling.AddElement(BLNextProfilingId(), "ERouterLocalSearch::TryCurveMove 2", 0);
    Ostra::Profiling.AddElement(BLNextProfilingId(), "ERouterLocalSearch::TryCurveMove 3", 0);
    ids.shunting = BLNextProfilingId();
    Ostra::Profiling.AddElement(ids.shunting, "ERouterLocalSearch::TryShuntingMove", 1);
  }
  return ids;
}

// The state a trial starts from: the item's, in the item's direction; a
// vehicle that changes direction starts from standstill.
SearchState TrialStart(const SearchItem& item, bool stopToReverse) {
  SearchState out = item.start;
  out.direction = item.direction;
  if (stopToReverse && item.start.direction != item.direction) out.speed = 0.0f;
  return out;
}

float ArmOf(float stepLength, const OstVector_cl& a, const OstVector_cl& b) {
  return std::fmin(stepLength * 0.5f, (b - a).GetLength() * 0.5f);
}

// The heading of a curve's tangent, turned round when driven in reverse.
float TangentHeading(const EBezierCurve& curve, float t, bool reverse) {
  float heading = VectorToHeading(curve.GetTangent(t));
  if (reverse) {
    heading += kPi;
    if (heading >= kTwoPi) heading -= kTwoPi;
  }
  return heading;
}

// The distance from p to the chord a-b: the nearer end when p's projection
// in plan view falls outside it, else the 3D distance to the point of the
// chord over the projection (its height interpolated).
float ChordDistance(const OstVector_cl& p, const OstVector_cl& a, const OstVector_cl& b) {
  const float ux = b.x - a.x;
  const float uy = b.y - a.y;
  const float dot = (p.x - a.x) * ux + (p.y - a.y) * uy;
  if (dot <= 0.0f) return (p - a).GetLength();
  const float lengthSquared = ux * ux + uy * uy;
  if (lengthSquared <= dot) return (p - b).GetLength();
  return (p - (a + (b - a) * (dot / lengthSquared))).GetLength();
}

bool IsCurveUsable(const EBezierCurve& curve) {
  return curve.GetDegree() == 2 || curve.GetDegree() == 3;
}

}  // namespace local_trials
}  // namespace

void ERouterLocalSearch::CollectTrialObstacles(const TrialLeg& leg, const OstVector_cl& a,
                                               const OstVector_cl& b,
                                               std::vector<ECollisionObject*>& kept) {
  using namespace local_trials;
  const float grow = leg.arm + m_boxRadius;
  const OstVector_cl min(std::fmin(a.x, b.x) - grow, std::fmin(a.y, b.y) - grow, 0.0f);
  const OstVector_cl max(std::fmax(a.x, b.x) + grow, std::fmax(a.y, b.y) + grow, 0.0f);
  CollectObstacles(min, max, kept);
  auto ignored = [&](const ECollisionObject* obstacle) {
    const EActor* owner = obstacle->GetOwner();
    if (owner != nullptr && owner == m_actor) return true;
    const bool isArea = obstacle->GetType() == ECollisionObject::kTypeVirtual;
    if (obstacle->GetSpeedFactor(m_actor) > 0.0f) {
      // Passable: only the water a boat must stay in matters (the water
      // test).
      return !(isArea && m_waterArea != nullptr && ObstacleRules::IsWaterArea(owner));
    }
    if (ObstacleRules::IsArrestedPerson(owner)) return true;
    if (isArea) return false;
    if (leg.curve == nullptr) {
      return !(obstacle->GetSegmentDistance(leg.from, leg.to) <= m_boxRadius);
    }
    const auto* box = dynamic_cast<const ECollisionBox*>(obstacle);
    if (box == nullptr) return false;
    const OstVector_cl& centre = box->GetBox().GetPosition();
    const float reach = box->GetBox().GetRadius() + m_boxHeightRadius;
    for (size_t k = 0; k + 1 < leg.chords.size(); ++k) {
      if (ChordDistance(centre, leg.chords[k], leg.chords[k + 1]) <= reach) return false;
    }
    return true;
  };
  kept.erase(std::remove_if(kept.begin(), kept.end(), ignored), kept.end());
}

bool ERouterLocalSearch::RunLeg(const SearchItem& item, const TrialLeg& leg, SearchState& out,
                                bool direct) {
  using namespace local_trials;
  ERouterEnvironment& environment = GetEnvironment();
  const float startSpeed = m_start.speed;
  const float acceleration = tx_rf_acf.m_floatValue * startSpeed;
  const bool reverse = out.direction == kSearchReverse;
  const EBezierCurve* curve = leg.curve;
  const OstVector_cl way = leg.to - leg.from;
  // A way longer than the map is across (a damaged record) is never driven.
  if (!(leg.length <= kLongestWay)) return false;
  // Stretches of at most the segment length; a damaged segment length gives
  // one.
  const float stretches = std::floor(leg.length / m_segmentLength);
  const int numStretches =
      stretches >= 0.0f && stretches < 1e6f ? static_cast<int>(stretches) + 1 : 1;

  float travelled = 0.0f;
  float parameter = 0.0f;
  std::vector<ECollisionObject*> kept;
  // The kept obstacles the box must not overlap (the others are the water
  // a boat stays in).
  std::vector<ECollisionObject*> blocking;
  for (int i = 0; i < numStretches; ++i) {
    const bool lastStretch = i == numStretches - 1;
    const float startFraction = static_cast<float>(i) / static_cast<float>(numStretches);
    const float endFraction =
        lastStretch ? 1.0f : static_cast<float>(i + 1) / static_cast<float>(numStretches);
    const OstVector_cl a =
        curve != nullptr ? curve->GetPointAt(startFraction) : leg.from + way * startFraction;
    const OstVector_cl b = curve != nullptr ? curve->GetPointAt(endFraction)
                           : lastStretch    ? leg.to
                                            : leg.from + way * endFraction;
    CollectTrialObstacles(leg, a, b, kept);

    if (kept.empty()) {
      // Nothing near this stretch: over it in one jump.
      if (curve == nullptr) {
        travelled = lastStretch ? leg.length : leg.length * endFraction;
        if (lastStretch) {
          out.position.x = leg.to.x;
          out.position.y = leg.to.y;
        } else {
          out.position = b;
        }
      } else {
        parameter = endFraction;
        travelled = curve->GetLength(parameter);
        if (lastStretch) {
          out.position.x = b.x;
          out.position.y = b.y;
          out.heading = TangentHeading(*curve, 1.0f, reverse);
        } else {
          out.position = b;
        }
      }
      out.speed = environment.GetSpeed(m_actor, out.position) * startSpeed;
      continue;
    }

    blocking.clear();
    for (ECollisionObject* obstacle : kept) {
      if (!(obstacle->GetSpeedFactor(m_actor) > 0.0f)) blocking.push_back(obstacle);
    }
    const float stretchEnd =
        curve != nullptr ? endFraction : (lastStretch ? leg.length : leg.length * endFraction);
    do {
      const float maximum = environment.GetSpeed(m_actor, out.position) * startSpeed;
      out.speed = out.speed < maximum ? std::fmin(out.speed + acceleration, maximum) : maximum;
      float step = m_stepTimeFactor * out.speed;
      if (reverse) step *= 0.5f;
      if (!(step >= kShortestStep)) return false;
      travelled += step;
      if (curve == nullptr) {
        if (travelled < leg.length) {
          const float share = step / leg.length;
          out.position.x += share * way.x;
          out.position.y += share * way.y;
        } else {
          out.position.x = leg.to.x;
          out.position.y = leg.to.y;
        }
      } else {
        parameter = std::fmin(curve->GetParameterAtLength(travelled), endFraction);
        const OstVector_cl p = curve->GetPointAt(parameter);
        out.position.x = p.x;
        out.position.y = p.y;
        out.heading = TangentHeading(*curve, parameter, reverse);
      }

      EPlacement placement;
      RouterGeometry::MakePlacement(m_actor, out.position, out.heading, 0, &placement);
      out.position = placement.position;
      mCollisionBox.SetTransformFast(placement.position, placement.rotation);
      if (m_waterArea != nullptr && !IsInWater(item, mCollisionBox, kept)) return false;

      bool hit = false;
      for (ECollisionObject* obstacle : blocking) {
        if (!mCollisionBox.Intersects(*obstacle)) continue;
        if (direct) return false;
        AvoidObstacle(item, obstacle);
        hit = true;
      }
      if (hit) return false;
    } while (curve != nullptr ? parameter < stretchEnd : travelled < stretchEnd);
  }
  return true;
}

int ERouterLocalSearch::TryStraightMove(const SearchItem& item, SearchState& out, bool direct) {
  using namespace local_trials;
  OstProfilingScope profiling(Profiling().straight);
  if (m_actor == nullptr || item.mTarget == nullptr) return 0;
  out = TrialStart(item, m_stopToReverse);
  TrialLeg leg;
  leg.from = item.start.position;
  leg.to = item.mTarget->position;
  leg.length = (leg.to - leg.from).GetLength();
  leg.arm = ArmOf(m_stepLength, leg.from, leg.to);
  if (!RunLeg(item, leg, out, direct)) return 0;
  return AddMove(SearchMove::Straight(item.direction, item.start, out), item.parentMove);
}

namespace {
namespace local_trials {

// The chord ends of a curve, about every 20 units of its length.
void FillChords(const EBezierCurve& curve, std::vector<OstVector_cl>& chords) {
  const float count = std::floor(curve.GetTotalLength() * kChordsPerUnit);
  const int numChords = count >= 0.0f && count < 1e5f ? static_cast<int>(count) + 1 : 1;
  chords.resize(static_cast<size_t>(numChords) + 1);
  for (int k = 0; k <= numChords; ++k) {
    chords[static_cast<size_t>(k)] =
        curve.GetPointAt(static_cast<float>(k) / static_cast<float>(numChords));
  }
}

}  // namespace local_trials
}  // namespace

int ERouterLocalSearch::TryCurveMove(const SearchItem& item, SearchState& out) {
  using namespace local_trials;
  OstProfilingScope profiling(Profiling().curve);
  if (m_actor == nullptr || item.mTarget == nullptr || !IsCurveUsable(item.curve1)) return 0;
  out = TrialStart(item, m_stopToReverse);
  TrialLeg leg;
  leg.curve = &item.curve1;
  leg.length = item.curve1.GetTotalLength();
  leg.arm = ArmOf(m_stepLength, item.start.position, item.mTarget->position);
  FillChords(item.curve1, leg.chords);
  if (!RunLeg(item, leg, out, false)) return 0;
  return AddMove(SearchMove::Along(item.direction, item.curve1, item.start, out), item.parentMove);
}

int ERouterLocalSearch::TryShuntingMove(const SearchItem& item, SearchState& out) {
  using namespace local_trials;
  OstProfilingScope profiling(Profiling().shunting);
  if (m_actor == nullptr || item.mTarget == nullptr || !IsCurveUsable(item.curve1) ||
      !IsCurveUsable(item.curve2)) {
    return 0;
  }
  out = TrialStart(item, m_stopToReverse);
  const OstVector_cl turn = item.curve2.GetPoint(0);
  TrialLeg first;
  first.curve = &item.curve1;
  first.length = item.curve1.GetTotalLength();
  first.arm = ArmOf(m_stepLength, item.start.position, turn);
  FillChords(item.curve1, first.chords);
  if (!RunLeg(item, first, out, false)) return 0;

  // The actor stops at the turning point and sets off the other way.
  SearchState mid = out;
  mid.speed = 0.0f;
  out.direction = item.direction == kSearchForward ? kSearchReverse : kSearchForward;
  out.speed = 0.0f;
  TrialLeg second;
  second.curve = &item.curve2;
  second.length = item.curve2.GetTotalLength();
  second.arm = ArmOf(m_stepLength, turn, item.mTarget->position);
  FillChords(item.curve2, second.chords);
  if (!RunLeg(item, second, out, false)) return 0;

  const int firstMove =
      AddMove(SearchMove::Along(item.direction, item.curve1, item.start, mid), item.parentMove);
  return AddMove(SearchMove::Along(out.direction, item.curve2, mid, out), firstMove);
}
