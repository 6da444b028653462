/*
 * Moves a vehicle, person or other unit in a straight line across an installed bridge. Init stores
 * the bridge and speed; the first Update calls Start, which picks the far end as exit, and then
 * marks the bridge as in use. Each later Update checks that the exit is free, halts through End
 * while it is blocked, or moves one step until the unit passes the exit. Finish stops the unit and
 * clears the mark. m_starting separates a refused crossing from one that holds the bridge.
 */
#include "actions/classes/EActionCrossBridge.h"

#include "actions/base/ActionRegistry.h"
#include "actions/base/ActionVars.h"
#include "actions/classes/EActionMove.h"
#include "actions/classes/EVehicleActionServices.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectVars.h"
#include "objects/core/EObjectVehicleServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/math/OstMath.h"
#include "world/actors/EActorServices.h"

#include <cmath>

using namespace vehicle_actions;

namespace {

const ActionClassRegistration<EActionCrossBridge> kCrossBridgeRegistration("EActionCrossBridge");

constexpr float kVehicleSpeed = 10.0f;
constexpr float kRunSpeed = 4.0f;
constexpr float kWalkSpeed = 2.0f;
constexpr float kOtherSpeed = 20.0f;
// A unit this close to the exit has nothing left to cross.
constexpr float kMinCrossing = 3.0f;

// Height is dropped, so the crossing changes x and y and leaves z as it is.
OstVector_cl Horizontal(const OstVector_cl& from, const OstVector_cl& to) {
  OstVector_cl d(to.x - from.x, to.y - from.y, 0.0f);
  d.Normalize();
  return d;
}

float CrossingDistance2D(const OstVector_cl& a, const OstVector_cl& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// The drawn entity's position and rotation, else the object's own.
void DrawnPose(const EGenericObject* owner, OstVector_cl& position, OstMatrix3x3_cl& rotation) {
  // With smooth movement the drawn entity can be somewhere other than the object, so its pose is
  // preferred when there is one.
  if (const OstBaseEntity_cl* entity = owner->GetEntity()) {
    position = entity->GetPosition();
    rotation = entity->GetRotationMatrix();
  } else {
    position = owner->GetObjectPosition();
    rotation = owner->GetObjectRotation();
  }
}

}  // namespace

EActionCrossBridge::EActionCrossBridge() {
  // Update loosens this when the unit has to wait in a place with a route speed above zero.
  SetInterruptible(false);
}

bool EActionCrossBridge::Init(EGenericObject* owner, EActor* bridge) {
  if (!SetOwner(owner)) return false;
  if (bridge == nullptr || bridge->GetType() != ACTOR_BRIDGEINSTALLPOINT) return false;
  m_bridge = bridge;
  if (IsVehicle(owner)) {
    m_speed = kVehicleSpeed;
  } else if (IsPerson(owner)) {
    m_speed = EVehicleActionServices::Get()->ShouldRun(owner) ? kRunSpeed : kWalkSpeed;
    // Towing halves the pace: running drops from 4 to 2, walking from 2 to 1.
    if (owner->GetTowedObjectId() != -1) m_speed *= 0.5f;
  } else {
    m_speed = kOtherSpeed;
  }
  m_starting = true;
  return true;
}

float EActionCrossBridge::GetSpeed() const {
  return CurrentMoveSpeed(GetOwner(), m_speed);
}

// The refusals all come before the first change to the owner, so a false result leaves the unit as
// it was.
bool EActionCrossBridge::Start(float step) {
  EGenericObject* owner = GetOwner();
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EVehicleActionServices* services = EVehicleActionServices::Get();
  if (m_bridge == nullptr || !vehicles->HasBridge(m_bridge) || vehicles->IsBridgeInUse(m_bridge))
    return false;

  const OstVector_cl p = owner->GetObjectPosition();
  OstVector_cl first, second, axis(1.0f, 0.0f, 0.0f);
  if (!vehicles->GetBridgeEnd(m_bridge, owner, TARGET_PONTON_BRIDGE, first, &axis) ||
      !vehicles->GetBridgeEnd(m_bridge, owner, TARGET_OPPOSITE_BRIDGE, second, nullptr))
    return false;
  const float d1 = CrossingDistance2D(p, first);
  const float d2 = CrossingDistance2D(p, second);
  const float r = owner->GetRadius2D();
  // Only a unit standing at the nearer end may start.
  if ((d1 < d2 && r < d1) || (d2 < d1 && r < d2)) return false;

  if (d1 < d2) {
    // The two branches shift along the axis in opposite directions. With the axis running from
    // first to second, the exit lies half a radius short of the far end, for example 20 for a
    // radius of 40.
    m_exitPoint = second - axis * (r * 0.5f);
    Ostra::Math.MatrixLookAt(first, second, m_entryOrientation);
  } else {
    m_exitPoint = first + axis * (r * 0.5f);
    Ostra::Math.MatrixLookAt(second, first, m_entryOrientation);
  }
  if (CrossingDistance2D(p, m_exitPoint) < kMinCrossing) return false;

  if (IsPerson(owner)) {
    if (owner->GetTowedObjectId() != -1) {
      // A person who tows something crosses backwards, facing away from the exit.
      Ostra::Math.MatrixLookAt(m_exitPoint, p, m_orientation);
    } else {
      Ostra::Math.MatrixLookAt(p, m_exitPoint, m_orientation);
    }
    services->SetWalkAnimation(owner, false);
  } else {
    Ostra::Math.MatrixLookAt(p, m_exitPoint, m_orientation);
    EActionMove::StartVehicleSiren(owner, p);
  }

  owner->SetMovingObstacle(true);
  owner->StartMoving();
  owner->SetHeading(m_orientation);
  owner->SetRotation(m_orientation);

  m_direction = Horizontal(p, m_exitPoint);
  // The exit is kept as a distance along the direction of travel. Leaving (0, 0) for (100, 0)
  // gives 100, and Update finishes at the first position whose projection is greater.
  m_exitDistance = m_exitPoint.Dot(m_direction);
  owner->SetVelocity(m_direction * step);
  owner->SetTurnRate(0.0f);
  m_starting = false;
  return true;
}

// Serves both the final stop and a wait at a blocked exit, so it leaves the bridge's mark to
// Finish.
void EActionCrossBridge::End() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return;
  EVehicleActionServices* services = EVehicleActionServices::Get();
  owner->SetMovingObstacle(false);
  owner->SetReverse(false);
  owner->StopMoving();
  if (tx_smoothmovement.m_boolValue) {
    OstVector_cl position;
    OstMatrix3x3_cl rotation;
    DrawnPose(owner, position, rotation);
    owner->ComputePlacement(position, rotation);
    EObjectRouteServices* route = EObjectRouteServices::Get();
    // The drawn pose becomes the real one if nothing is in the way; otherwise a free place is
    // searched for and the object's own rotation is kept.
    if (route->HasCollision(owner, position, rotation, 0, tx_rf_msd.m_floatValue)) {
      route->FindFreePosition(owner, position, 100.0f, 0.5f, 0);
      owner->SetPositionAndRotation(position, owner->GetObjectRotation());
    } else {
      owner->SetPositionAndRotation(position, rotation);
    }
    owner->SetHeading(owner->GetObjectRotation());
  }
  if (IsPerson(owner)) services->SetIdleAnimation(owner);
}

void EActionCrossBridge::Finish(bool aborted) {
  (void)aborted;
  End();
  // Only a crossing that started holds the bridge: one refused because
  // another unit crosses leaves that unit's mark alone.
  if (m_bridge != nullptr && !m_starting)
    EObjectVehicleServices::Get()->SetBridgeInUse(m_bridge, false);
}

int EActionCrossBridge::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kAbandonQueue;
  // Falls back to 20 ticks, as a value of zero would otherwise end up as a divisor below.
  const int ticks = tx_tickspersecond.GetInt() > 0 ? tx_tickspersecond.GetInt() : 20;
  // A speed of 10 with 20 ticks and a step of 0.05 s gives 10 * 50 * 0.05 = 25 units.
  const float step = GetSpeed() * (1000.0f / static_cast<float>(ticks)) * StepSeconds();

  if (m_starting) {
    if (!Start(step)) return kAbandonQueue;
    // The mark is set after Start has succeeded and cleared m_starting, the flag Finish uses to
    // decide whether to take the mark away.
    EObjectVehicleServices::Get()->SetBridgeInUse(m_bridge, true);
    return kRunning;
  }

  ERouteFinderServices* route = ERouteFinderServices::Get();
  // The unit is taken out so that it does not block its own probe. Both paths below must add it
  // again.
  route->RemoveObject(owner);
  const float r = owner->GetRadius2D();
  const OstBoundingBox_cl& bounds = owner->GetBounds();
  // The probe covers the exit, not the whole way. For a radius of 40 its first extent is 85, and
  // its centre lies 15 before the exit point.
  const OstVector_cl extents(r * 1.25f + 35.0f, 0.6f * (bounds.maxX - bounds.minX),
                             bounds.maxY - bounds.minY);
  const OstVector_cl forward = m_entryOrientation.GetColumn(0);
  const OstVector_cl probe = m_exitPoint - forward * (r * 0.25f + 5.0f);
  const float heading = std::atan2(forward.y, forward.x);
  EVehicleActionServices* services = EVehicleActionServices::Get();

  if (route->IsBlocked(extents, probe, heading, owner->GetTerrainClass())) {
    // End runs on the first blocked step alone; later ones just wait.
    if (!m_blocked) End();
    route->AddObject(owner);
    if (EObjectRouteServices::Get()->GetSpeed(owner, owner->GetObjectPosition()) > 0.0f)
      SetInterruptible(true);
    m_blocked = true;
    return kRunning;
  }
  if (m_blocked) {
    // Takes back what End did when the exit became blocked, so that the unit moves and is animated
    // again.
    owner->SetMovingObstacle(true);
    owner->StartMoving();
    if (IsPerson(owner)) services->SetWalkAnimation(owner, false);
    m_blocked = false;
  }

  route->AddObject(owner);
  OstVector_cl position = owner->GetObjectPosition();
  if (tx_smoothmovement.m_boolValue && owner->GetEntity() != nullptr) {
    const OstVector_cl drawn = owner->GetEntity()->GetPosition();
    // The step starts from the place where the unit is drawn, so that it does not jump.
    if (drawn.x != position.x || drawn.y != position.y || drawn.z != position.z) position = drawn;
  }
  // The direction is taken anew on each step, which corrects any drift; the finish test keeps
  // using the fixed m_direction.
  const OstVector_cl towards = Horizontal(position, m_exitPoint);
  const OstVector_cl next(position.x + towards.x * step, position.y + towards.y * step, position.z);
  owner->SetVelocity(towards * step);
  owner->SetPosition(next);

  if (next.Dot(m_direction) > m_exitDistance) {
    OstVector_cl drawnPosition;
    OstMatrix3x3_cl drawnRotation;
    DrawnPose(owner, drawnPosition, drawnRotation);
    owner->SetPositionAndRotation(drawnPosition, drawnRotation);
    return kFinished;
  }
  if (IsVehicle(owner)) {
    // The siren is a sound with its own position, so it has to be moved along with the vehicle.
    EObjectSoundServices::Get()->UpdatePosition(EObjectVehicleServices::Get()->GetSirenSound(owner),
                                                owner->GetObjectPosition());
  }
  return kRunning;
}

void EActionCrossBridge::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].fValue = m_exitPoint.x;
  callback.Parameters[1].fValue = m_exitPoint.y;
  callback.Parameters[2].fValue = GetSpeed();
}

bool EActionCrossBridge::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteVector(m_exitPoint);
  // The bridge is saved by id, with -1 for none, as a pointer would mean nothing in another
  // session.
  serializer.WriteInt(m_bridge != nullptr ? m_bridge->GetID() : -1);
  serializer.WriteVector(m_direction);
  serializer.WriteFloat(m_exitDistance);
  serializer.WriteMatrix3(m_orientation);
  serializer.WriteFloat(m_speed);
  serializer.WriteBool(m_starting);
  serializer.WriteBool(m_blocked);
  serializer.WriteMatrix3(m_entryOrientation);
  return !serializer.Failed();
}

bool EActionCrossBridge::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t bridgeId = -1;
  serializer.ReadVector(&m_exitPoint);
  serializer.ReadInt(&bridgeId);
  serializer.ReadVector(&m_direction);
  serializer.ReadFloat(&m_exitDistance);
  serializer.ReadMatrix3(&m_orientation);
  serializer.ReadFloat(&m_speed);
  serializer.ReadBool(&m_starting);
  serializer.ReadBool(&m_blocked);
  serializer.ReadMatrix3(&m_entryOrientation);
  EScene* scene = EScene::GetInstance();
  // Without a scene or an id the bridge stays null. Start then refuses, while a crossing already
  // under way can go on, as its exit and direction were saved too.
  m_bridge = scene != nullptr && bridgeId != -1 ? scene->GetBridgeInstallPoint(bridgeId) : nullptr;
  return !serializer.Failed();
}
