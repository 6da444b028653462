/*
 * Lets a person repair a vehicle as a chain of animations driven by m_state. Init stores the
 * vehicle's id, Update moves on by at most one state per call, and Finish releases the vehicle.
 * The tool bag is put out on the step into state 2 and taken away on the step out of state 4; the
 * destructor also removes it, which covers an action that ends in between.
 */
#include "actions/classes/EActionRepair.h"

#include "actions/base/ActionRegistry.h"
#include "baselib/console/BLConsole.h"
#include "classes/ToolBagSupport.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/PersonEnums.h"
#include "world/grid/EGrid.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

using namespace vehicle_actions;

namespace {

const ActionClassRegistration<EActionRepair> kRepairRegistration("EActionRepair");

}  // namespace

EActionRepair::~EActionRepair() {
  RemoveToolBag();
}

bool EActionRepair::Init(EGenericObject* owner, EGenericObject* vehicle) {
  // SetOwner runs first, so a null vehicle makes this return false with the owner already set.
  if (!SetOwner(owner) || vehicle == nullptr) return false;
  m_ownerId = owner != nullptr ? owner->GetID() : -1;
  m_vehicleId = vehicle->GetID();
  m_state = 0;
  return true;
}

void EActionRepair::RemoveToolBag() {
  ::RemoveToolBag(m_toolBag);
}

void EActionRepair::PlaceToolBag() {
  if (EGenericObject* owner = GetOwner()) ::PlaceToolBag(*owner, m_toolBag, "EActionRepair");
}

void EActionRepair::RefreshInfobar() const {
  EGenericObject* owner = GetOwner();
  if (owner != nullptr && IsOnlySelected(owner))
    EObjectGameServices::Get()->UpdateInfobarSelection(owner);
}

int EActionRepair::Update() {
  EGenericObject* owner = GetOwner();
  EGenericObject* vehicle = GameObject(m_vehicleId);
  // Both objects are fetched again on each update, because the action keeps the vehicle's id and
  // no pointer to it.
  if (!IsVehicle(vehicle) || !IsPerson(owner)) return kAbandonQueue;
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  switch (m_state) {
    case 0:
      // Reach is tested only in this state and before the vehicle is marked, so a refusal here
      // leaves the vehicle unchanged.
      if (owner->GetDistanceTo(*vehicle) > kReach) return kAbandonQueue;
      vehicles->SetBeingRepaired(vehicle, true);
      vehicle->SetCommandable(false);
      owner->SetAnimation("putobj", true, false);
      RefreshInfobar();
      m_state = 1;
      break;
    case 1:
      if (!owner->IsAnimationFinished()) break;
      owner->SetAnimation("putobj_b", true, false);
      // The bag appears between the two halves of the animation, once the first half has ended.
      PlaceToolBag();
      m_state = 2;
      break;
    case 2:
      if (!owner->IsAnimationFinished()) break;
      owner->SetAnimation("useobjmidloop", true, false);
      m_state = 3;
      break;
    case 3:
      if (vehicles->GetEnergy(vehicle) <= vehicles->GetMaxEnergy(vehicle)) break;
      owner->SetAnimation("putobj", true, false);
      m_state = 4;
      break;
    case 4:
      if (!owner->IsAnimationFinished()) break;
      owner->SetAnimation("putobj_b", true, false);
      RemoveToolBag();
      owner->SetEquipment(EQUIP_THW_CASE);
      m_state = 5;
      break;
    default:
      if (owner->IsAnimationFinished()) return kFinished;
      break;
  }
  return kRunning;
}

void EActionRepair::Finish(bool aborted) {
  (void)aborted;
  EGenericObject* vehicle = GameObject(m_vehicleId);
  // The abort flag makes no difference, as the repair mark must go either way. Without a vehicle
  // the owner's equipment is left alone too.
  if (!IsVehicle(vehicle)) return;
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  vehicles->SetBeingRepaired(vehicle, false);
  const VehicleType type = vehicles->GetVehicleType(vehicle);
  // Commands come back only for unwrecked vehicles within this range of types, so the order of the
  // VehicleType values matters here.
  if (type >= VT_THW_FGRR_BKF && type <= VT_AMBULANCE_RTW && !vehicles->IsWrecked(vehicle))
    vehicle->SetCommandable(true);
  if (EGenericObject* owner = GetOwner()) owner->SetEquipment(EQUIP_THW_CASE);
  m_vehicleId = -1;
  RefreshInfobar();
}

bool EActionRepair::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_unused1);
  serializer.WriteFloat(m_unused2);
  serializer.WriteInt(m_state);
  serializer.WriteBool(m_unusedFlag);
  serializer.WriteInt(m_ownerId);
  serializer.WriteInt(m_vehicleId);
  // Only the presence of the bag is saved, since a pointer would mean nothing after loading.
  serializer.WriteBool(m_toolBag != nullptr);
  return !serializer.Failed();
}

bool EActionRepair::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  bool toolBag = false;
  serializer.ReadFloat(&m_unused1);
  serializer.ReadFloat(&m_unused2);
  serializer.ReadInt(&m_state);
  serializer.ReadBool(&m_unusedFlag);
  serializer.ReadInt(&m_ownerId);
  serializer.ReadInt(&m_vehicleId);
  serializer.ReadBool(&toolBag);
  if (serializer.Failed()) return false;
  // The bag is placed anew, and only after the whole record has been read without failure.
  if (toolBag) PlaceToolBag();
  return true;
}
