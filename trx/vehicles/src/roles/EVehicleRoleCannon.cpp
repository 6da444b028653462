/*
 * Turns a vehicle's cannon towards a target, drives a water jet from its nozzle and can look for
 * burning objects by itself. Each Update first places the cannon, which also computes m_nozzle,
 * then aims and sprays from that point, and last runs the automatic search. SetTarget stores what
 * to aim at, and spraying and saving pass it through ResolveTarget because the object may have
 * left the scene. A role may have no cannon, and has no jet once destroyed, so the steps that use
 * them test for null. The three derived roles supply range, power and the name of the cannon
 * child.
 */
#include "roles/EVehicleRoleCannon.h"

#include "actions/base/ActionTypes.h"
#include "actions/classes/EWaterJet.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/ObjectEnums.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/model/OstModel.h"
#include "roles/RoleCreators.h"
#include "roles/RoleParts.h"
#include "vehicles/base/EVehicleRoleRegistry.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/grid/EGrid.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <cmath>

// The sources of the library are compiled together, so the helpers of this
// file live in the roles' named namespace rather than an unnamed one.
namespace cannon_roles {

// std::acos gives radians, while the jet angle is worked out in degrees.
constexpr float kRadToDeg = 57.29578f;
// What auto-extinguish looks for: objects, houses, vehicles, open houses.
constexpr uint32_t kBurningMask = ACTOR_OBJECT | ACTOR_HOUSE | ACTOR_VEHICLE | ACTOR_OPEN_HOUSE;

// The nozzle's height on the cannon model (a share of its height) and how
// far it lies short of the model's front, by vehicle type.
struct NozzleShape {
  float heightFactor;
  float shortening;
};
// For a cannon model 100 long and 40 high, VT_FIREFIGHTERS_TLF puts the nozzle 32 up (40 * 0.8)
// and 87 forward (100 - 13). Types not listed get the very front of the model.
NozzleShape NozzleOf(int32_t type) {
  switch (type) {
    case VT_FIREFIGHTERS_TLF:
      return {0.8f, 13.0f};
    case VT_FIREFIGHTERS_FLB:
      return {0.3f, 11.0f};
    case VT_FIREFIGHTERS_LPF:
      return {0.5f, 32.0f};
    default:
      return {0.8f, 0.0f};
  }
}

// Expects a limit of zero or more. With a limit of 5, 12 becomes 5, -12 becomes -5 and 3 stays 3.
float Clamp(float value, float limit) {
  return std::max(-limit, std::min(limit, value));
}

// A saved target: the scene's fire object or game object of the id; none
// for -1 or an id the scene does not hold.
EObjectVehicleServices::CannonTarget FindTargetById(int32_t id) {
  EObjectVehicleServices::CannonTarget target;
  EScene* scene = EScene::GetInstance();
  EActor* actor = scene != nullptr && id != -1 ? scene->GetActor(id) : nullptr;
  if (actor == nullptr) return target;
  // Fire objects are translated by the fire service; other actors must be game objects. An actor
  // that is neither leaves the target empty.
  if (actor->GetType() == ACTOR_FIREOBJECT) {
    target.fire = EObjectFireServices::Get()->FromActor(actor);
  } else {
    target.object = dynamic_cast<EGenericObject*>(actor);
  }
  return target;
}

}  // namespace cannon_roles

// --- EVehicleRoleCannon ---

EVehicleRoleCannon::EVehicleRoleCannon(EVehicle& vehicle, int32_t type)
    : EVehicleRole(vehicle, type), m_jet(std::make_unique<EWaterJet>(&vehicle)) {}

EVehicleRoleCannon::~EVehicleRoleCannon() {
  ReleaseAttachment(m_cannon);
  m_jet.reset();
}

bool EVehicleRoleCannon::IsCannonType(int32_t type) {
  return type == VT_FIREFIGHTERS_TLF || type == VT_FIREFIGHTERS_FLB || type == VT_FIREFIGHTERS_LPF;
}

// Null for a missing vehicle, a vehicle without a role, or a role whose type IsCannonType does not
// list.
EVehicleRoleCannon* EVehicleRoleCannon::Of(const EVehicle* vehicle) {
  EVehicleRole* role = vehicle != nullptr ? vehicle->GetRole() : nullptr;
  return role != nullptr && IsCannonType(role->GetType()) ? dynamic_cast<EVehicleRoleCannon*>(role)
                                                          : nullptr;
}

void EVehicleRoleCannon::SetTarget(const CannonTarget& target) {
  m_target = target;
  // The id is kept beside the pointer so that ResolveTarget can later tell whether the object
  // still exists without calling through the pointer.
  m_targetObjectId = target.object != nullptr ? target.object->GetID() : -1;
}

bool EVehicleRoleCannon::ResolveTarget(CannonTarget& out) const {
  out = m_target;
  if (m_target.object != nullptr) {
    EScene* scene = EScene::GetInstance();
    // Only addresses are compared. If the id is gone, or now belongs to another actor, the object
    // is dropped from the result; m_target itself stays as it was. A fire target is passed on
    // without this check.
    EActor* held = scene != nullptr ? scene->GetActor(m_targetObjectId) : nullptr;
    if (held != m_target.object) out.object = nullptr;
  }
  return out.IsSet();
}

OstMatrix3x3_cl EVehicleRoleCannon::CurrentRotation() const {
  const EVehicle& vehicle = GetVehicle();
  const OstBaseEntity_cl* entity = vehicle.GetEntity();
  // While the vehicle rocks, its entity's rotation is used instead of the stored one, so the
  // cannon follows the visible movement.
  return vehicle.IsRocking() && entity != nullptr ? entity->GetRotationMatrix()
                                                  : vehicle.GetObjectRotation();
}

bool EVehicleRoleCannon::CreateCannon(const char* childName) {
  EVehicle& vehicle = GetVehicle();
  // A destroyed vehicle counts as success but gets no cannon, so true does not promise that
  // m_cannon.object is set.
  if (vehicle.IsDestroyed()) return true;
  if (!role_parts::MakeChildAttachment(*this, childName, false, m_cannon)) return false;
  m_cannon.object->SetRotation(vehicle.GetObjectRotation());
  return true;
}

void EVehicleRoleCannon::SetCannonAngles(float heading, float pitch) {
  if (m_cannon.object == nullptr) return;
  float vehicleHeading = 0.0f, vehiclePitch = 0.0f, roll = 0.0f;
  // Only the roll is used: the cannon leans sideways with the vehicle, while heading and pitch are
  // absolute angles from the caller.
  Ostra::Math.MatrixToEuler(GetVehicle().GetObjectRotation(), vehicleHeading, vehiclePitch, roll);
  OstMatrix3x3_cl rotation;
  Ostra::Math.EulerToMatrix(heading, pitch, roll, rotation);
  m_cannon.object->SetRotation(rotation);
}

// Makes one limited turn per call and returns true once the remaining error is smaller than a step
// on both axes. With a heading step of 2 and an error of 5, the calls turn by 2, 2 and 1, and the
// third is the first that can return true. Without a cannon there is nothing to turn, so it counts
// as aimed.
bool EVehicleRoleCannon::AimAt(const OstVector_cl& point) {
  if (m_cannon.object == nullptr) return true;
  OstVector_cl direction = point - m_cannon.object->GetObjectPosition();
  const float heading = role_parts::HeadingDegrees(direction);
  float heading0 = 0.0f, pitch0 = 0.0f, roll0 = 0.0f;
  Ostra::Math.MatrixToEuler(m_cannon.object->GetObjectRotation(), heading0, pitch0, roll0);
  const float dh =
      cannon_roles::Clamp(Ostra::Math.CalcAngleDifference(heading0, heading), kHeadingStep);
  // The cannon always points up, in three fixed steps (a negative pitch is
  // upwards).
  if (direction.GetLength() > 0.0f) direction.Normalize();
  float ignored = 0.0f, pitch = 0.0f;
  Ostra::Math.CalcVectorAngles(direction, ignored, pitch);
  // A target below the cannon counts as level and so gets the low step. If the three angles were
  // 15, 30 and 45, a pitch of -20 would give -30, and exactly -30 would already give -45.
  const float up = std::min(pitch, 0.0f);
  const float wanted = up > -role_parts::kLowJetAngle      ? -role_parts::kLowJetAngle
                       : up > -role_parts::kMiddleJetAngle ? -role_parts::kMiddleJetAngle
                                                           : -role_parts::kHighJetAngle;
  const float dp = cannon_roles::Clamp(Ostra::Math.CalcAngleDifference(pitch0, wanted), kPitchStep);
  SetCannonAngles(heading0 + dh, pitch0 + dp);
  // A turn cut to the limit equals the step, so the strict comparison reports it as not yet aimed.
  return std::fabs(dh) < kHeadingStep && std::fabs(dp) < kPitchStep;
}

// Needs a cannon object; Update tests for it before calling.
void EVehicleRoleCannon::PlaceCannon() {
  EVehicle& vehicle = GetVehicle();
  const OstMatrix3x3_cl rotation = CurrentRotation();
  // The offset is in the vehicle's own axes and has to be turned with it before it is added to the
  // position.
  const OstVector_cl at = vehicle.GetObjectPosition() + rotation * m_cannon.offset;
  const OstBoundingBox_cl box = role_parts::ModelBox(m_cannon.object);
  const cannon_roles::NozzleShape shape = cannon_roles::NozzleOf(GetType());
  // The lift follows the vehicle's rotation and the reach below follows the cannon's aim, so
  // raising the cannon moves the nozzle along its front axis only.
  const OstVector_cl lift =
      rotation * OstVector_cl(0.0f, 0.0f, (box.maxZ - box.minZ) * shape.heightFactor);
  OstMatrix3x3_cl aim = m_cannon.object->GetObjectRotation();
  // Driving off without a target turns the cannon back to the vehicle's
  // heading.
  if (!m_target.IsSet() && vehicle.IsCollisionCheck()) aim = rotation;
  const OstVector_cl front = aim.GetColumn(0) * ((box.maxX - box.minX) - shape.shortening);
  m_nozzle = at + lift + front;
  m_cannon.object->SetPositionAndRotation(at, aim);
}

void EVehicleRoleCannon::SprayAtTarget() {
  // OnDestroyed drops the jet.
  if (m_jet == nullptr) return;
  CannonTarget target;
  if (!ResolveTarget(target)) {
    if (m_jet->IsActive()) m_jet->SetActive(false);
    return;
  }
  const OstVector_cl aim = AimPointOf(target);
  OstVector_cl direction = aim - m_nozzle;
  // The test below is a negated >=, so a length that is not a number also counts as too short.
  const float length = direction.GetLength();
  // Without a cannon there is no nozzle to spray from; at the nozzle there
  // is no direction (the look-at and the jet angle would divide by zero).
  if (m_cannon.object == nullptr || !(length >= kMinAimDistance)) {
    // With no cannon to turn, the role reports aimed. At too short a distance m_aimed keeps its
    // last value.
    if (m_cannon.object == nullptr) m_aimed = true;
    if (m_jet->IsActive()) m_jet->SetActive(false);
    return;
  }
  OstMatrix3x3_cl look;
  Ostra::Math.MatrixLookAt(m_nozzle, aim, look);
  m_jet->SetOrientation(look);
  m_jet->origin = m_nozzle;
  m_aimed = AimAt(aim);
  m_jet->target = aim;
  direction *= 1.0f / length;
  // Rounding can push the root slightly above 1, where std::acos would return no number.
  const float horizontal =
      std::min(1.0f, std::sqrt(direction.x * direction.x + direction.y * direction.y));
  // The angle is measured from the horizontal and has no sign: directions (0.6, 0, 0.8) and (0.6,
  // 0, -0.8) both give about 53 degrees.
  m_jet->elevation = role_parts::JetAngle(std::acos(horizontal) * cannon_roles::kRadToDeg);
  // The jet's origin and target are kept current while the cannon still turns, but it stays off
  // until the aim is reached.
  m_jet->SetActive(m_aimed);
  m_jet->Update();
}

// Expects a target that is set, as after a true ResolveTarget. An object takes precedence over a
// fire, and the flame points are used only while the target burns.
OstVector_cl EVehicleRoleCannon::AimPointOf(const CannonTarget& target) const {
  EVehicle& vehicle = GetVehicle();
  if (target.object != nullptr) {
    if (!target.object->IsBurning()) return target.object->GetObjectPosition();
    return target.object->GetApproachPoint(&vehicle, TARGET_FLAME_EFFECT, 0, 0);
  }
  EObjectFireServices* fires = EObjectFireServices::Get();
  // This position remains the answer when the fire is not burning.
  OstVector_cl point = fires->GetPosition(target.fire);
  if (fires->IsBurning(target.fire))
    fires->GetExtinguishPoint(target.fire, &vehicle, TARGET_FLAME_EFFECT, point);
  return point;
}

bool EVehicleRoleCannon::Update() {
  EVehicle& vehicle = GetVehicle();
  if (vehicle.IsDestroyed()) return true;
  if (m_cannon.object != nullptr) PlaceCannon();
  SprayAtTarget();
  if (m_autoExtinguish) AutoExtinguish();
  return true;
}

void EVehicleRoleCannon::AutoExtinguish() {
  EVehicle& vehicle = GetVehicle();
  EScene* scene = EScene::GetInstance();
  // Only an idle vehicle looks for work, so the search does not replace an order in progress.
  if (scene == nullptr || vehicle.IsDestroyed() || !vehicle.IsIdle()) return;
  // Without a cannon the vehicle still extinguishes (its role reports
  // aimed at once), from where it stands.
  const OstVector_cl from = m_cannon.object != nullptr ? m_cannon.object->GetObjectPosition()
                                                       : vehicle.GetObjectPosition();
  BLList<EActor*> around;
  scene->GetGrid().GetActorsAround(from.x, from.y, from.z, around, m_range,
                                   cannon_roles::kBurningMask);
  EGenericObject* best = nullptr;
  // Starting at the range with a strict comparison rejects a candidate whose approach point lies
  // at or beyond it, even if the grid returned it. Of distances 700, 400 and 400 within a range of
  // 1000, the first 400 wins.
  float bestDistance = m_range;
  for (auto* node = around.GetHead(); node != nullptr; node = node->GetNext()) {
    // An object with a parent house (an id other than -1) is passed over, as is an actor that is
    // not a game object.
    auto* candidate = dynamic_cast<EGenericObject*>(node->GetValue());
    // Burning is the object's fire objects' state, not the actor's flag.
    if (candidate == nullptr || !candidate->IsBurning() || candidate->GetParentHouseId() != -1)
      continue;
    // The distance that counts is to the point the vehicle would approach, not to the object's own
    // position.
    const OstVector_cl point = candidate->GetApproachPoint(&vehicle, TARGET_ANY, 0, 0);
    const float distance = (point - from).GetLength();
    if (distance < bestDistance) {
      bestDistance = distance;
      best = candidate;
    }
  }
  // The search leaves m_target alone; it only queues an order for the nearest candidate.
  if (best != nullptr) vehicle.PushActionExtinguish(ACTION_NEWLIST, best, m_power);
}

bool EVehicleRoleCannon::UpdateAttachments(const OstVector_cl& movement) {
  (void)movement;
  role_parts::PlaceEntityOnVehicle(GetVehicle(), m_cannon);
  return true;
}

void EVehicleRoleCannon::OnDestroyed() {
  ReleaseAttachment(m_cannon);
  m_jet.reset();
}

// The fields are written in the order SerializeFrom reads them, so a change to one needs the same
// change in the other.
bool EVehicleRoleCannon::SerializeTo(ESerializer& serializer) {
  if (!EVehicleRole::SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_range);
  serializer.WriteFloat(m_power);
  serializer.WriteVector(m_cannon.offset);
  serializer.WriteMatrix3(m_cannon.rotation);
  serializer.WriteVector(m_nozzle);
  CannonTarget target;
  // The result may be ignored: an object that has left the scene is cleared from the local target,
  // and the id then stays -1 unless a fire is set.
  ResolveTarget(target);
  int32_t id = -1;
  if (target.object != nullptr) {
    id = target.object->GetID();
  } else if (target.fire != nullptr) {
    id = EObjectFireServices::Get()->GetSceneId(target.fire);
  }
  serializer.WriteInt(id);
  serializer.WriteBool(m_autoExtinguish);
  serializer.WriteBool(m_aimed);
  return !serializer.Failed();
}

bool EVehicleRoleCannon::SerializeFrom(ESerializer& serializer) {
  if (!EVehicleRole::SerializeFrom(serializer)) return false;
  // Everything is read into locals and checked first, so a bad record leaves this class's own
  // fields unchanged.
  float range = 0.0f, power = 0.0f;
  OstVector_cl offset, nozzle;
  OstMatrix3x3_cl rotation;
  int32_t id = -1;
  bool autoExtinguish = true, aimed = true;
  serializer.ReadFloat(&range);
  serializer.ReadFloat(&power);
  serializer.ReadVector(&offset);
  serializer.ReadMatrix3(&rotation);
  serializer.ReadVector(&nozzle);
  serializer.ReadInt(&id);
  serializer.ReadBool(&autoExtinguish);
  serializer.ReadBool(&aimed);
  if (serializer.Failed()) return false;
  // A value that is not finite would spread from here into the cannon's placing and the range
  // search.
  if (!std::isfinite(range) || !std::isfinite(power) || !role_parts::IsFinite(offset) ||
      !role_parts::IsFinite(rotation) || !role_parts::IsFinite(nozzle))
    return false;
  m_range = range;
  m_power = power;
  m_cannon.offset = offset;
  m_cannon.rotation = rotation;
  m_nozzle = nozzle;
  // The id is looked up in the scene now, so the target's actor must already be there; otherwise
  // the role has no target.
  SetTarget(cannon_roles::FindTargetById(id));
  m_autoExtinguish = autoExtinguish;
  m_aimed = aimed;
  return true;
}

// --- The three fire engines ---

bool EVehicleRoleTLF::Start() {
  EVehicleRoleCannon::Start();
  SetRangeAndPower(kRange, kPower);
  // A missing cannon child does not fail the start: the role then runs without a cannon.
  CreateCannon(kCannonChild);
  return true;
}

bool EVehicleRoleFLB::Start() {
  EVehicleRoleCannon::Start();
  SetRangeAndPower(kRange, kPower);
  CreateCannon(kCannonChild);
  return true;
}

EVehicleRoleLPF::EVehicleRoleLPF(EVehicle& vehicle, int32_t type)
    : EVehicleRoleCannon(vehicle, type) {
  // Set at construction rather than in Start, so Start leaves the current range and power alone.
  SetRangeAndPower(kRange, kPower);
}

bool EVehicleRoleLPF::Start() {
  CreateCannon(kCannonChild);
  return true;
}

// A further cannon type registered here also needs an entry in IsCannonType, or Of returns null
// for it, and one in NozzleOf unless the default nozzle fits.
void RegisterCannonRoles() {
  EVehicleRoleRegistry::Register(VT_FIREFIGHTERS_TLF, [](EVehicle& vehicle, int32_t type) {
    return static_cast<EVehicleRole*>(new EVehicleRoleTLF(vehicle, type));
  });
  EVehicleRoleRegistry::Register(VT_FIREFIGHTERS_FLB, [](EVehicle& vehicle, int32_t type) {
    return static_cast<EVehicleRole*>(new EVehicleRoleFLB(vehicle, type));
  });
  EVehicleRoleRegistry::Register(VT_FIREFIGHTERS_LPF, [](EVehicle& vehicle, int32_t type) {
    return static_cast<EVehicleRole*>(new EVehicleRoleLPF(vehicle, type));
  });
}
