/*
 * Carries an object in a straight line to a point on the ground, one step per Update. Init only
 * records the target and speed; the first Update that is not paused runs Start, which fixes the
 * direction, the arrival plane and the smoothing distance. Each later Update works out the next
 * position, bends the heading near corners, asks CheckCollision whether the way is free, and only
 * then places the owner. Consecutive moves share a corner: the first half of the turn belongs to
 * the ending move, the second half to the next, and the angle passes between them through the
 * owner's turn rate.
 */
#include "actions/classes/EActionMove.h"

#include "actions/base/ActionRegistry.h"
#include "actions/base/ActionVars.h"
#include "actions/base/EActionMission.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectMarkServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/core/EObjectVars.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstPhysics.h"
#include "ostra71/math/OstMath.h"
#include "world/actors/ActorType.h"
#include "world/mapactors/EPath.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The same string is returned by GetClassName and compared in Finish and ComputeTurnAngle, so
// these places have to change together.
const ActionClassRegistration<EActionMove> kMoveRegistration("EActionMove");

// The person the owner is, or null.
EPerson* AsPerson(EGenericObject* object) {
  return object->GetType() == ACTOR_PERSON ? dynamic_cast<EPerson*>(object) : nullptr;
}

bool IsPerson(const EGenericObject* object) {
  return object->GetType() == ACTOR_PERSON;
}

bool IsVehicle(const EGenericObject* object) {
  return object->GetType() == ACTOR_VEHICLE;
}

// These are the types TestGetawayPlacement casts to EGenericObject without a runtime check; adding
// one that does not derive from it would break that cast.
bool IsGameObject(const EActor* actor) {
  const ActorType type = actor->GetType();
  return type == ACTOR_OBJECT || type == ACTOR_HOUSE || type == ACTOR_VEHICLE ||
         type == ACTOR_PERSON || type == ACTOR_OPEN_HOUSE;
}

float Distance2D(const OstVector_cl& a, const OstVector_cl& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

// The unit vector from a towards b in the ground plane; zero when they
// stand on each other.
OstVector_cl Direction2D(const OstVector_cl& from, const OstVector_cl& to) {
  OstVector_cl d(to.x - from.x, to.y - from.y, 0.0f);
  const float length = d.GetLength();
  return length > 0.0f ? d * (1.0f / length) : OstVector_cl(0.0f, 0.0f, 0.0f);
}

// Prefers the drawn entity, whose position can differ from the object's own while movement is
// smoothed, and falls back to the object when nothing is drawn.
OstVector_cl EntityPosition(const EGenericObject* owner) {
  const OstBaseEntity_cl* entity = owner->GetEntity();
  return entity != nullptr ? entity->GetPosition() : owner->GetObjectPosition();
}

OstMatrix3x3_cl EntityRotation(const EGenericObject* owner) {
  const OstBaseEntity_cl* entity = owner->GetEntity();
  return entity != nullptr ? entity->GetRotationMatrix() : owner->GetObjectRotation();
}

// Half the lateral extent of the owner's model; 0 without a model.
float ModelHalfWidth(EGenericObject* owner) {
  OstBaseEntity_cl* entity = owner->GetEntity();
  if (entity == nullptr || entity->GetModel() == nullptr) return 0.0f;
  OstBoundingBox_cl box;
  Ostra::Physics.GetEntityBoundingBox(entity, box);
  return (box.maxY - box.minY) * 0.5f;
}

// The siren a vehicle of the type plays; null for none. Types 1 to 3 have
// theirs only when the mod brings the file.
const char* SirenFor(VehicleType type) {
  switch (type) {
    case VT_THW_FGRR_BKF:
    case VT_THW_FGRB_BLF:
    case VT_THW_FGRI_EKW: {
      const char* path = "mod:Audio/FX/Sqsiren03.wav";
      return EObjectSoundServices::Get()->FileExists(path) ? path : nullptr;
    }
    case VT_FIREFIGHTERS_ASF:
    case VT_FIREFIGHTERS_DEKONP:
    case VT_FIREFIGHTERS_DLK:
    case VT_FIREFIGHTERS_RW:
    case VT_FIREFIGHTERS_TLF:
    case VT_FIREFIGHTERS_LPF:
    case VT_FIREFIGHTERS_TFMB:
      return "mod:Audio/FX/Sqsiren01.wav";
    case VT_POLICE_SW:
    case VT_POLICE_MTW:
    case VT_POLICE_STW:
    case VT_POLICE_WAW:
      return "mod:Audio/FX/Sqsiren02.wav";
    case VT_AMBULANCE_ITW:
    case VT_AMBULANCE_NEF:
    case VT_AMBULANCE_RHF:
    case VT_AMBULANCE_RTW:
      return "mod:Audio/FX/Sqsiren04.wav";
    default:
      return nullptr;
  }
}

// The first or last point of a polygon's list.
bool EndPoints(const EPolygon& polygon, OstVector_cl& first, OstVector_cl& last) {
  const auto* head = polygon.GetPoints().GetHead();
  const auto* tail = polygon.GetPoints().GetTail();
  if (head == nullptr || tail == nullptr) return false;
  const EPolygonPoint* a = head->GetValue();
  const EPolygonPoint* b = tail->GetValue();
  first = OstVector_cl(a->x, a->y, a->z);
  last = OstVector_cl(b->x, b->y, b->z);
  return true;
}

}  // namespace

EActionMove::EActionMove() = default;

EActionMove::~EActionMove() = default;

const char* EActionMove::GetClassName() const {
  return "EActionMove";
}

// The height is ignored because the move is planned in the ground plane and the owner is set on
// the floor at each step.
bool EActionMove::Init(EGenericObject* owner, float x, float y, float z) {
  (void)z;
  if (owner == nullptr || !SetOwner(owner)) return false;
  m_targetX = x;
  m_targetY = y;
  m_turnAngle = 0.0f;
  // An owner on an object path takes the path's speed; otherwise its own speed counts.
  m_speed = owner->GetObjectPath() != nullptr ? owner->GetObjectPathSpeed() : owner->GetSpeed();
  m_getaway = IsVehicle(owner) &&
              EObjectVehicleServices::Get()->GetVehicleType(owner) == VT_GANGSTER_GETAWAY;
  // Start waits for the first Update, so the direction is measured from where the owner stands
  // when the move begins, not from where it stood when the move was queued.
  m_startPending = true;
  m_blocked = false;
  return true;
}

float EActionMove::GetCurrentSpeed() const {
  return vehicle_actions::CurrentMoveSpeed(GetOwner(), m_speed);
}

// ComputeTurnAngle of the preceding move reads the target back from parameters 0 and 1, so their
// order matters beyond the callback itself.
void EActionMove::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].fValue = m_targetX;
  callback.Parameters[1].fValue = m_targetY;
  callback.Parameters[2].fValue = GetCurrentSpeed();
}

void EActionMove::Finish(bool aborted) {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return;
  if (aborted) {
    StopMovement();
    // Clears the corner angle, so that a later move does not begin by unwinding a turn that was
    // broken off.
    owner->SetTurnRate(0.0f);
  }
  // A following segment or a looping path carries the movement on.
  const bool nextMove = owner->IsNextAction("EActionMove");
  const EPath* path = owner->GetObjectPath();
  const bool looping = path != nullptr && path->GetPathType() == PATH_LOOP;
  // Stopping between two segments would end the motion and the walk animation at each corner, so
  // the owner stops only when nothing carries on.
  if (!nextMove && !looping) StopMovement();
  EObjectVehicleServices::Get()->SetBrakeLights(owner, false);
}

// Ends the motion and, with smooth movement, brings the object's own placement in line with the
// drawn one, so that the owner rests where it is seen.
void EActionMove::StopMovement() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return;
  owner->SetMovingObstacle(false);
  owner->SetReverse(false);
  if (tx_smoothmovement.m_boolValue) {
    OstVector_cl position = EntityPosition(owner);
    OstMatrix3x3_cl rotation = EntityRotation(owner);
    owner->ComputePlacement(position, rotation);
    // If the drawn placement collides, the owner goes back to its own last position and rotation
    // instead.
    if (EObjectRouteServices::Get()->HasCollision(owner, position, rotation, 0,
                                                  tx_rf_msd.m_floatValue)) {
      position = owner->GetObjectPosition();
      rotation = owner->GetObjectRotation();
    }
    owner->SetPositionAndRotationOnFloor(position, rotation);
    owner->SetHeading(rotation);
  }
  owner->StopMoving();
  if (EPerson* person = AsPerson(owner)) person->SetIdleAnimation();
}

// The distance covered in one step: speed times 1000 / ticks, times the step's seconds, times the
// route factor at the owner's position. Speed 2 at 20 ticks, with a step of 0.1 seconds and a
// factor of 1, gives 2 * 50 * 0.1 = 10. The tick count is held at 1 or more to avoid a division by
// zero.
float EActionMove::ComputeStepLength() const {
  EGenericObject* owner = GetOwner();
  const int ticks = std::max(tx_tickspersecond.m_intValue, 1);
  const float factor = EObjectRouteServices::Get()->GetSpeed(owner, owner->GetObjectPosition());
  return GetCurrentSpeed() * (1000.0f / static_cast<float>(ticks)) *
         EObjectGameServices::Get()->GetStepSeconds() * factor;
}

int EActionMove::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  const float length = ComputeStepLength();
  // A pause keeps the action alive without touching the corner or collision state, so the move
  // goes on from the same point afterwards.
  if (owner->IsObjectPathPaused()) {
    if (owner->IsMoving()) StopMovement();
    return kRunning;
  }
  // Starting takes up a whole step; the owner first advances on the next one. A target that is
  // already reached ends the move here.
  if (m_startPending) return Start(length) ? kRunning : kFinished;

  const OstVector_cl p = owner->GetObjectPosition();
  // Taking the owner's own height for the target keeps the direction level.
  const OstVector_cl target(m_targetX, m_targetY, p.z);
  OstVector_cl d = Direction2D(p, target);
  OstVector_cl n = p + d * length;
  if (tx_smoothmovement.m_boolValue && owner->GetEntity() != nullptr) {
    const OstVector_cl drawn = EntityPosition(owner);
    // When the drawn entity is already away from the object's position, the object catches up with
    // it instead of adding a computed step.
    if (drawn.x != p.x || drawn.y != p.y || drawn.z != p.z) n = drawn;
  }
  // The rest of the corner is counted down by step length and stands still while the owner is
  // blocked. The zone is entered in ComputeCornerOrientation below, so the first deduction comes
  // one step after entry.
  if (m_inEndZone && !m_blocked) m_endZoneRemaining -= length;
  OstMatrix3x3_cl rotation = ComputeCornerOrientation(n);
  // Looks five step lengths ahead along the owner's local x axis, which already includes the
  // corner's yaw.
  const OstVector_cl lookAhead = rotation * OstVector_cl(5.0f * length, 0.0f, 0.0f);
  OstVector_cl m = n + d * length;
  // Places this step and the following one, and takes the line between them as the direction, so
  // that velocity and marks follow a slope. The second rotation is only needed for the call and is
  // then dropped.
  if (tx_smoothmovement.m_boolValue &&
      !(owner->IsAlwaysMove() && owner->GetPlacement() == PLACEMENT_NONE)) {
    OstMatrix3x3_cl nextRotation = rotation;
    owner->ComputePlacement(n, rotation);
    owner->ComputePlacement(m, nextRotation);
    OstVector_cl slope = m - n;
    const float slopeLength = slope.GetLength();
    if (slopeLength > 0.0f) d = slope * (1.0f / slopeLength);
  }
  int result = CheckCollision(n, lookAhead, rotation);
  // A blocked owner is not placed, but the result still goes out, since a collision may also have
  // ended the move or the queue. Codes that end the move without blocking let this last step
  // happen.
  if (m_blocked) return result;

  owner->SetVelocity(d * length);
  // Once the corner is used up the owner is no longer advanced; the arrival test below closes the
  // move and snaps it to the entity.
  if (!(m_inEndZone && m_endZoneRemaining <= 0.0f)) {
    owner->SetPositionAndRotationOnFloor(n, rotation);
  }
  owner->SetHeading(rotation);
  if (EObjectMarkServices::Get()->TakesMarks(n)) {
    LayMark(n, d);
  } else {
    // Keeps the reference point moving over ground that takes no marks, so that the next mark does
    // not stretch back across it.
    m_lastMarkPosition = n;
  }

  // On or past the arrival plane, or at the corner of a turn, where the
  // owner stands still within a step of the target. A step ending exactly
  // on the target must arrive: from there the direction to the target is
  // zero and the owner would never pass the plane.
  const bool cornerReached = m_inEndZone && m_endZoneRemaining <= 0.0f;
  // The plane stands at right angles to the direction through the target. For direction (1, 0, 0)
  // and a target at x = 100 it lies at 100, so a step landing at 100.5 arrives although it
  // overshot. A result that abandons the queue is passed on unchanged.
  if (n.Dot(m_direction) >= m_arrivalPlane || cornerReached) {
    if (result == kRunning) result = kFinished;
    if (result == kFinished) SnapToEntity();
    return result;
  }
  if (IsVehicle(owner)) {
    EObjectSoundServices::Get()->UpdatePosition(EObjectVehicleServices::Get()->GetSirenSound(owner),
                                                owner->GetObjectPosition());
  }
  if (result == kFinished) SnapToEntity();
  return result;
}

// Fixes everything the later steps measure against. Returns false when the target is closer than
// kArrivedDistance, before any state of the owner has been changed.
bool EActionMove::Start(float stepLength) {
  EGenericObject* owner = GetOwner();
  const OstVector_cl p = EntityPosition(owner);
  const OstVector_cl target(m_targetX, m_targetY, p.z);
  const OstVector_cl offset = target - p;
  if (offset.GetLength() < kArrivedDistance) return false;
  m_startPosition = p;
  if (offset.x != 0.0f || offset.y != 0.0f) {
    // A person pulling an object walks backwards: it looks from the target
    // back to where it starts.
    if (IsPerson(owner) && owner->GetTowedObjectId() >= 0) {
      Ostra::Math.MatrixLookAt(target, p, m_baseOrientation);
    } else {
      Ostra::Math.MatrixLookAt(p, target, m_baseOrientation);
    }
  }
  if (EPerson* person = AsPerson(owner)) {
    person->SetWalkAnimation(false);
  } else if (!IsPerson(owner)) {
    StartSiren();
  }

  owner->SetMovingObstacle(true);
  m_targetWest = m_targetX < owner->GetObjectPosition().x;
  m_targetSouth = m_targetY < owner->GetObjectPosition().y;
  owner->StartMoving();

  // A turn rate of zero means no corner was handed over, so the owner faces the new direction at
  // once, unless it would collide that way. Otherwise it keeps its present rotation and
  // ComputeCornerOrientation unwinds the second half of the turn.
  if (owner->GetTurnRate() == 0.0f) {
    owner->SetHeading(m_baseOrientation);
    if (!EObjectRouteServices::Get()->HasCollision(owner, p, m_baseOrientation, 0, 0.0f)) {
      owner->SetPositionAndRotationOnFloor(p, m_baseOrientation);
    }
  } else {
    owner->SetHeading(EntityRotation(owner));
  }

  m_totalDistance = Distance2D(p, target);
  // At most half the distance, so that the corner zones at the start and the end cannot overlap.
  // With a setting of 20, a move of 30 smooths over 15 and a move of 100 over 20.
  m_smoothingDistance = std::min(m_totalDistance * 0.5f, tx_smoothdistance.m_floatValue);
  owner->SetTurnRadius(m_smoothingDistance);
  m_direction = Direction2D(p, target);
  m_arrivalPlane = target.Dot(m_direction);
  owner->SetVelocity(m_direction * stepLength);
  // Has to follow the assignment of m_direction, which the angle is measured from.
  m_turnAngle = ComputeTurnAngle();

  if (tx_footprints.m_boolValue && !owner->IsInsideWater() &&
      EObjectMarkServices::Get()->TakesMarks(p)) {
    // Sets the reference for the spacing of later marks; the first mark is laid at the start
    // itself.
    m_lastMarkPosition = owner->GetObjectPosition();
    AddTrail(p, m_direction, kMarkSpacing);
  }
  m_startPending = false;
  return true;
}

void EActionMove::StartSiren() {
  StartVehicleSiren(GetOwner(), m_startPosition);
}

// Plays a siren only for a vehicle with its blue lights on, and leaves one that is already playing
// alone, so that a chain of moves does not restart it at every segment. The position is only the
// starting one; Update moves the sound along.
void EActionMove::StartVehicleSiren(EGenericObject* owner, const OstVector_cl& position) {
  if (!IsVehicle(owner)) return;
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EObjectSoundServices* sounds = EObjectSoundServices::Get();
  if (sounds->IsPlaying(vehicles->GetSirenSound(owner))) return;
  if (!vehicles->AreBlueLightsOn(owner)) return;
  const char* siren = SirenFor(vehicles->GetVehicleType(owner));
  if (siren == nullptr) return;
  vehicles->SetSirenSound(owner, sounds->PlaySample3D(siren, position, false));
}

// The signed angle in degrees between this leg and the next, or 0 when no next leg is known or the
// owner is a person, who therefore turns without a rounded corner.
float EActionMove::ComputeTurnAngle() const {
  const EGenericObject* owner = GetOwner();
  if (IsPerson(owner)) return 0.0f;
  OstVector_cl next;
  bool hasNext = false;
  EAction* following = owner->GetNextAction();
  if (following != nullptr && std::strcmp(following->GetClassName(), "EActionMove") == 0) {
    ActionCallback callback;
    following->GetCallbackData(callback);
    // The next leg runs from this target to the following move's target.
    next = OstVector_cl(callback.Parameters[0].fValue - m_targetX,
                        callback.Parameters[1].fValue - m_targetY, 0.0f);
    hasNext = true;
  } else if (const EPath* path = owner->GetObjectPath();
             path != nullptr && path->GetPathType() == PATH_LOOP) {
    OstVector_cl first, last;
    const EPolygon& lane =
        owner->IsObjectPathForward() ? path->GetForwardLane() : path->GetBackwardLane();
    if (EndPoints(lane, first, last)) {
      // On a loop with no further move queued, the next leg is the one that leads from the lane's
      // last point back to its first.
      next = OstVector_cl(first.x - last.x, first.y - last.y, 0.0f);
      hasNext = true;
    }
  }
  if (!hasNext) return 0.0f;
  float nextHeading = 0.0f, heading = 0.0f, pitch = 0.0f;
  Ostra::Math.CalcVectorAngles(next, nextHeading, pitch);
  Ostra::Math.CalcVectorAngles(m_direction, heading, pitch);
  float angle = nextHeading - heading;
  // Brings the difference into the range from -180 to 180, so that the owner takes the shorter way
  // round. Heading 170 followed by -170 gives -340, which becomes a turn of 20.
  if (angle > 180.0f) angle -= 360.0f;
  if (angle < -180.0f) angle += 360.0f;
  return angle;
}

// Spreads a turn over the end of one move and the start of the next. With a turn of 90 and a
// smoothing distance of 20, the yaw is 22.5 when 10 remain and 45 at the corner. The next move,
// whose base is already turned by 90, starts at -45 and reaches 0 after 20, so the heading runs
// through without a jump.
OstMatrix3x3_cl EActionMove::ComputeCornerOrientation(const OstVector_cl& position) {
  EGenericObject* owner = GetOwner();
  const OstVector_cl target(m_targetX, m_targetY, position.z);
  const float g = Distance2D(m_startPosition, position);
  const float r = Distance2D(position, target);
  const float s = m_smoothingDistance;
  float yaw = 0.0f;
  if (r < s && m_turnAngle != 0.0f) {
    if (!m_inEndZone) {
      // Done once on entry: the remaining distance is recorded, to be counted down by Update, and
      // the whole angle is left with the owner for the next move to pick up.
      m_endZoneRemaining = r;
      m_inEndZone = true;
      owner->SetTurnRate(m_turnAngle);
    }
    yaw = (s - std::max(m_endZoneRemaining, 0.0f)) / s * (m_turnAngle * 0.5f);
    m_cornerYaw = yaw;
  } else if (g < s && owner->GetTurnRate() != 0.0f) {
    const float half = owner->GetTurnRate() * 0.5f;
    m_cornerYaw = half - g * half / s;
    yaw = -m_cornerYaw;
  } else {
    // On the straight part the handed-over angle is spent. Clearing it also means that a move
    // without a turn at its end leaves none for its successor.
    owner->SetTurnRate(0.0f);
    return m_baseOrientation;
  }
  OstMatrix3x3_cl turn;
  Ostra::Math.EulerToMatrix(yaw, 0.0f, 0.0f, turn);
  return turn * m_baseOrientation;
}

// Tests the next placement and one further ahead, lets the mission decide on a new collision, and
// starts the owner again once the way has stayed free. It sets m_blocked, which Update reads
// straight after the call.
int EActionMove::CheckCollision(const OstVector_cl& position, const OstVector_cl& lookAhead,
                                const OstMatrix3x3_cl& rotation) {
  if (!tx_rf_use.m_boolValue) return kRunning;
  EGenericObject* owner = GetOwner();
  EObjectRouteServices* route = EObjectRouteServices::Get();
  const float speed = GetCurrentSpeed();
  const float margin = tx_rf_msd.m_floatValue;
  const OstVector_cl ahead = position + lookAhead;
  std::vector<EActor*> hits;
  bool hit;
  if (m_getaway) {
    // Both placements are tested before the results are combined, so a hit on the first does not
    // skip the second and the hit list covers both.
    const bool here = TestGetawayPlacement(position, rotation, hits);
    const bool there = TestGetawayPlacement(ahead, rotation, hits);
    hit = here || there;
  } else {
    const bool here = route->FindCollisions(owner, position, rotation, speed, hits, 0, margin);
    const bool there = route->FindCollisions(owner, ahead, rotation, speed, hits, 0, margin);
    hit = here || there;
  }

  int result = kRunning;
  if (hit) {
    // The mission is asked only while the owner is not yet blocked. After a code that does not
    // block, it is asked again at the next step that still collides.
    if (!m_blocked) {
      EActor* obstacle = hits.empty() ? nullptr : hits.front();
      const int code = EActionMission::Get()->OnCheckMoveCollision(owner, obstacle);
      // Even codes stop the owner, odd ones let it go on. The pairs decide the result: 0 and 1
      // keep the move running, 2 and 3 finish it, 4 and 5 abandon the queue. Code 2, for example,
      // stops the owner and finishes the move.
      const bool blockAndStop = code == 0 || code == 2 || code == 4;
      if (code >= 0 && code <= 5 && blockAndStop) {
        m_blocked = true;
        StopMovement();
        EObjectVehicleServices::Get()->SetBrakeLights(owner, true);
      }
      switch (code) {
        case 0:
          // A person on an object path goes round by a route instead.
          if (IsPerson(owner) && owner->GetObjectPath() != nullptr) {
            float ground = 0.0f;
            if (EScene* scene = EScene::GetInstance()) {
              ground = scene->GetGrid().GetGroundHeight(OstVector_cl(m_targetX, m_targetY, 0.0f));
            }
            // The route leads to the same target and is inserted, and this move then finishes in
            // its favour.
            owner->PushActionFindPath(ACTION_INSERT, m_targetX, m_targetY, ground);
            owner->SetTurnRate(0.0f);
            result = kFinished;
          }
          break;
        case 2:
        case 3:
          result = kFinished;
          break;
        case 4:
        case 5:
          result = kAbandonQueue;
          break;
        default:
          break;
      }
    }
    // Each further collision restarts the wait, so the way must stay free for kResumeSeconds
    // without a break.
    m_blockedTime = 0.0f;
  } else if (m_blocked) {
    m_blockedTime += EObjectGameServices::Get()->GetStepSeconds();
    if (m_blockedTime >= kResumeSeconds) {
      owner->SetMovingObstacle(true);
      owner->StartMoving();
      EObjectVehicleServices::Get()->SetBrakeLights(owner, false);
      if (EPerson* person = AsPerson(owner)) person->SetWalkAnimation(false);
      // With the flag cleared here, Update carries on and moves the owner in this same step.
      m_blocked = false;
    }
  }
  return result;
}

// Returns whether something found must stop the car. When a collision is reported, hits also
// receives the actors that do not stop it, so the obstacle passed to the mission may be one of
// those.
bool EActionMove::TestGetawayPlacement(const OstVector_cl& position,
                                       const OstMatrix3x3_cl& rotation,
                                       std::vector<EActor*>& hits) {
  EGenericObject* owner = GetOwner();
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  std::vector<EActor*> found;
  if (!EObjectRouteServices::Get()->FindCollisions(owner, position, rotation, GetCurrentSpeed(),
                                                   found, 0, tx_rf_msd.m_floatValue)) {
    return false;
  }
  bool blocks = false;
  for (EActor* obstacle : found) {
    hits.push_back(obstacle);
    // Anything that is not a game object simply blocks; this test must come before the cast below.
    if (obstacle == nullptr || !IsGameObject(obstacle)) {
      blocks = true;
      continue;
    }
    auto* object = static_cast<EGenericObject*>(obstacle);
    if (object->GetType() == ACTOR_PERSON) {
      // A gangster stops the car; anyone else is knocked aside, unless the
      // car waits or the person already flies.
      if (object->GetPersonRole() == ROLE_GANGSTER) {
        blocks = true;
      } else if (!m_blocked && !object->HasSimulatedPhysicsBody()) {
        owner->SetCollisionResponseByForces(100.0f);
        object->EnablePhysicsSimulation(false, true);
        object->EnablePhysics();
      }
    } else if (object->GetType() == ACTOR_VEHICLE) {
      // Another vehicle blocks in any case. An escaping car that is not yet shooting opens fire on
      // it, with a fifth of its energy as the value passed, 20 for an energy of 100; a wreck that
      // is idle ends the escape instead.
      if (vehicles->IsGetawayEscaping(owner) && !vehicles->IsGetawayShooting(owner)) {
        if (!vehicles->IsWrecked(object)) {
          vehicles->StartGetawayShooting(owner, object, 0.2f * vehicles->GetEnergy(object));
        } else if (object->IsIdle()) {
          vehicles->EndGetawayEscape(owner);
        }
      }
      blocks = true;
    } else if (object->IsRoadblock()) {
      // A roadblock is reported but does not block, so the car drives on through it.
      vehicles->OnGetawayRoadBlock(owner, owner->GetObjectPosition());
    } else {
      if (vehicles->IsGetawayEscaping(owner)) vehicles->EndGetawayEscape(owner);
      blocks = true;
    }
  }
  return blocks;
}

// Lays a mark once the owner has come at least kMarkSpacing from the last one. The foot toggle
// flips with each mark, which makes footprints alternate.
void EActionMove::LayMark(const OstVector_cl& position, const OstVector_cl& direction) {
  EGenericObject* owner = GetOwner();
  if (!tx_footprints.m_boolValue || owner->IsInsideWater()) return;
  if (!EObjectMarkServices::Get()->TakesMarks(position)) return;
  const float stretch = (owner->GetObjectPosition() - m_lastMarkPosition).GetLength();
  if (stretch < kMarkSpacing) return;
  m_lastMarkPosition = position;
  owner->SetFootToggle(!owner->GetFootToggle());
  AddTrail(position, direction, stretch);
}

// Centres the mark on the position. Footprints have a fixed length, while a vehicle's mark is as
// long as the stretch since the last one, so that tracks join up: a stretch of 40 reaches 20 to
// either side. Other types leave none.
void EActionMove::AddTrail(const OstVector_cl& position, const OstVector_cl& direction,
                           float stretch) {
  EGenericObject* owner = GetOwner();
  EObjectMarkTrail trail;
  trail.halfWidth = ModelHalfWidth(owner);
  trail.lifetimeSec = tx_footprinttime.m_floatValue;
  if (IsPerson(owner)) {
    trail.texture = "footsteps.tga";
    trail.start = position + direction * (kMarkSpacing * 0.5f);
    trail.end = position - direction * (kMarkSpacing * 0.5f);
    trail.foot = owner->GetFootToggle();
  } else if (IsVehicle(owner)) {
    trail.texture = "skidmarks.tga";
    trail.start = position + direction * (stretch * 0.5f);
    trail.end = position - direction * (stretch * 0.5f);
    trail.foot = true;
  } else {
    return;
  }
  EObjectMarkServices::Get()->AddTrail(trail);
}

// Takes over the drawn placement as the object's own, so that the next action starts from where
// the owner is seen.
void EActionMove::SnapToEntity() {
  EGenericObject* owner = GetOwner();
  owner->SetPositionAndRotationOnFloor(EntityPosition(owner), EntityRotation(owner));
}

// The order of these writes is the stored format, and SerializeFrom must read in the same order.
// Corner and blocking state are included, so a move saved halfway through a turn or while waiting
// can go on.
bool EActionMove::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_targetX);
  serializer.WriteFloat(m_targetY);
  serializer.WriteFloat(m_speed);
  serializer.WriteBool(m_startPending);
  serializer.WriteBool(m_targetWest);
  serializer.WriteBool(m_targetSouth);
  serializer.WriteMatrix3(m_baseOrientation);
  serializer.WriteFloat(m_turnAngle);
  serializer.WriteFloat(m_endZoneRemaining);
  serializer.WriteFloat(m_totalDistance);
  serializer.WriteFloat(m_cornerYaw);
  serializer.WriteFloat(m_smoothingDistance);
  serializer.WriteVector(m_lastMarkPosition);
  serializer.WriteVector(m_startPosition);
  serializer.WriteBool(m_inEndZone);
  serializer.WriteBool(m_blocked);
  serializer.WriteBool(m_spareFlag1);
  serializer.WriteBool(m_spareFlag2);
  serializer.WriteFloat(m_spareValue);
  serializer.WriteFloat(m_blockedTime);
  serializer.WriteVector(m_direction);
  serializer.WriteFloat(m_arrivalPlane);
  serializer.WriteBool(m_getaway);
  return !serializer.Failed();
}

bool EActionMove::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadFloat(&m_targetX);
  serializer.ReadFloat(&m_targetY);
  serializer.ReadFloat(&m_speed);
  serializer.ReadBool(&m_startPending);
  serializer.ReadBool(&m_targetWest);
  serializer.ReadBool(&m_targetSouth);
  serializer.ReadMatrix3(&m_baseOrientation);
  serializer.ReadFloat(&m_turnAngle);
  serializer.ReadFloat(&m_endZoneRemaining);
  serializer.ReadFloat(&m_totalDistance);
  serializer.ReadFloat(&m_cornerYaw);
  serializer.ReadFloat(&m_smoothingDistance);
  serializer.ReadVector(&m_lastMarkPosition);
  serializer.ReadVector(&m_startPosition);
  serializer.ReadBool(&m_inEndZone);
  serializer.ReadBool(&m_blocked);
  serializer.ReadBool(&m_spareFlag1);
  serializer.ReadBool(&m_spareFlag2);
  serializer.ReadFloat(&m_spareValue);
  serializer.ReadFloat(&m_blockedTime);
  serializer.ReadVector(&m_direction);
  serializer.ReadFloat(&m_arrivalPlane);
  serializer.ReadBool(&m_getaway);
  // A stream cut short leaves the move unusable.
  return !serializer.Failed();
}
