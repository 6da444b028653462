/*
 * Makes a helicopter follow a target: it flies a searched route until it is near, then steers
 * straight to a hover point short of the target and turns to face it. Update dispatches on
 * m_state; Plan picks the state, FlyRoute and SteerDirect work out one step, CheckAirspace probes
 * it and MoveTo applies it. When a probe finds the way blocked, Blocked pauses or plans anew, and
 * the next free step resumes the movement. The target is held by ID and looked up on each Update,
 * so it may vanish between steps.
 */
#include "actions/base/ActionRegistry.h"
#include "actions/classes/EActionFlyTo.h"
#include "actions/classes/EVehicleActionServices.h"
#include "classes/FlightSupport.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/geometry/GroundHeight.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace flight_actions;
using namespace vehicle_actions;

namespace {

const ActionClassRegistration<EActionHeliFollow> kHeliFollowRegistration("EActionHeliFollow");

// States: 0 plan, 1 wait for the route search, 2 fly the route, 3 steer directly, 4 done.
// SerializeFrom rejects anything above this value, so it has to grow with a new state.
constexpr int kHeliFollowLastState = 4;
// Routes end this far from the target, less its radius.
constexpr float kRouteEnd = 300.0f;
// Speeding up over the first 300 of a route or of the last 300 to the
// hover point.
constexpr float kRampDistance = 300.0f;
// The most the direct steering turns per step on the spot, in degrees.
constexpr float kSpotTurnDeg = 6.0f;
// The direct steering's speed grows by this share of the base speed per
// step.
constexpr float kAcceleration = 0.05f;

// Gives 0.2 at distance 0, 0.6 at 150 and 1.0 at 300. The 0.2 floor matters at the start of a
// route: with a factor of 0 the step would be 0 and the distance flown would never grow. The
// result is not clamped, so callers use it only below kRampDistance.
float Ramp(float distance) {
  return distance / kRampDistance * 0.8f + 0.2f;
}

// The heading turned from current towards target by at most maxTurn
// (radians), the short way.
float TurnTowards(float current, float target, float maxTurn) {
  // Going from 3.0 to -3.0 gives -6.0, which the correction makes about 0.28: the turn crosses the
  // half circle instead of going almost all the way round.
  float d = std::fmod(target - current, 2.0f * kPi);
  if (d > kPi) d -= 2.0f * kPi;
  if (d < -kPi) d += 2.0f * kPi;
  return current + std::clamp(d, -maxTurn, maxTurn);
}

// An angle in degrees folded into -180 .. 180.
float FoldDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

}  // namespace

EActionHeliFollow::EActionHeliFollow() = default;
EActionHeliFollow::~EActionHeliFollow() = default;

bool EActionHeliFollow::Init(EGenericObject* owner, EGenericObject* target) {
  if (!SetOwner(owner) || target == nullptr || !IsVehicle(owner)) return false;
  m_targetId = target->GetID();
  m_state = 0;
  m_currentSpeed = 0.0f;
  m_distanceFlown = 0.0f;
  m_avoiding = false;
  m_baseSpeed = kBaseSpeed;
  m_speedLimit = kBaseSpeed;
  return true;
}

// Leaves m_state alone, so Blocked can use it as a pause that the next Update tries to end, while
// Update and Finish use it as the final stop.
void EActionHeliFollow::Settle() {
  EGenericObject* owner = GetOwner();
  StopAsObstacle(owner);
  if (tx_smoothmovement.m_boolValue) TakeEntityPlacement(owner);
}

// Chooses the next state from the present distance. It is called again at the end of a route,
// after a blocked step and when the target has moved out of direct steering range, so it must cope
// with a helicopter already in motion.
void EActionHeliFollow::Plan(EGenericObject* target) {
  EGenericObject* owner = GetOwner();
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  if (vehicles->GetVehicleType(owner) == VT_NOSQUAD) {
    m_state = 4;
    return;
  }
  const OstVector_cl position = owner->GetObjectPosition();
  if (Distance2D(position, target->GetObjectPosition()) <= kHoverDistance &&
      !vehicles->IsOnGround(owner)) {
    // Only a fresh start resets the speed; a helicopter arriving from a route keeps its own and
    // does not jerk to a halt.
    if (m_state == 0) m_currentSpeed = 0.0f;
    m_state = 3;
    ResumeMoving(owner);
    if (EObjectGameServices::Get()->IsFreeplay())
      EVehicleActionServices::Get()->OnHeliFollow(owner, target);
    return;
  }
  // The goal is a member because the search is still being polled by later Updates after this call
  // returns. With a target radius of 40 the route may end 260 from its centre.
  m_followTarget = std::make_unique<EObjectTarget>(target, kRouteEnd - target->GetRadius2D());
  ERoutePlacement start;
  start.position = position;
  start.rotation = owner->GetObjectRotation();
  start.speed = m_baseSpeed;
  EObjectRouteServices::Get()->FindHeliPath(owner, start, *m_followTarget, 0, -1.0f);
  m_distanceFlown = 0.0f;
  m_state = 1;
  m_heightAboveGround = position.z - GetGroundHeight(position.x, position.y);
}

// Tells whether a placement is blocked. The far probe (ahead) tolerates vehicles going the same
// way, so the helicopter can fly behind traffic without replanning; for the very next step the
// same vehicles do block.
bool EActionHeliFollow::CheckAirspace(const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                                      bool ahead) {
  EGenericObject* owner = GetOwner();
  std::vector<EActor*> hits;
  EObjectRouteServices::Get()->FindCollisions(owner, position, rotation, m_speedLimit, hits, 0,
                                              tx_rf_hsd.m_floatValue);
  if (hits.empty()) {
    // A clear far probe restores the full speed limit. Both callers have already worked out their
    // speed by then, so this takes effect on the following step.
    if (ahead) m_speedLimit = m_baseSpeed;
    return false;
  }
  const float heading = MatrixToHeading(rotation);
  bool blocked = false;
  for (EActor* hit : hits) {
    auto* other = dynamic_cast<EGenericObject*>(hit);
    if (IsVehicle(other) && other->IsMovingObstacle() &&
        GoesTheSameWay(other, heading, m_speedLimit)) {
      if (!ahead) blocked = true;
      continue;
    }
    if (hit != nullptr) blocked = true;
  }
  return blocked;
}

void EActionHeliFollow::Blocked(EGenericObject* target) {
  EGenericObject* owner = GetOwner();
  m_avoiding = true;
  // Within two of its own radii of the target the helicopter just waits: with a radius of 50, at a
  // distance of 100 or less. m_state stays as it is, so the next Update probes again. Farther away
  // a new plan is made.
  if (2.0f * owner->GetRadius2D() >=
      Distance2D(owner->GetObjectPosition(), target->GetObjectPosition()))
    Settle();
  else
    Plan(target);
}

void EActionHeliFollow::MoveTo(const OstVector_cl& first, const OstMatrix3x3_cl& rotation,
                               const OstVector_cl& second, float secondHeadingDeg, float speed) {
  EGenericObject* owner = GetOwner();
  // Undoes the stop made by Settle after a blocked step, once a step has passed the probes.
  if (m_avoiding) {
    m_avoiding = false;
    ResumeMoving(owner);
  }
  // Must be read before the new rotation is set below, or the turn rate would leave out the turn
  // of this step. From 350 to 10 degrees the difference of -340 folds to 20, giving a rate of 40.
  const float currentDeg = MatrixToHeading(owner->GetObjectRotation()) * kRadToDeg;
  owner->SetPositionOffset(first.z + 10.0f);
  owner->SetPositionAndRotationOnFloor(first, rotation);
  owner->SetTurnRate(2.0f * FoldDegrees(secondHeadingDeg - currentDeg));
  owner->SetTurnRadius((second - first).GetLength());
  owner->SetHeading(rotation);
  owner->SetVelocity(second - first);
  m_currentSpeed = speed;
}

void EActionHeliFollow::FlyRoute(EGenericObject* target) {
  const float length = m_route.GetLength();
  float speed = m_speedLimit;
  // The ramp is skipped when the helicopter already flies at the limit, so a route planned in
  // mid-flight does not slow it down.
  if (m_currentSpeed < m_speedLimit && m_distanceFlown < kRampDistance)
    speed = m_speedLimit * Ramp(m_distanceFlown);
  const float step = speed * StepSeconds() * 50.0f;
  OstVector_cl points[3];
  float headings[3];
  const float advances[3] = {1.0f, 2.0f, 10.0f};
  float distances[3];
  // Samples the route one, two and ten steps on: the new placement, the one after it for the turn
  // rate and velocity, and the far probe. All are capped at the route's end: with 590 of 600 flown
  // and a step of 8 they lie at 598, 600 and 600.
  for (int i = 0; i < 3; ++i) {
    distances[i] = std::fmin(m_distanceFlown + advances[i] * step, length);
    points[i] = m_route.GetPointAt(distances[i]);
    // Route points carry their height relative to the ground, so the terrain height is added
    // before they are probed or used.
    points[i].z += GetGroundHeight(points[i].x, points[i].y);
    headings[i] = m_route.GetHeadingAt(distances[i]);
  }
  const float tilt = speed / m_baseSpeed * kMaxTilt;
  const OstMatrix3x3_cl m = Euler(headings[0], tilt);
  if (CheckAirspace(points[2], Euler(headings[2], tilt), true) ||
      CheckAirspace(points[0], m, false)) {
    Blocked(target);
    return;
  }
  MoveTo(points[0], m, points[1], headings[1], speed);
  // Advanced only after a free step; a blocked one leaves the progress unchanged.
  m_distanceFlown = distances[0];
  // The target may have moved meanwhile, so the end of the route leads either to hovering or to
  // another search.
  if (m_distanceFlown >= length) Plan(target);
}

void EActionHeliFollow::SteerDirect(EGenericObject* target) {
  EGenericObject* owner = GetOwner();
  const OstVector_cl position = owner->GetObjectPosition();
  const OstVector_cl goal = target->GetObjectPosition();
  OstVector_cl toTarget(goal.x - position.x, goal.y - position.y, 0.0f);
  // Exactly above the target the direction stays zero, which avoids dividing by zero and puts the
  // aim on the target itself.
  if (toTarget.GetLength() > 0.0f) toTarget = toTarget * (1.0f / toTarget.GetLength());
  // The hover point lies on the line between the two. A helicopter that is too close therefore
  // gets an aim behind it and backs away while still facing the target.
  const OstVector_cl aim = goal - toTarget * kHoverDistance;
  const float e = Distance2D(position, aim);
  // In effect this means more than twice the hover distance from the target, too far for direct
  // steering.
  if (e > kHoverDistance) {
    Plan(target);
    return;
  }
  const float currentHeading = MatrixToHeading(owner->GetObjectRotation());
  const float targetHeading = std::atan2(toTarget.y, toTarget.x);
  // Close enough to the hover point: turn upright on the spot, without moving. At 6 degrees a
  // step, a quarter turn takes 15 steps.
  if (e < 1.0f) {
    const float turn = std::clamp(
        Ostra::Math.CalcAngleDifference(currentHeading * kRadToDeg, targetHeading * kRadToDeg),
        -kSpotTurnDeg, kSpotTurnDeg);
    owner->SetRotation(Euler(currentHeading * kRadToDeg + turn, 0.0f));
    return;
  }
  float speed = m_speedLimit;
  if (e < kRampDistance) speed *= Ramp(e);
  // Speed builds up by 5 percent of the base per step, 20 steps from rest to full, but drops at
  // once to the ramped value near the hover point.
  m_currentSpeed = std::fmin(m_currentSpeed + kAcceleration * m_baseSpeed, speed);
  const float step = std::fmin(m_currentSpeed * StepSeconds() * 50.0f, e);
  OstVector_cl toAim(aim.x - position.x, aim.y - position.y, 0.0f);
  // The length is at least about 1 here, as smaller distances returned above. The flat direction
  // also means the helicopter keeps its height.
  toAim = toAim * (1.0f / toAim.GetLength());
  const float advances[3] = {1.0f, 2.0f, 10.0f};
  // 9, 18 and 90 degrees: 9 per step for one, two and ten steps, matching the advances above.
  const float maxTurns[3] = {kPi / 20.0f, kPi / 10.0f, kPi / 2.0f};
  OstVector_cl points[3];
  float headingsDeg[3];
  for (int i = 0; i < 3; ++i) {
    points[i] = position + toAim * std::fmin(advances[i] * step, e);
    headingsDeg[i] = TurnTowards(currentHeading, targetHeading, maxTurns[i]) * kRadToDeg;
  }
  const float tilt = m_currentSpeed / m_baseSpeed * kMaxTilt;
  const OstMatrix3x3_cl m = Euler(headingsDeg[0], tilt);
  if (CheckAirspace(points[2], Euler(headingsDeg[2], tilt), true) ||
      CheckAirspace(points[0], m, false)) {
    Blocked(target);
    return;
  }
  MoveTo(points[0], m, points[1], headingsDeg[1], m_currentSpeed);
}

// A wrecked vehicle or a person whose state is above 0 ends the following normally, while a target
// that is missing, hidden or off the map abandons the queue.
int EActionHeliFollow::Update() {
  EGenericObject* owner = GetOwner();
  EGenericObject* target = GameObject(m_targetId);
  if (owner == nullptr || target == nullptr) return kAbandonQueue;
  if ((IsVehicle(target) && EObjectVehicleServices::Get()->IsWrecked(target)) ||
      (IsPerson(target) && target->GetPersonState() > 0))
    return kFinished;
  if (!target->IsInsideMap() || target->IsHidden() || (target->GetObjectFlags() & OF_HIDDEN) != 0)
    return kAbandonQueue;
  switch (m_state) {
    case 0:
      Plan(target);
      break;
    case 1:
      switch (EObjectRouteServices::Get()->GetPathState(owner, m_route)) {
        // Without a route the helicopter tries direct steering. If the target is too far for that,
        // SteerDirect calls Plan, which starts a new search.
        case ROUTE_FAILED:
          m_state = 3;
          ResumeMoving(owner);
          SteerDirect(target);
          break;
        case ROUTE_SUCCESS:
          m_state = 2;
          m_distanceFlown = 0.0f;
          ResumeMoving(owner);
          FlyRoute(target);
          break;
        default:
          break;
      }
      break;
    case 2:
      FlyRoute(target);
      break;
    case 3:
      SteerDirect(target);
      break;
    default:
      break;
  }
  // Checked after the switch because Plan may have set state 4 during this same Update.
  if (m_state == 4) {
    Settle();
    return kFinished;
  }
  return kRunning;
}

void EActionHeliFollow::Finish(bool aborted) {
  (void)aborted;
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return;
  // Only state 1 has a search under way that needs cancelling.
  if (m_state == 1) EObjectRouteServices::Get()->CancelPath(owner);
  Settle();
}

void EActionHeliFollow::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_targetId;
}

bool EActionHeliFollow::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_targetId);
  if (!ETarget::Write(serializer, m_followTarget.get())) return false;
  serializer.WriteInt(m_state);
  serializer.WriteFloat(m_baseSpeed);
  serializer.WriteFloat(m_speedLimit);
  serializer.WriteFloat(m_currentSpeed);
  if (!m_route.SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_distanceFlown);
  serializer.WriteFloat(m_heightAboveGround);
  serializer.WriteBool(m_avoiding);
  return !serializer.Failed();
}

// Reads in the order SerializeTo writes, into locals first. The members below are assigned only
// once everything has been read and checked, so a bad save does not leave them half changed.
bool EActionHeliFollow::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t targetId = -1, state = 0;
  std::unique_ptr<ETarget> followTarget;
  float base = 0.0f, limit = 0.0f, current = 0.0f, flown = 0.0f, height = 0.0f;
  bool avoiding = false;
  ERouterPath route;
  serializer.ReadInt(&targetId);
  if (serializer.Failed() || !ETarget::Read(serializer, followTarget)) return false;
  serializer.ReadInt(&state);
  serializer.ReadFloat(&base);
  serializer.ReadFloat(&limit);
  serializer.ReadFloat(&current);
  if (serializer.Failed() || !route.SerializeFrom(serializer)) return false;
  serializer.ReadFloat(&flown);
  serializer.ReadFloat(&height);
  serializer.ReadBool(&avoiding);
  if (serializer.Failed() || state < 0 || state > kHeliFollowLastState) return false;
  // A NaN or infinity would spread through the speed and distance sums into the helicopter's
  // position.
  for (float value : {base, limit, current, flown, height}) {
    if (!std::isfinite(value)) return false;
  }
  m_targetId = targetId;
  m_followTarget = std::move(followTarget);
  m_state = state;
  m_baseSpeed = base;
  m_speedLimit = limit;
  m_currentSpeed = current;
  m_route = std::move(route);
  m_distanceFlown = flown;
  m_heightAboveGround = height;
  m_avoiding = avoiding;
  return true;
}
