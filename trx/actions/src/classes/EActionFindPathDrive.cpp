// EActionFindPath in its following state: the path smoothing, one driving
// step along the found path with speed control and the obstacle
// look-ahead, waiting, the hose's reach and following a moving object.
#include "actions/base/ActionVars.h"
#include "actions/classes/EActionFindPath.h"
#include "actions/classes/EActionMove.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectMarkServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/core/EObjectVars.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/game/OstPhysics.h"
#include "world/actors/ActorType.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/geometry/EBezierCurve.h"
#include "world/geometry/EPolygon.h"
#include "world/scene/EScene.h"
#include "classes/FindPathSupport.h"

#include <algorithm>
#include <cmath>

namespace {

// Path flag bits: the driving direction changes; backward driving.
constexpr uint8_t kFlagDirectionChange = 1;
constexpr uint8_t kFlagBackward = 2;
// Game-step lengths are scaled by this to path units per speed unit.
constexpr float kStepScale = 50.0f;
// Headings closer than this count as the same way (degrees).
constexpr float kSameWayDegrees = 45.0f;
// The end heading counts as reached within this (degrees).
constexpr float kEndHeadingDegrees = 10.0f;
// Slower units than this count as standing for the speed limit.
constexpr float kMinFollowSpeed = 0.05f;
// A person behind somebody slower than this walks.
constexpr float kWalkingPace = 3.0f;
// The search flag of a smoothing search.
constexpr int kShortcutFlag = 0x200;
// The compute budget of one smoothing pass.
constexpr float kShortcutBudget = 0.1f;
// The persons' role of a drowning person (PersonRole ROLE_DROWNING).
constexpr int kDriveRoleDrowning = 4;
constexpr float kRadToDeg = 57.29578f;

// The default hose services: no object drags a hose.
EHoseReachServices g_noHoses;
// Set() puts g_noHoses back for a null argument, so this pointer is not null and callers can use
// it without a test.
EHoseReachServices* g_hoses = &g_noHoses;

using find_path::Distance2D;
using find_path::HeadingRotation;
using find_path::IsGameObject;

// The yaw of a rotation in degrees.
float YawOf(const OstMatrix3x3_cl& rotation) {
  // Column 0 is taken as the forward axis. atan2 keeps the quadrant, so a forward axis of (0, 1)
  // gives 90 and one of (0, -1) gives -90.
  const OstVector_cl forward = rotation.GetColumn(0);
  return std::atan2(forward.y, forward.x) * kRadToDeg;
}

// An angle brought into -180 .. 180 degrees.
float WrapDegrees(float degrees) {
  // The remainder is taken to the nearest multiple of 360, so 350 becomes -10 and -340 becomes 20.
  // Comparisons of two headings across the 180 degree seam depend on this.
  return std::remainder(degrees, 360.0f);
}

// Half of the bounding box's y extent, used as the half width of a mark. An owner without an
// entity or a model gets 0.
float ModelHalfWidth(EGenericObject* owner) {
  OstBaseEntity_cl* entity = owner->GetEntity();
  if (entity == nullptr || entity->GetModel() == nullptr) return 0.0f;
  OstBoundingBox_cl box;
  Ostra::Physics.GetEntityBoundingBox(entity, box);
  return (box.maxY - box.minY) * 0.5f;
}

// The waypoints between first and last replaced by the shortcut's one
// section, so that a curve path keeps its curves: the shortcut's curve, or
// the straight line between the two when it has none; last takes the flags
// of the connection that joins them.
void ReplaceRun(ERouterPath& path, int first, int last, const ERouterPath& shortcut) {
  // This access needs a shortcut of at least two waypoints; TryShortcut only passes on routes with
  // exactly two.
  const uint8_t flags = shortcut.GetWaypoint(1).flags;
  if (shortcut.GetCurveCount() > 1) {
    path.ReplaceSection(first, last, shortcut.GetCurve(1), flags, false);
    return;
  }
  const OstVector_cl& from = path.GetWaypoint(first).position;
  const OstVector_cl& to = path.GetWaypoint(last).position;
  // A middle control point halfway between the two ends makes the curve a straight line.
  path.ReplaceSection(first, last, EBezierCurve(from, (from + to) * 0.5f, to), flags, false);
}

// Without a scene, a boundary polygon or points in it nothing counts as outside, so a missing
// boundary does not end the following of an object.
bool OutsideBoundary(const EGenericObject& object) {
  EScene* scene = EScene::GetInstance();
  const EPolygon* boundary = scene != nullptr ? scene->GetBoundaryPolygon() : nullptr;
  if (boundary == nullptr || boundary->GetNumPoints() == 0) return false;
  const OstVector_cl& at = object.GetObjectPosition();
  return !boundary->IsPointInside(at.x, at.y);
}

}  // namespace

EHoseReachServices* EHoseReachServices::Get() {
  return g_hoses;
}

// The pointer is stored without taking ownership, so the services must live until another call
// replaces them.
void EHoseReachServices::Set(EHoseReachServices* services) {
  g_hoses = services != nullptr ? services : &g_noHoses;
}

// Outside street mode the path is always m_paths[1]. In street mode the three paths are driven in
// order: 0 to the street, 1 along it and 2 away from it. The clamp keeps the index inside the
// array.
ERouterPath& EActionFindPath::CurrentPath() {
  return m_paths[m_streetMode ? std::clamp(m_streetPathIndex, 0, 2) : 1];
}

// --- Driving ---

int EActionFindPath::DrivePath() {
  if (m_routeTarget == nullptr) {
    // A loaded record following a path without a target plans again.
    m_state = 0;
    return kRunning;
  }
  // Smoothing runs before the step, so that the step already uses the shortened path.
  DoSmoothing();
  if (tx_rf_debug.m_boolValue) {
    for (const ERouterPath& path : m_paths) EObjectRouteServices::Get()->DrawPath(path);
  }
  return FollowStep();
}

// Decides whether a street drive has anything left to do. The goal is the end of the last path
// that has waypoints. With no such path, or with the owner already within its own radius of that
// end, the state becomes 5 and FollowStep finishes. An empty first path is skipped by entering
// path 1 at once; if that is empty too, the drive is also done.
bool EActionFindPath::StartStreet() {
  EGenericObject* owner = GetOwner();
  int last = 2;
  while (last >= 0 && m_paths[last].IsEmpty()) --last;
  bool done = last < 0;
  if (!done) {
    const ERouterPath& final = m_paths[last];
    done = Distance2D(owner->GetObjectPosition(),
                      final.GetWaypoint(final.GetCount() - 1).position) < owner->GetRadius2D();
  }
  if (!done && m_paths[0].IsEmpty()) {
    m_streetPathIndex = 0;
    done = !EnterNextStreetPath(0.0f);
  }
  if (done) m_state = 5;
  return !done;
}

// Path 1 is joined at the chosen entry waypoint rather than at its start: with that waypoint at
// distance 40 and a remainder of 5 the position becomes 45. A return of false leaves index and
// position unchanged.
bool EActionFindPath::EnterNextStreetPath(float remainder) {
  if (m_streetPathIndex >= 2) return false;
  const int next = m_streetPathIndex + 1;
  const ERouterPath& path = m_paths[next];
  if (path.IsEmpty()) return false;
  float start = 0.0f;
  if (next == 1 && m_chosenEntry >= 0 && m_chosenEntry < path.GetCount()) {
    start = path.GetWaypoint(m_chosenEntry).distance;
  }
  m_streetPathIndex = next;
  m_pathPosition = start + remainder;
  return true;
}

int EActionFindPath::FollowStep() {
  EGenericObject* owner = GetOwner();
  EObjectRouteServices* route = EObjectRouteServices::Get();
  const bool street = m_streetMode;
  const float radius = owner->GetRadius2D();
  const OstVector_cl here = owner->GetObjectPosition();

  // The waiting test matters here: an owner blocked on its first step stays at position 0, and
  // without the test the start steps below would run again on each blocked step.
  const bool atStart = m_pathPosition == 0.0f && !m_waiting && (!street || m_streetPathIndex == 0);
  if (street) {
    if (atStart && !StartStreet()) return kFinished;
    if (m_streetPathIndex > 0 && CurrentPath().IsEmpty()) {
      Stop(true);
      return kFinished;
    }
  } else if (m_paths[1].IsEmpty()) {
    return kFinished;
  }
  if (atStart) {
    if (!street) {
      const ERouterPath& path = m_paths[1];
      // A target with a heading needs both place and direction to match the path's last waypoint.
      // Without a heading the target itself judges whether it has been reached.
      if (m_routeTarget->HasHeading(0)) {
        const ERouterPath::Waypoint& end = path.GetWaypoint(path.GetCount() - 1);
        const float turn = WrapDegrees(YawOf(owner->GetObjectRotation()) - end.heading);
        if (Distance2D(here, end.position) < radius && std::fabs(turn) < kEndHeadingDegrees) {
          return kFinished;
        }
      } else if (m_routeTarget->IsReached(owner, {here, owner->GetObjectRotation(), 0.0f})) {
        return kFinished;
      }
    }
    StartMoving();
    // A person keeps the speed it already had; other owners accelerate from a standstill.
    if (!IsOwnerPerson()) m_currentSpeed = 0.0f;
    // Taking over the flags at the start position keeps the direction test below from seeing a
    // change on the very first step.
    m_pathFlags = static_cast<char>(CurrentPath().GetFlagsAt(m_pathPosition));
  }

  // The speed: a standstill where the driving direction changes, then
  // growing by a fraction of the base speed per step up to the limit.
  const uint8_t flags = CurrentPath().GetFlagsAt(m_pathPosition);
  // The flag is compared with that of the step before, so a change either way, set or cleared,
  // stops the owner once.
  if (!IsOwnerPerson() && (flags & kFlagDirectionChange) !=
                              (static_cast<uint8_t>(m_pathFlags) & kFlagDirectionChange)) {
    m_currentSpeed = 0.0f;
  }
  // m_speedLimit comes from the obstacle checks of the step before: JudgeMoving lowers it behind
  // slower traffic and CheckCollision restores it when the way is clear.
  const float limit = route->GetSpeed(owner, here) * m_speedLimit;
  const float growth = tx_rf_acf.m_floatValue * m_baseSpeed;
  const bool accelerating = m_currentSpeed < limit;
  // Only acceleration is gradual; an owner faster than the limit drops to it at once. With a base
  // speed of 10 and a growth factor of 0.1 the speed runs 0, 1, 2 and so on.
  m_currentSpeed = accelerating ? std::min(m_currentSpeed + growth, limit) : limit;
  const float stepSec = EObjectGameServices::Get()->GetStepSeconds();
  // t is the way of this step and u the way of this and the next step together. With a step of 0.1
  // s, a speed of 2 and a growth of 0.5 below the limit, t is 10 and u is 10 + 12.5 = 22.5.
  float t = stepSec * m_currentSpeed * kStepScale;
  float u =
      accelerating ? t + std::min(m_currentSpeed + growth, limit) * stepSec * kStepScale : 2.0f * t;
  const bool backward = (flags & kFlagBackward) != 0;
  if (backward) {
    t *= 0.5f;
    u *= 0.5f;
  }

  // The new position p and the look-ahead position q along the path; in
  // street mode running on into the next path.
  auto advance = [&](int& index, float& position, float by) {
    position += by;
    if (street) {
      // Carries the excess over into the next path, if need be over several. At position 95 of a
      // path of length 100, a step of 10 leaves 5, which is added to the entry waypoint's distance
      // when path 1 is entered. If the next path is empty the loop stops, and the position is cut
      // to the path's length below.
      while (index < 2 && position > m_paths[index].GetLength() && !m_paths[index + 1].IsEmpty()) {
        const float remainder = position - m_paths[index].GetLength();
        position = remainder;
        if (index + 1 == 1 && m_chosenEntry >= 0 && m_chosenEntry < m_paths[1].GetCount()) {
          position += m_paths[1].GetWaypoint(m_chosenEntry).distance;
        }
        ++index;
      }
    }
    const int at = street ? index : 1;
    position = std::min(position, m_paths[at].GetLength());
  };
  const int pathIndex = street ? m_streetPathIndex : 1;
  int pIndex = pathIndex, qIndex = pathIndex;
  // Index and position are worked out in local copies. The members take them over only after the
  // obstacle and hose checks, so a blocked step leaves the owner's place on the path unchanged.
  float pPos = m_pathPosition, qPos = m_pathPosition;
  advance(pIndex, pPos, t);
  advance(qIndex, qPos, u);
  const ERouterPath& pPath = m_paths[pIndex];
  const ERouterPath& qPath = m_paths[qIndex];
  OstVector_cl pPoint = pPath.GetPointAt(pPos);
  OstVector_cl qPoint = qPath.GetPointAt(qPos);
  pPoint.z = qPoint.z = here.z;
  const float pHeading = pPath.GetHeadingAt(pPos);
  const float qHeading = qPath.GetHeadingAt(qPos);
  OstMatrix3x3_cl m1 = HeadingRotation(pHeading);
  OstMatrix3x3_cl m2 = HeadingRotation(qHeading);
  owner->ComputePlacement(pPoint, m1);
  owner->ComputePlacement(qPoint, m2);
  // The wrap keeps the turn short across the seam: from 170 to -170 degrees the difference of -340
  // becomes 20, and the turn rate 40.
  owner->SetTurnRate(2.0f * WrapDegrees(qHeading - pHeading));
  owner->SetTurnRadius((qPoint - pPoint).GetLength());

  // The obstacles at p and some steps ahead.
  const bool ageCheck = !street;
  ERoutePlacement at;
  at.position = pPoint;
  at.rotation = m1;
  at.speed = m_currentSpeed;
  // This check has to come before the look-ahead. When the placement is clear it sets m_speedLimit
  // back to the base speed, and the look-ahead may then lower it for traffic further on; the other
  // way round that lower limit would be lost.
  int result = CheckCollision(at, false, ageCheck);
  const float targetDistance = m_routeTarget->GetDistance(pPoint);
  if (result == 0) {
    // In street mode the look-ahead stays on the path that p lies on and does not run into the
    // next one; its positions are cut to that path's length.
    const ERouterPath& ahead = street ? pPath : m_paths[1];
    float running = street ? pPos : m_pathPosition;
    const float stride = stepSec * tx_rf_ppdf.m_floatValue * m_baseSpeed * kStepScale;
    for (int i = 0; i < tx_rf_stepsinadvance.m_intValue && result == 0; ++i) {
      running = std::min(running + stride, ahead.GetLength());
      ERoutePlacement look;
      look.position = ahead.GetPointAt(running);
      look.position.z = here.z;
      look.rotation = HeadingRotation(ahead.GetHeadingAt(running));
      look.speed = m_currentSpeed;
      owner->ComputePlacement(look.position, look.rotation);
      result |= CheckCollision(look, true, ageCheck);
      // Close to the target one look ahead is enough, as the places beyond it hardly matter. The
      // test follows the check, so the first look still takes place.
      if (targetDistance < tx_rf_hsiadf.m_floatValue * radius) break;
    }
  }
  if (result != 0) {
    // The result is a set of bits: 1 for moving obstacles, 2 for those that need a new path, 4 for
    // those waited for without settling. A group's street target uses its own distance factor only
    // if no moving obstacle is among them.
    float factor = tx_rf_hrrdf.m_floatValue;
    if (street && m_groupStreetTarget && (result & 1) == 0) factor = tx_rf_hsrrdf.m_floatValue;
    // This applies on the first blocked step only. Once the owner waits, CheckWaiting tests the
    // distance itself after the waiting time has run out.
    if (!m_waiting && targetDistance < factor * radius) {
      // Blocked at the target counts as arrived.
      Stop(true);
      return kFinished;
    }
    // A needed new path goes before waiting: if bits 2 and 4 are both set, the owner plans again
    // at once.
    if ((result & 2) != 0) {
      Stop(true);
      MakeRequest();
      return kRunning;
    }
    if ((result & 4) != 0) return CheckWaiting(false) ? kRunning : kFinished;
    // Only moving obstacles: wait for them to pass. The waiting time runs
    // on every blocked step so that the owner plans again in time.
    return CheckWaiting(true) ? kRunning : kFinished;
  }
  // The way is free again. CheckWaiting stopped the owner when the wait began, so it has to be set
  // moving again before it is placed.
  if (m_waiting) {
    m_waiting = false;
    StartMoving();
  }

  // A dragged hose holds the owner at its reach.
  OstVector_cl reachPoint;
  // The look-ahead point is tested as well, so the drive can end a step before the owner itself
  // would leave the reach. Street drives are not held.
  if (!street && EHoseReachServices::Get()->GetReachPoint(owner, reachPoint) &&
      (Distance2D(pPoint, reachPoint) > kHoseReach ||
       Distance2D(qPoint, reachPoint) > kHoseReach)) {
    const OstBaseEntity_cl* entity = owner->GetEntity();
    if (entity != nullptr && Distance2D(entity->GetPosition(), reachPoint) > kHoseReach) {
      owner->SetPosition(owner->GetObjectPosition());
    }
    return kFinished;
  }

  owner->SetPositionAndRotationOnFloor(pPoint, m1);
  owner->SetHeading(m1);
  OstVector_cl direction = m1.GetColumn(0);
  // Marks point the way the owner travels, which is against its forward axis when it drives
  // backward.
  if (backward) direction = direction * -1.0f;
  LayMark(pPoint, direction);
  // The velocity is the way between the two points and not a value per second; JudgeMoving
  // converts it back for units that have no path of their own.
  owner->SetVelocity(qPoint - pPoint);
  owner->SetReverse(backward);
  if (IsOwnerVehicle()) {
    EObjectSoundServices::Get()->UpdatePosition(EObjectVehicleServices::Get()->GetSirenSound(owner),
                                                owner->GetObjectPosition());
  }
  // These are the flags at the position before this step. The next step compares them with those
  // at its own start.
  m_pathFlags = static_cast<char>(flags);
  m_streetPathIndex = street ? pIndex : m_streetPathIndex;
  m_pathPosition = pPos;

  const bool atEnd = pPos >= pPath.GetLength();
  if (street) {
    if (!atEnd) return kRunning;
    if (pIndex == 2) return kFinished;
    // The end of a path with waypoints in the next one is seen here only when a step lands on it
    // exactly. The drive then goes on, and the next step crosses over in advance().
    if (m_paths[pIndex + 1].IsEmpty()) {
      Stop(true);
      return kFinished;
    }
    return kRunning;
  }
  if (m_targetPointKind == TARGET_FOLLOW) {
    // A result of -1 means that nothing about the followed object calls for a change, so the end
    // of the path decides.
    const int follow = FollowTarget(atEnd);
    if (follow >= 0) return follow;
  }
  return atEnd ? kFinished : kRunning;
}

void EActionFindPath::LayMark(const OstVector_cl& point, const OstVector_cl& direction) {
  EGenericObject* owner = GetOwner();
  EObjectMarkServices* marks = EObjectMarkServices::Get();
  if (!marks->TakesMarks(point)) {
    // Ground without marks moves the last position along, so the first mark behind it does not
    // stretch back over that ground.
    m_lastMarkPosition = point;
    return;
  }
  if (!tx_footprints.m_boolValue || owner->IsInsideWater()) return;
  const float stretch = (point - m_lastMarkPosition).GetLength();
  if (stretch < EActionMove::kMarkSpacing) return;
  m_lastMarkPosition = point;
  // The toggle alternates with each mark laid, which gives a person left and right footprints in
  // turn.
  owner->SetFootToggle(!owner->GetFootToggle());
  EObjectMarkTrail trail;
  trail.halfWidth = ModelHalfWidth(owner);
  trail.lifetimeSec = tx_footprinttime.m_floatValue;
  if (IsOwnerPerson()) {
    trail.texture = "footsteps.tga";
    // A footprint has the fixed length of one mark spacing, centred on the point.
    trail.start = point + direction * (EActionMove::kMarkSpacing * 0.5f);
    trail.end = point - direction * (EActionMove::kMarkSpacing * 0.5f);
    trail.foot = owner->GetFootToggle();
  } else if (IsOwnerVehicle()) {
    trail.texture = "skidmarks.tga";
    // A skid mark is as long as the way since the last one, so it grows with the step: 30 units
    // give 15 on either side of the point.
    trail.start = point + direction * (stretch * 0.5f);
    trail.end = point - direction * (stretch * 0.5f);
    trail.foot = true;
  } else {
    return;
  }
  marks->AddTrail(trail);
}

// --- Obstacles ---

int EActionFindPath::CheckCollision(const ERoutePlacement& placement, bool lookAhead,
                                    bool ageCheck) {
  // Gives the combined bits of all obstacles at the placement, or 0 for a free way. The search may
  // report null entries or the owner itself, and these are dropped first so that the owner cannot
  // block its own way.
  EGenericObject* owner = GetOwner();
  std::vector<EActor*> hits;
  EObjectRouteServices::Get()->FindCollisions(owner, placement.position, placement.rotation,
                                              placement.speed, hits, 0, tx_rf_msd.m_floatValue);
  hits.erase(std::remove_if(hits.begin(), hits.end(),
                            [&](EActor* hit) { return hit == nullptr || hit == owner; }),
             hits.end());
  if (hits.empty()) {
    // Only the placement of the step itself lifts the speed limit and the forced walk. A clear
    // look-ahead says nothing about the places before it.
    if (!lookAhead) {
      m_speedLimit = m_baseSpeed;
      if (m_forcedWalk) {
        if (auto* person = dynamic_cast<EPerson*>(owner)) person->SetWalkAnimation(false);
        m_forcedWalk = false;
      }
    }
    return 0;
  }
  int result = 0;
  // Each hit is judged even after a bit is set, because JudgeObstacle also lowers the speed limit
  // and pushes persons aside.
  for (EActor* hit : hits) result |= JudgeObstacle(hit, placement, lookAhead, ageCheck);
  return result;
}

// A person who has been pushed by a car passes the push on to others in its way. Other owners push
// only on the first squad attempt.
bool EActionFindPath::PushesPersonsAside() const {
  if (m_firstSquadAttempt) return true;
  const auto* person = dynamic_cast<const EPerson*>(GetOwner());
  if (person == nullptr) return false;
  for (const EPersonDanger& danger : person->GetDangerRecords()) {
    if (danger.kind == ENERGYTYPE_CARPUSH) return true;
  }
  return false;
}

int EActionFindPath::JudgeMoving(EGenericObject* unit, const ERoutePlacement& placement,
                                 bool lookAhead) {
  // The difference has to be wrapped: headings of 170 and -170 degrees are 20 apart, not 340, and
  // count as the same way.
  const float turn = WrapDegrees(YawOf(unit->GetObjectRotation()) - YawOf(placement.rotation));
  if (std::fabs(turn) >= kSameWayDegrees) return 1;
  // Going the same way: the owner takes its speed.
  const float speed = unit->GetObjectPath() != nullptr
                          ? unit->GetObjectPathSpeed()
                          : unit->GetVelocity().GetLength() *
                                static_cast<float>(tx_tickspersecond.m_intValue) * 0.02f;
  // The limit is only ever lowered here, so among several units the slowest one counts, and a
  // standing one does not pull it to zero. For a unit without a path, 0.02 undoes kStepScale: a
  // velocity of 5 per tick at 20 ticks per second is a speed of 2.
  if (speed > kMinFollowSpeed && speed < m_speedLimit) m_speedLimit = speed;
  // Ahead, a unit that keeps moving is simply followed. At the placement of the step itself it
  // still blocks.
  if (lookAhead && speed >= kMinFollowSpeed) return 0;
  return 1;
}

// m_forcedWalk remembers that the walk was set here, so that only such a walk is taken back. A
// limit of exactly kWalkingPace changes nothing. Owners that are not persons arrive as null.
void EActionFindPath::UpdateForcedWalk(EPerson* person) {
  if (person == nullptr) return;
  if (m_speedLimit < kWalkingPace && !m_forcedWalk) {
    person->SetWalkAnimation(true);
    m_forcedWalk = true;
  } else if (m_speedLimit > kWalkingPace && m_forcedWalk) {
    person->SetWalkAnimation(false);
    m_forcedWalk = false;
  }
}

int EActionFindPath::JudgeObstacle(EActor* obstacle, const ERoutePlacement& placement,
                                   bool lookAhead, bool ageCheck) {
  EGenericObject* owner = GetOwner();
  EObjectRouteServices* route = EObjectRouteServices::Get();
  // Obstacles known before the path request are passed over where the checks below allow it.
  // Street mode turns this off through ageCheck, so there they count in full.
  const bool knownBefore = ageCheck && route->IsKnownBefore(obstacle, m_requestTick);
  const ActorType type = obstacle->GetType();
  if (type == ACTOR_VEHICLE) {
    auto* vehicle = static_cast<EGenericObject*>(obstacle);
    // Moving vehicles are judged before the test for known ones, because having been known at the
    // request tells nothing about where they drive now.
    if (vehicle->IsMovingObstacle()) return JudgeMoving(vehicle, placement, lookAhead);
    if (knownBefore) return 0;
    return vehicle->IsCollisionCheck() ? 4 : 2;
  }
  if (type == ACTOR_PERSON) {
    auto* other = static_cast<EGenericObject*>(obstacle);
    const auto* person = dynamic_cast<const EPerson*>(other);
    const bool canGiveWay = person != nullptr && person->CanGiveWay();
    if (canGiveWay && PushesPersonsAside()) {
      // The push is given on every check. Ahead the person is then ignored, but at the placement
      // of the step it is still judged below.
      other->ReceiveEnergy(ENERGYTYPE_CARPUSH, kCarPushEnergy, owner);
      if (lookAhead) return 0;
    }
    if (other->IsMovingObstacle()) {
      const int counted = JudgeMoving(other, placement, lookAhead);
      UpdateForcedWalk(dynamic_cast<EPerson*>(owner));
      return counted;
    }
    if (knownBefore && !(canGiveWay && m_firstSquadAttempt)) return 0;
    return other->IsCollisionCheck() ? 4 : 2;
  }
  if (type == ACTOR_VIRTUAL && IsOwnerPerson() &&
      (owner->CanDive() || owner->GetPersonRole() == kDriveRoleDrowning)) {
    const auto* area = dynamic_cast<const EVirtualObject*>(obstacle);
    // Water does not block a person who can dive or who is drowning.
    if (area != nullptr && IsWaterTerrain(area->GetTerrain().values)) return 0;
  }
  return knownBefore ? 0 : 2;
}

// Returns true while the drive goes on, waiting or with a new path requested, and false when the
// owner is near enough to its target to count as arrived. The first blocked step only stops the
// owner and starts the clock.
bool EActionFindPath::CheckWaiting(bool settle) {
  EGenericObject* owner = GetOwner();
  if (!m_waiting) {
    Stop(settle);
    m_waiting = true;
    m_waitingTime = 0.0f;
    return true;
  }
  // An owner that has become a moving obstacle again during the wait is stopped once more.
  if (settle && owner->IsMovingObstacle()) Stop(settle);
  m_waitingTime += EObjectGameServices::Get()->GetStepSeconds();
  const float patience = m_firstSquadAttempt ? tx_rf_hrrtuc.m_floatValue : tx_rf_hrrt.m_floatValue;
  if (m_waitingTime <= patience) return true;
  const float factor = m_groupStreetTarget ? tx_rf_hsrrdf.m_floatValue : tx_rf_hrrdf.m_floatValue;
  if (m_routeTarget->GetDistance(owner->GetObjectPosition()) < factor * owner->GetRadius2D()) {
    return false;
  }
  MakeRequest();
  return true;
}

// --- Following an object ---

int EActionFindPath::FollowTarget(bool atEnd) {
  // Returns -1 to drive on, kFinished to end, or kRunning after setting the state to 0 for a new
  // plan. The followed object is looked up by its id on each step, so one that has left the scene
  // ends the action instead of leaving a stale pointer.
  EGenericObject* owner = GetOwner();
  EScene* scene = EScene::GetInstance();
  EActor* actor = scene != nullptr ? scene->GetActor(m_targetObjectId) : nullptr;
  if (actor == nullptr || !IsGameObject(actor)) return kFinished;
  auto* followed = static_cast<EGenericObject*>(actor);
  EGenericObject* ownerHouse = owner->GetEnteredHouse();
  EGenericObject* followedHouse = followed->GetEnteredHouse();
  // Two null houses are equal as well, so this is also the case of both being outdoors.
  if (ownerHouse == followedHouse) {
    // The way through a house is no longer needed once both are in the same place, so the old path
    // is dropped.
    if (m_followThroughHouse) {
      m_followThroughHouse = false;
      m_state = 0;
      return kRunning;
    }
    const float distance = owner->GetDistanceTo(*followed);
    if (distance < m_followStopDistance) return kFinished;
    if (distance < m_followWaitDistance) {
      // Between the stop distance and the wait distance the followed object is made to wait for
      // the owner.
      followed->PushActionWait(ACTION_NEWLIST, kFollowWaitSeconds);
      if (auto* person = dynamic_cast<EPerson*>(followed)) person->SetIdleAnimation();
    }
    // The plan is renewed only when the object has moved far enough from the point the path was
    // planned for, not on each small movement.
    if (Distance2D(m_routeTarget->GetPoint(0), followed->GetObjectPosition()) >
        kFollowReplanDistance) {
      if (OutsideBoundary(*followed)) return kFinished;
      m_state = 0;
      return kRunning;
    }
  } else if (!m_followThroughHouse) {
    // The flag makes this happen once. On later steps the branch is skipped and the path is driven
    // to its end, where the house is left or entered.
    m_followThroughHouse = true;
    m_state = 0;
    return kRunning;
  }
  if (!atEnd) return -1;
  if (m_followThroughHouse) {
    // Leaving comes first: an owner in one house with the object in another goes out here, and
    // enters the other house at the end of a later path.
    if (ownerHouse != nullptr) {
      owner->PushActionLeaveHouse(ACTION_INSERT, ownerHouse);
    } else if (followedHouse != nullptr && followed->GetType() == ACTOR_PERSON) {
      owner->PushActionEnterHouse(ACTION_INSERT, followedHouse);
    }
  }
  if (OutsideBoundary(*followed)) return kFinished;
  m_state = 0;
  return kRunning;
}

// --- Smoothing ---

void EActionFindPath::ResetSmoothing() {
  // Must run for each new path, as the indices refer to the waypoints of the old one. In street
  // mode smoothing begins with path 0; path 1 is left out.
  m_smoothingIndex = 0;
  const ERouterPath& path = m_paths[m_streetMode ? 0 : 1];
  m_smoothingPath = 0;
  m_smoothingEnd = path.IsEmpty() ? 0 : path.GetCount() - 1;
}

void EActionFindPath::DoSmoothing() {
  if (m_streetMode && m_smoothingPath == 1) return;
  int pathIndex = m_streetMode ? std::clamp(m_smoothingPath, 0, 2) : 1;
  ERouterPath* path = &m_paths[pathIndex];
  if (path->IsEmpty()) return;
  m_workList.clear();
  int budget = tx_rf_smoothsteps.m_intValue;
  // Waypoints the owner has already passed are not smoothed any more.
  if (m_pathPosition > 0.0f && (!m_streetMode || pathIndex == m_streetPathIndex)) {
    m_smoothingIndex = std::max(m_smoothingIndex, path->GetIndexAt(m_pathPosition));
  }
  // From each waypoint the farthest one is tried first, then nearer ones. With five waypoints and
  // index 0 the tries are 0-4, 0-3 and 0-2; if 0-3 succeeds, 1 and 2 are gone and index 1 is the
  // former 3. The indices stay in members, so the work goes on in the next step. The budget is
  // tested only between waypoints, so the tries of one waypoint are completed even beyond it.
  while (m_smoothingIndex < path->GetCount() && budget > 0) {
    while (m_smoothingIndex + 1 < m_smoothingEnd) {
      if (TryShortcut(*path, m_smoothingIndex, m_smoothingEnd)) {
        m_smoothingEnd = m_smoothingIndex;
      } else {
        --m_smoothingEnd;
      }
      --budget;
    }
    ++m_smoothingIndex;
    m_smoothingEnd = path->GetCount() - 1;
    if (m_streetMode && pathIndex == 0 && m_smoothingIndex >= path->GetCount()) {
      // The way to the street is done: the way from it comes next.
      m_smoothingPath = pathIndex = 2;
      path = &m_paths[2];
      m_smoothingIndex = 0;
      m_smoothingEnd = path->IsEmpty() ? 0 : path->GetCount() - 1;
    }
  }
}

bool EActionFindPath::TryShortcut(ERouterPath& path, int first, int last) {
  const int count = path.GetCount();
  if (first < 0 || last < 0 || first >= count || last >= count) return false;
  EObjectRouteServices* route = EObjectRouteServices::Get();
  const ERouterPath::Waypoint& from = path.GetWaypoint(first);
  const ERouterPath::Waypoint& to = path.GetWaypoint(last);
  // No shortcut may join points that lie in different containers.
  if (route->FindContainerAt(from.position) != route->FindContainerAt(to.position)) return false;
  EGenericObject* owner = GetOwner();
  ERoutePlacement start;
  start.position = from.position;
  // At the first waypoint the owner's real rotation counts, since it may not yet face along the
  // path.
  start.rotation = first == 0 ? owner->GetObjectRotation() : HeadingRotation(from.heading);
  start.speed = owner->GetSpeed();
  const EPointTarget target(to.position, find_path::HeadingRadians(to.heading));
  route->StartLocalSearch(owner, start, target, m_requestFlags | kShortcutFlag);
  ERouterPath found;
  int state = ROUTE_COMPUTING;
  // The local search is run to its end within this call; the budget only divides it into passes.
  do {
    state = route->ComputeLocalSearch(owner, kShortcutBudget, found);
    if (tx_rf_step.m_boolValue) route->StepLocalSearch(owner);
  } while (state == ROUTE_COMPUTING);
  // Exactly two waypoints mean one direct connection. A longer route would bring in new waypoints
  // instead of saving some. Up to here the path is unchanged, so a failed try costs nothing but
  // the search.
  if (state != ROUTE_SUCCESS || found.GetCount() != 2) return false;
  ReplaceRun(path, first, last, found);
  return true;
}
