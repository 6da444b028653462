/*
 * Flies an aircraft to a point and lands it there if asked. Update does one step per call, chosen
 * by m_state: 0 prepares and requests a route, 1 polls for it, 2 climbs for a second search, 3
 * waits for the take-off, 4 flies, and 5 to 9 turn, descend, touch down or break the landing off.
 * Obstacles in flight lead back to a new request or to a wait. Route, distance flown and state
 * live in members and are saved, so that a loaded flight goes on where it was.
 */
#include "actions/classes/EActionFlyTo.h"

#include "actions/base/ActionRegistry.h"
#include "actions/base/ActionVars.h"
#include "actions/classes/EPersonActionServices.h"
#include "baselib/math/BLRand.h"
#include "classes/FlightSupport.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectVars.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/math/OstMath.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/geometry/GroundHeight.h"
#include "world/grid/EGrid.h"
#include "world/serializer/ESerializer.h"

#include <cmath>
#include <vector>

using namespace flight_actions;
using namespace vehicle_actions;

namespace {

const ActionClassRegistration<EActionFlyTo> kFlyToRegistration("EActionFlyTo");

// Not null, because SetRandFunction falls back to BLRand. Wait draws its waiting time from it.
EActionFlyTo::RandFunction g_rand = &BLRand;

// The highest state SerializeFrom accepts; a new state above it needs this raised, or saved
// records with it fail to load.
constexpr int kFlyToLastState = 10;
// The route search flags: the fire-fighting aircraft's, and the one after
// a failed search.
constexpr int kAircraftSearchFlags = 384;
constexpr int kRetrySearchFlags = 128;
// Climbing and descending per step; the ceilings above the top height.
constexpr float kClimbStep = 30.0f;
constexpr float kRetryCeiling = 1300.0f;
constexpr float kAbortLandingCeiling = 1000.0f;
// The turn for the landing per step, in radians.
constexpr float kLandingTurnStep = 0.3f;
// The margin of the landing sweep's collision test.
constexpr float kLandingSweepMargin = 8.0f;

// The airspace test's flags.
constexpr int kFlagMovingAircraft = 1;
constexpr int kFlagObstacle = 2;
constexpr int kFlagCollisionCheck = 4;

}  // namespace

void EActionFlyTo::SetRandFunction(RandFunction rand) {
  g_rand = rand != nullptr ? rand : &BLRand;
}

EActionFlyTo::EActionFlyTo() = default;
EActionFlyTo::~EActionFlyTo() = default;

// The heading is given in degrees and kept in radians, so 90 becomes about 1.57. No route target
// is made yet: the first Update makes it, after the formation may have moved the point.
bool EActionFlyTo::Init(EGenericObject* owner, float x, float y, float z, bool land,
                        float headingDeg) {
  if (!SetOwner(owner)) return false;
  m_targetPoint = OstVector_cl(x, y, z);
  m_land = land;
  m_landingHeading = headingDeg * kPi / 180.0f;
  m_turnHeading = 0.0f;
  owner->SetPlacement(PLACEMENT_NONE);
  m_state = 0;
  m_distanceFlown = 0.0f;
  m_waiting = false;
  m_routeFailedOnce = false;
  m_formationDone = false;
  m_baseSpeed = kBaseSpeed;
  m_speedLimit = kBaseSpeed;
  return true;
}

// Replaces the target used by the route search and frees the old one. m_targetPoint stays as it
// is, so a caller that moves the goal must set both.
void EActionFlyTo::SetTargetPoint(const OstVector_cl& point) {
  m_routeTarget = std::make_unique<EPointTarget>(point);
}

// Slows the flight near the ground and at the start of a route. Below 990 the height alone counts:
// at 500 the factor is 0.25 * 0.9 + 0.1 = 0.325. Higher up the first 400 units of the route count:
// after 200 the factor is 0.4 + 0.2 = 0.6, and at 400 it reaches 1.
float EActionFlyTo::SpeedProfile(float speed) const {
  if (m_routeHeight < 990.0f) {
    const float h = m_routeHeight / 1000.0f;
    return speed * (h * h * 0.9f + 0.1f);
  }
  if (m_distanceFlown < 400.0f) return speed * (m_distanceFlown * 0.0025f * 0.8f + 0.2f);
  return speed;
}

void EActionFlyTo::ResumeMoving() {
  // The namespace has to be named, since the bare name would find this method and not the free
  // function.
  flight_actions::ResumeMoving(GetOwner());
}

// Brings the owner to rest; an owner that is not a moving obstacle is left alone, so repeated
// calls do no harm. release ends its standing as a moving obstacle, and level takes out the tilt
// but keeps the heading. A helicopter on the ground with smooth movement takes its entity's
// placement instead and is not levelled.
void EActionFlyTo::Settle(bool level, bool release) {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr || !owner->IsMovingObstacle()) return;
  if (release) StopAsObstacle(owner);
  const VehicleType type = EObjectVehicleServices::Get()->GetVehicleType(owner);
  if (IsHelicopter(type) && EObjectVehicleServices::Get()->IsOnGround(owner) &&
      tx_smoothmovement.m_boolValue) {
    TakeEntityPlacement(owner);
    return;
  }
  if (level) {
    owner->SetRotation(Euler(MatrixToHeading(owner->GetObjectRotation()) * kRadToDeg, 0.0f));
  }
}

// Starts a new search from the present placement and goes to state 1, where Update polls for the
// result. The distance flown goes back to 0 because it refers to the old route.
void EActionFlyTo::RequestRoute() {
  EGenericObject* owner = GetOwner();
  ResumeMoving();
  m_waiting = false;
  if (m_routeTarget == nullptr) SetTargetPoint(m_targetPoint);
  ERoutePlacement start;
  start.position = owner->GetObjectPosition();
  start.rotation = owner->GetObjectRotation();
  start.speed = m_baseSpeed;
  int flags = 0;
  // The aircraft type is tested first, so its flags stay the same on a second attempt; only the
  // others switch to the retry flags.
  if (EObjectVehicleServices::Get()->GetVehicleType(owner) == VT_FIREFIGHTERS_LF)
    flags = kAircraftSearchFlags;
  else if (m_routeFailedOnce)
    flags = kRetrySearchFlags;
  EObjectRouteServices::Get()->FindHeliPath(owner, start, *m_routeTarget, flags, -1.0f);
  m_distanceFlown = 0.0f;
  // Route heights are measured above the top height, and SpeedProfile relies on that. This value
  // serves until the first route point replaces it.
  m_routeHeight = start.position.z - TopHeight(start.position);
  m_state = 1;
}

// The first call settles the owner and starts the clock, later ones let it run.
void EActionFlyTo::Wait(bool level, bool release) {
  if (m_waiting) {
    if (release && !GetOwner()->IsMovingObstacle()) Settle(level, release);
    m_waitTime += StepSeconds();
    // The limit is drawn anew on each step from 0, 0.5, 1 and 1.5 seconds, so aircraft that block
    // each other can plan again at different moments. Once 1.5 seconds are exceeded a request is
    // certain.
    if (m_waitTime > static_cast<float>(g_rand() % 4) * 0.5f) RequestRoute();
    return;
  }
  Settle(level, release);
  m_waiting = true;
  m_waitTime = 0.0f;
}

int EActionFlyTo::CheckAirspace(const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                                bool ahead) {
  // The result combines the flags of all hits, and 0 means free airspace. Only a clear test ahead
  // lifts the speed limit back to the base speed.
  EGenericObject* owner = GetOwner();
  EObjectRouteServices* route = EObjectRouteServices::Get();
  std::vector<EActor*> hits;
  route->FindCollisions(owner, position, rotation, m_speedLimit, hits, 0, tx_rf_hsd.m_floatValue);
  if (hits.empty()) {
    if (ahead) m_speedLimit = m_baseSpeed;
    return 0;
  }
  const float heading = MatrixToHeading(rotation);
  int flags = 0;
  for (EActor* hit : hits) {
    if (hit == nullptr) continue;
    auto* other = dynamic_cast<EGenericObject*>(hit);
    if (other != nullptr && other->GetType() == ACTOR_VEHICLE) {
      if (other->IsMovingObstacle()) {
        const bool sameWay = GoesTheSameWay(other, heading, m_speedLimit);
        // Ahead, an aircraft going the same way is no hindrance. At the place of the step itself
        // it still counts.
        if (!sameWay || !ahead) flags |= kFlagMovingAircraft;
      } else {
        flags |= other->IsCollisionCheck() ? kFlagCollisionCheck : kFlagObstacle;
      }
      continue;
    }
    // Virtual areas with a class for this owner are left to the route search and do not block the
    // flight.
    if (hit->GetType() == ACTOR_VIRTUAL && route->GetAreaClass(owner, hit) != 0) continue;
    flags |= kFlagObstacle;
  }
  return flags;
}

// Gives each helicopter of a selection its own target point in rows of three. The flag is set
// before the tests, so the point is shifted at most once per action, and as it is saved, loading
// does not shift it again.
void EActionFlyTo::ComputeFormationPoint() {
  if (m_formationDone) return;
  m_formationDone = true;
  EGenericObject* owner = GetOwner();
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || owner->GetActionQueue().GetCount() >= 2) return;
  const std::vector<EActor*>& selection = scene->GetSelection();
  if (selection.size() < 2) return;
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  int number = -1;
  int count = 0;
  OstVector_cl centre(0.0f, 0.0f, 0.0f);
  for (EActor* selected : selection) {
    auto* object = dynamic_cast<EGenericObject*>(selected);
    if (object == nullptr || object->GetType() != ACTOR_VEHICLE ||
        !IsHelicopter(vehicles->GetVehicleType(object)))
      continue;
    // The place in the formation is the owner's number among the selected helicopters, so the
    // order of the selection decides it.
    if (object == owner) number = count;
    centre = centre + object->GetObjectPosition();
    ++count;
  }
  if (number < 0) return;
  centre = centre * (1.0f / static_cast<float>(selection.size()));
  // When landing, the first helicopter keeps the exact point and the heading that was ordered.
  if (m_land && number == 0) return;

  OstVector_cl d(m_targetPoint.x - centre.x, m_targetPoint.y - centre.y, 0.0f);
  // The length test avoids a division by zero when the centre already lies over the target.
  if (d.GetLength() > 0.0f) d = d * (1.0f / d.GetLength());
  const OstVector_cl p(-d.y, d.x, 0.0f);
  float rowDistance = tx_rf_hof.m_floatValue;
  float sideDistance = tx_rf_hos.m_floatValue;
  // For a landing the spacing depends on the size: a radius of 10 gives 28 in both directions.
  if (m_land) rowDistance = sideDistance = 2.0f * owner->GetRadius2D() + 8.0f;
  // Place 0 is in the middle, 1 to one side and 2 to the other. Number 5 of 8 has row 1, place 2
  // and a full row: 3 / 2 = 1 is less than 2, so it goes one side distance against p and one row
  // distance back.
  const int row = number / 3;
  const int place = number % 3;
  const int rowSize = count < 3 * row + 3 ? count % 3 : 3;
  OstVector_cl point = m_targetPoint - d * (static_cast<float>(row) * rowDistance);
  if (rowSize / 2 < place)
    point = point - p * (static_cast<float>(rowSize - place) * sideDistance);
  else
    point = point + p * (static_cast<float>(place) * sideDistance);
  point.z = m_targetPoint.z;

  if (m_land && EPersonActionServices::Get()->GetSpeedForColumn(point, kLandingColumn) > 0.0f) {
    // Takes the first of four headings that fits the landing place. If none fits, the ordered
    // heading stays.
    for (float degrees : {0.0f, 45.0f, 90.0f, 135.0f}) {
      if (!EObjectRouteServices::Get()->HasCollisionForColumn(
              owner, point, Euler(degrees, 0.0f), kLandingSweepMargin, kLandingColumn)) {
        m_landingHeading = degrees * kPi / 180.0f;
        break;
      }
    }
  }
  m_targetPoint = point;
  SetTargetPoint(point);
}

// Moves the owner one step along the route, but only after the airspace at the new place and ten
// steps ahead has been tested. With a speed of 10 and a step of 0.1 s the owner moves 50 units and
// looks 500 ahead, both cut to the route's length.
int EActionFlyTo::FlyAlongRoute() {
  EGenericObject* owner = GetOwner();
  const bool aircraft = EObjectVehicleServices::Get()->GetVehicleType(owner) == VT_FIREFIGHTERS_LF;
  const float length = m_route.GetLength();
  const float v = SpeedProfile(m_speedLimit);
  const float step = v * StepSeconds() * 50.0f;
  const float far = std::fmin(m_distanceFlown + 10.0f * step, length);
  const float next = std::fmin(m_distanceFlown + step, length);

  OstVector_cl current = m_route.GetPointAt(next);
  m_routeHeight = current.z;
  OstBoundingBox_cl box;
  const float halfLength = owner->GetEnclosureBox(box) ? 0.5f * (box.maxX - box.minX) : 0.0f;
  const OstMatrix3x3_cl& rotation = owner->GetObjectRotation();
  const OstVector_cl axis(rotation.m[0], rotation.m[3], rotation.m[6]);
  // The ground is measured half a length ahead of the centre, so that the nose clears rising
  // ground. Without an enclosure box the centre itself is used.
  const float height = m_routeHeight + TopHeight(current + axis * halfLength);
  current.z = height;
  // The tilt follows the speed profile: at a factor of 0.6 it is 0.6 times kMaxTilt.
  const float tilt = aircraft ? 0.0f : SpeedProfile(m_baseSpeed) / m_baseSpeed * kMaxTilt;
  const OstMatrix3x3_cl m = Euler(m_route.GetHeadingAt(next), tilt);
  OstVector_cl farPoint = m_route.GetPointAt(far);
  farPoint.z += TopHeight(farPoint);
  const OstMatrix3x3_cl mFar = Euler(m_route.GetHeadingAt(far), tilt);

  const int flags =
      aircraft ? 0 : CheckAirspace(farPoint, mFar, true) | CheckAirspace(current, m, false);
  if (flags != 0) {
    const OstVector_cl goal = m_routeTarget != nullptr ? m_routeTarget->GetPoint(0) : m_targetPoint;
    // Blocked for the first time within two radii of the goal counts as arrived, and the action
    // ends without going on to a landing.
    if (!m_waiting && Distance2D(owner->GetObjectPosition(), goal) < 2.0f * owner->GetRadius2D()) {
      Settle(true, true);
      return kFinished;
    }
    // An obstacle goes before the other flags, since waiting would not clear it: the owner settles
    // and plans again at once.
    if ((flags & kFlagObstacle) != 0) {
      Settle(true, true);
      RequestRoute();
    } else if ((flags & kFlagCollisionCheck) != 0) {
      Wait(true, false);
    } else if (!m_waiting || owner->IsMovingObstacle()) {
      Wait(false, true);
    }
    return kRunning;
  }

  if (m_waiting) {
    m_waiting = false;
    ResumeMoving();
  }
  owner->SetPositionOffset(height + 10.0f);
  owner->SetPositionAndRotationOnFloor(current, m);
  m_distanceFlown = next;
  // An empty route has been flown as soon as it is followed.
  if (length <= 0.0f || m_distanceFlown / length >= 1.0f) {
    if (!m_land) {
      Settle(true, true);
      return kFinished;
    }
    // From here on Update hands the steps to UpdateLanding.
    m_state = 5;
  }
  return kRunning;
}

// Changes only the height. The collision test comes first, so a return of false means that the
// owner has not moved.
bool EActionFlyTo::MoveToHeight(float z, bool columnTest) {
  EGenericObject* owner = GetOwner();
  EObjectRouteServices* route = EObjectRouteServices::Get();
  OstVector_cl position = owner->GetObjectPosition();
  position.z = z;
  const OstMatrix3x3_cl rotation = owner->GetObjectRotation();
  const bool collides =
      columnTest ? route->HasCollisionForColumn(owner, position, rotation, tx_rf_hsd.m_floatValue,
                                                kLandingColumn)
                 : route->HasCollision(owner, position, rotation, 0, tx_rf_hsd.m_floatValue);
  if (collides) return false;
  owner->SetPositionOffset(z);
  owner->SetPositionAndRotationOnFloor(position, rotation);
  owner->SetHeading(rotation);
  return true;
}

int EActionFlyTo::FinishFlight() {
  Settle(true, true);
  return kFinished;
}

int EActionFlyTo::UpdateLanding() {
  EGenericObject* owner = GetOwner();
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EObjectRouteServices* route = EObjectRouteServices::Get();
  const OstVector_cl position = owner->GetObjectPosition();
  const float z = position.z;
  switch (m_state) {
    case 5: {
      const float heading = MatrixToHeading(owner->GetObjectRotation());
      owner->SetRotation(Euler(heading * kRadToDeg, 0.0f));
      OstVector_cl ground = position;
      ground.z = GetGroundHeight(position.x, position.y);
      const float margin = tx_rf_hsd.m_floatValue;
      // If the present heading already fits on the ground, the turn in state 6 is left out.
      if (!route->HasCollisionForColumn(owner, ground, owner->GetObjectRotation(), margin,
                                        kLandingColumn)) {
        m_state = 7;
        return kRunning;
      }
      const float away = HeadingDifference(m_landingHeading, heading);
      // With more than a quarter turn to go, the opposite heading is tried, as it is nearer. For a
      // landing heading of 180 degrees and a present one of 0 it is 0, and it is taken only if it
      // is free.
      if (away > kPi / 2.0f) {
        const float opposite =
            m_landingHeading >= kPi ? m_landingHeading - kPi : m_landingHeading + kPi;
        if (!route->HasCollisionForColumn(owner, ground, Euler(opposite * kRadToDeg, 0.0f), margin,
                                          kLandingColumn))
          m_landingHeading = opposite;
      }
      float from = heading;
      // Shifts one of the headings by a full turn so that the way between them is the short one.
      // From 350 to 10 degrees the goal becomes 370, and the owner turns 20 degrees up instead of
      // 340 down.
      if (m_landingHeading - from > kPi) from += 2.0f * kPi;
      if (from - m_landingHeading > kPi) m_landingHeading += 2.0f * kPi;
      m_turnHeading = from;
      m_state = 6;
      return kRunning;
    }
    case 6: {
      // Turns by at most 0.3 radians a step and stops exactly on the goal; 20 degrees, about 0.35
      // radians, take two steps.
      if (m_turnHeading < m_landingHeading) {
        m_turnHeading += kLandingTurnStep;
        if (m_turnHeading >= m_landingHeading) {
          m_turnHeading = m_landingHeading;
          m_state = 7;
        }
      } else {
        m_turnHeading -= kLandingTurnStep;
        if (m_turnHeading <= m_landingHeading) {
          m_turnHeading = m_landingHeading;
          m_state = 7;
        }
      }
      // The turn may run beyond a full circle because of the shift in state 5, so the heading is
      // brought back into 0 .. 2 pi for the rotation.
      float wrapped = std::fmod(m_turnHeading, 2.0f * kPi);
      if (wrapped < 0.0f) wrapped += 2.0f * kPi;
      owner->SetRotation(Euler(wrapped * kRadToDeg, 0.0f));
      return kRunning;
    }
    case 7: {
      const float ground = GetGroundHeight(position.x, position.y);
      float target = z - kClimbStep;
      const bool touchdown = target <= ground;
      if (touchdown) target = ground;
      // A blocked descent is given up, and state 9 climbs away again.
      if (!MoveToHeight(target, true)) {
        m_state = 9;
        return kRunning;
      }
      // The last step is shortened to end on the ground: from 100 above a ground of 80 the target
      // of 70 becomes 80, and the velocity is -20.
      owner->SetVelocity(OstVector_cl(0.0f, 0.0f, touchdown ? -(z - ground) : -kClimbStep));
      if (touchdown) {
        Settle(true, true);
        owner->EnableSpecialLights(false);
        if (IsHelicopter(vehicles->GetVehicleType(owner))) {
          vehicles->PlayRotorSound(owner, "mod:Audio/FX/Vehicles/Rotor03.wav");
          vehicles->StartRotorDust(owner);
          owner->SetAnimation("stop", true, false);
        }
        m_state = 8;
      }
      return kRunning;
    }
    case 8:
      if (!owner->IsAnimationFinished()) return kRunning;
      owner->SetAnimation("stand", true, false);
      return FinishFlight();
    case 9: {
      // A landing that was broken off ends in the air, at this ceiling or at the first collision
      // on the way up; no second landing is tried.
      const float ceiling = TopHeight(position) + kAbortLandingCeiling;
      const float target = std::fmin(z + kClimbStep, ceiling);
      if (!MoveToHeight(target, true)) return FinishFlight();
      owner->SetVelocity(OstVector_cl(0.0f, 0.0f, target < ceiling ? -kClimbStep : -(ceiling - z)));
      return target >= ceiling ? FinishFlight() : kRunning;
    }
    default:
      return kRunning;
  }
}

int EActionFlyTo::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kAbandonQueue;
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  const VehicleType type = vehicles->GetVehicleType(owner);
  switch (m_state) {
    case 0:
      if (owner->GetType() != ACTOR_VEHICLE || (type != VT_FIREFIGHTERS_LF && !IsHelicopter(type)))
        return kAbandonQueue;
      // The formation has to come before the request, because it may replace the route target.
      ComputeFormationPoint();
      if (m_routeTarget == nullptr) SetTargetPoint(m_targetPoint);
      RequestRoute();
      return kRunning;
    case 1:
      switch (EObjectRouteServices::Get()->GetPathState(owner, m_route)) {
        case ROUTE_FAILED:
          // The second failure in a row ends the action. A success clears the flag, so a later
          // search gets its two attempts again.
          if (m_routeFailedOnce) return kFinished;
          m_routeFailedOnce = true;
          m_state = 2;
          break;
        case ROUTE_SUCCESS:
          m_routeFailedOnce = false;
          if (type == VT_FIREFIGHTERS_LF) {
            m_state = 4;
          } else if (vehicles->IsOnGround(owner)) {
            // From the ground the rotor starts first, and state 3 waits for that animation before
            // the flight begins. A helicopter already in the air skips this.
            vehicles->PlayRotorSound(owner, "mod:Audio/FX/Vehicles/Rotor02.wav");
            vehicles->StartRotorDust(owner);
            owner->SetAnimation("start", true, false);
            m_state = 3;
          } else {
            owner->SetAnimation("fly", true, false);
            m_state = 4;
          }
          break;
        default:
          break;
      }
      return kRunning;
    case 2: {
      const OstVector_cl position = owner->GetObjectPosition();
      const float ceiling = TopHeight(position) + kRetryCeiling;
      const float target = std::fmin(position.z + kClimbStep, ceiling);
      if (!MoveToHeight(target, false)) return FinishFlight();
      const bool atCeiling = target >= ceiling;
      owner->SetVelocity(OstVector_cl(0.0f, 0.0f, atCeiling ? target - position.z : -kClimbStep));
      // The second search starts only from the ceiling, and as the failure flag is still set it
      // uses the retry flags unless the aircraft type has its own.
      if (atCeiling) RequestRoute();
      return kRunning;
    }
    case 3:
      if (owner->IsAnimationFinished()) {
        owner->SetAnimation("fly", true, false);
        m_state = 4;
      }
      return kRunning;
    case 4:
      if (tx_rf_debug.m_boolValue) EObjectRouteServices::Get()->DrawPath(m_route);
      return FlyAlongRoute();
    case 10:
      if (tx_rf_debug.m_boolValue) EObjectRouteServices::Get()->DrawPath(m_route);
      return kRunning;
    default:
      return UpdateLanding();
  }
}

void EActionFlyTo::Finish(bool aborted) {
  (void)aborted;
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return;
  // Only state 1 has a search pending, which would otherwise go on for an action that has ended.
  if (m_state == 1) EObjectRouteServices::Get()->CancelPath(owner);
  Settle(true, true);
}

// The order of the fields is the record's format and must match SerializeFrom exactly.
bool EActionFlyTo::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteBool(m_formationDone);
  serializer.WriteVector(m_targetPoint);
  if (!ETarget::Write(serializer, m_routeTarget.get())) return false;
  serializer.WriteBool(m_land);
  serializer.WriteFloat(m_landingHeading);
  serializer.WriteFloat(m_turnHeading);
  serializer.WriteFloat(m_baseSpeed);
  serializer.WriteFloat(m_speedLimit);
  serializer.WriteInt(m_state);
  if (!m_route.SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_distanceFlown);
  serializer.WriteFloat(m_routeHeight);
  serializer.WriteBool(m_routeFailedOnce);
  serializer.WriteBool(m_waiting);
  serializer.WriteFloat(m_waitTime);
  return !serializer.Failed();
}

bool EActionFlyTo::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  // All values are read into locals first, so a broken record does not leave this class's members
  // half filled.
  bool formationDone = false, land = false, failedOnce = false, waiting = false;
  OstVector_cl target;
  std::unique_ptr<ETarget> routeTarget;
  float landing = 0.0f, turn = 0.0f, base = 0.0f, limit = 0.0f, flown = 0.0f, height = 0.0f,
        waitTime = 0.0f;
  int32_t state = 0;
  ERouterPath route;
  serializer.ReadBool(&formationDone);
  serializer.ReadVector(&target);
  if (serializer.Failed() || !ETarget::Read(serializer, routeTarget)) return false;
  serializer.ReadBool(&land);
  serializer.ReadFloat(&landing);
  serializer.ReadFloat(&turn);
  serializer.ReadFloat(&base);
  serializer.ReadFloat(&limit);
  serializer.ReadInt(&state);
  if (serializer.Failed() || !route.SerializeFrom(serializer)) return false;
  serializer.ReadFloat(&flown);
  serializer.ReadFloat(&height);
  serializer.ReadBool(&failedOnce);
  serializer.ReadBool(&waiting);
  serializer.ReadFloat(&waitTime);
  if (serializer.Failed() || state < 0 || state > kFlyToLastState) return false;
  for (float value :
       {target.x, target.y, target.z, landing, turn, base, limit, flown, height, waitTime}) {
    // A value that is not a number would make all comparisons false, and the turn in state 6, for
    // one, would not come to an end.
    if (!std::isfinite(value)) return false;
  }
  m_formationDone = formationDone;
  m_targetPoint = target;
  m_routeTarget = std::move(routeTarget);
  m_land = land;
  m_landingHeading = landing;
  m_turnHeading = turn;
  m_baseSpeed = base;
  m_speedLimit = limit;
  m_state = state;
  m_route = std::move(route);
  m_distanceFlown = flown;
  m_routeHeight = height;
  m_routeFailedOnce = failedOnce;
  m_waiting = waiting;
  m_waitTime = waitTime;
  return true;
}
