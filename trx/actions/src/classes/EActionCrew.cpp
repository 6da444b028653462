/*
 * Lets crew members get out of a vehicle, fetch the dog or equipment from it, and check that it
 * can be examined. The first three are small state machines: Update adds the step time to m_timer,
 * and m_phase leads through opening a door, waiting, doing the work and closing the door. Leaving
 * the car can append a path, a turn and EActionGetDog to the owner's queue, and it locks commands
 * for owner and vehicle until that last action unlocks them. Vehicles are kept by id and looked up
 * on each Update.
 */
#include "actions/classes/EActionCrew.h"

#include "actions/base/ActionRegistry.h"
#include "baselib/console/BLConsole.h"
#include "classes/PersonActionSupport.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/persons/EPerson.h"
#include "world/serializer/ESerializer.h"

#include <cmath>
#include <vector>

using namespace vehicle_actions;

namespace {

const ActionClassRegistration<EActionLeaveCar> kLeaveCar("EActionLeaveCar");
const ActionClassRegistration<EActionGetDog> kGetDog("EActionGetDog");
const ActionClassRegistration<EActionGetEquipment> kGetEquipment("EActionGetEquipment");
const ActionClassRegistration<EActionExamineVehicle> kExamineVehicle("EActionExamineVehicle");

constexpr const char* kDoorCloseSound = "mod:Audio/FX/CarDoorClose.wav";
constexpr const char* kNoFreePosition = "?no free position found to leave car";
// The free place searches for a person getting out and for the dog.
constexpr float kExitSearchRadius = 150.0f;
constexpr float kExitSearchMargin = 10.0f;
constexpr float kDogSearchRadius = 100.0f;
constexpr float kDogSearchMargin = 0.5f;
// The rescue dog's door times.
constexpr float kDogDoorOpenSeconds = 0.6f;
constexpr float kDogDoorCloseSeconds = 0.3f;
// The equipment door times.
constexpr float kEquipmentOpenSeconds = 0.9f;
constexpr float kEquipmentCloseSeconds = 0.5f;

// The role is read from the animations a person has. Unlike IsDog, this has no null check, so
// callers must pass a person.
bool IsParamedic(const EGenericObject* person) {
  return person->HasAnimation("paramedicput");
}

bool IsDog(const EGenericObject* person) {
  return person != nullptr && person->HasAnimation("bark");
}

void PlayDoorClose(const EGenericObject* vehicle) {
  EObjectSoundServices::Get()->PlaySample3D(kDoorCloseSound, vehicle->GetPosition(), false);
}

// A transported dog of the squad.
bool HasRescueDog(const EGenericObject* vehicle) {
  // A dog with a role other than ROLE_SQUAD does not count. The list holds ids, so each is
  // resolved to a person before the test.
  std::vector<int> transports;
  EObjectVehicleServices::Get()->GetTransports(vehicle, transports);
  for (int id : transports) {
    const EPerson* dog = AsPerson(Person(id));
    if (IsDog(dog) && dog->GetRole() == ROLE_SQUAD) return true;
  }
  return false;
}

// The owner and the vehicle's id, which the mission's hooks read.
void VehicleCallback(EAction& action, ActionCallback& callback, int vehicleId) {
  // The qualified name calls the base version directly. A plain virtual call would land in the
  // override that called this helper and recurse without end.
  action.EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = vehicleId;
}

// Reads a phase and a timer into the fields only when both are sound.
bool ReadPhaseTimer(int32_t phase, float timer, int low, int high) {
  // Only tests the values; the callers assign their fields after it returns true. The bounds are
  // inclusive, so phase 3 fails for a range of 0 to 2. A timer that is not a number must be kept
  // out because its comparison with a door time is false forever, which would leave a waiting
  // phase stuck.
  return phase >= low && phase <= high && std::isfinite(timer);
}

}  // namespace

// --- EActionLeaveCar ---

EActionLeaveCar::EActionLeaveCar() {
  // Getting out empties seats and moves the person in one go, so the action is not open to
  // interruption between its phases.
  SetInterruptible(false);
}

bool EActionLeaveCar::Init(EGenericObject* owner, EGenericObject* vehicle) {
  if (!SetOwner(owner) || vehicle == nullptr || !IsPerson(owner)) return false;
  m_vehicleId = vehicle->GetID();
  m_phase = 0;
  m_timer = 0.0f;
  m_doorType = DAT_PERSON;
  return true;
}

// Picks the rear door in three cases: a healer in a vehicle other than VT_AMBULANCE_RHC, a dog,
// and someone without a passenger seat (-1) in a VT_FIREFIGHTERS_DEKONP. A person with the Heal
// command counts as a healer if the vehicle transports somebody. The answer rests on seats and
// transports, so it must be asked before the owner is taken off those lists.
bool EActionLeaveCar::UsesRearDoor(EGenericObject* owner, EGenericObject* vehicle) const {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  const VehicleType type = vehicles->GetVehicleType(vehicle);
  const bool healer =
      IsParamedic(owner) || (owner->HasCommand("Heal") && vehicles->GetNumTransported(vehicle) > 0);
  if (healer && type != VT_AMBULANCE_RHC) return true;
  if (IsDog(owner)) return true;
  return type == VT_FIREFIGHTERS_DEKONP && vehicles->GetPassengerSeat(vehicle, owner) == -1;
}

int EActionLeaveCar::Update() {
  EGenericObject* owner = GetOwner();
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EGenericObject* vehicle = Vehicle(m_vehicleId);
  // Tested on each step, so a vehicle that drives off, is wrecked or disappears halfway ends the
  // exit.
  if (owner == nullptr || vehicle == nullptr || vehicle->IsMovingObstacle() ||
      vehicles->IsWrecked(vehicle))
    return kAbandonQueue;
  const VehicleType type = vehicles->GetVehicleType(vehicle);
  const bool itw = type == VT_AMBULANCE_ITW;
  const float doorSeconds = itw ? kAmbulanceItwDoorSeconds : kDoorSeconds;
  // Time is added before the phase is looked at, so a phase that sets the timer to zero begins its
  // wait with the next step.
  m_timer += StepSeconds();

  if (m_phase == 0) {
    if (UsesRearDoor(owner, vehicle)) m_doorType = DAT_SPECIAL;
    // This type keeps to the person door even if the rear door was just chosen; the choice of exit
    // point in phase 1 leaves it out in the same way.
    if (itw) m_doorType = DAT_PERSON;
    vehicles->PlayAnimOpenDoor(vehicle, static_cast<DoorActionType>(m_doorType), doorSeconds,
                               nullptr);
    m_timer = 0.0f;
    m_phase = 1;
    return kRunning;
  }

  if (m_phase == 1) {
    if (m_timer < doorSeconds) return kRunning;
    // The door starts to close in the same step that puts the person outside, and phase 2 waits
    // for it.
    vehicles->PlayAnimCloseDoor(vehicle, static_cast<DoorActionType>(m_doorType), kCloseSeconds,
                                nullptr);
    m_timer = 0.0f;
    const int kind = !itw && UsesRearDoor(owner, vehicle) ? TARGET_REARDOOR : TARGET_PASSENGERDOOR;
    // The approach point at the chosen door is the wish. The search then looks for a free place
    // around it, and the person is put at the result.
    OstVector_cl exit = vehicle->GetApproachPoint(owner, kind, 0, 0);
    if (!EObjectRouteServices::Get()->FindFreePosition(owner, exit, kExitSearchRadius,
                                                       kExitSearchMargin, 0)) {
      BLGetConsole()->PrintLog(kNoFreePosition);
      // The door is already closing here. Moving on to phase 2 before giving up keeps Finish from
      // closing it a second time.
      m_phase = 2;
      return kAbandonQueue;
    }
    const bool paramedic = IsParamedic(owner);
    // A carried person leaves the vehicle's transports together with the carrier. With a paramedic
    // the carried person is hidden, and for other carriers at a VT_FIREFIGHTERS_DEKONP the
    // carrying link is set again.
    if (EGenericObject* carried = Person(owner->GetCarriedPersonId())) {
      vehicles->RemoveTransport(vehicle, carried);
      if (paramedic)
        carried->Hide();
      else if (type == VT_FIREFIGHTERS_DEKONP)
        carried->SetCarrier(owner, false);
    }
    // The owner may be listed as a passenger or as a transport, so both lists are cleared.
    vehicles->RemovePassenger(vehicle, owner);
    vehicles->RemoveTransport(vehicle, owner);
    owner->SetContainer(nullptr);
    owner->SetPosition(exit);
    EGenericObject* carrier = Person(owner->GetCarrierId());
    // A person carried by a paramedic stays hidden; others become visible at the exit.
    if (carrier == nullptr || !IsParamedic(carrier)) owner->Show();
    if (EPerson* person = AsPerson(owner)) {
      person->SetPlacementDirty(true);
      person->UpdatePlacement();
      // Someone being carried gets the injured pose, not the idle one.
      if (carrier == nullptr)
        person->SetIdleAnimation();
      else
        person->SetAnimation("idleinjured02", true, false);
    }
    m_phase = 2;
    return kRunning;
  }

  if (m_phase == 2) {
    if (m_timer <= kCloseSeconds) return kRunning;
    PlayDoorClose(vehicle);
    // The test is just that something is transported. Whether a squad dog is among the transports
    // is settled by HasRescueDog on the first step of EActionGetDog.
    if (type == VT_AMBULANCE_RHF && owner->HasCommand("SendDog") &&
        vehicles->GetNumTransported(vehicle) > 0) {
      // Owner and vehicle take no commands while the dog is fetched; phase 4 of EActionGetDog
      // lifts both locks.
      owner->SetCommandable(false);
      vehicle->SetCommandable(false);
      const OstVector_cl rear = vehicle->GetApproachPoint(owner, TARGET_REARDOOR, 0, 0);
      // The order matters: walk to the rear door, turn to the vehicle, then take the dog out.
      owner->PushActionFindPath(ACTION_APPEND, rear.x, rear.y, rear.z);
      owner->PushActionTurnTo(ACTION_APPEND, vehicle);
      owner->PushActionGetDog(ACTION_APPEND, vehicle);
    }
    return kFinished;
  }
  return kAbandonQueue;
}

// Shuts the door at once, in zero seconds, when the action is broken off in phase 0 or 1. From
// phase 2 on the closing has already been started by Update.
void EActionLeaveCar::Finish(bool aborted) {
  if (!aborted || m_phase >= 2) return;
  EGenericObject* vehicle = Vehicle(m_vehicleId);
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  if (vehicle == nullptr || vehicles->IsWrecked(vehicle)) return;
  vehicles->PlayAnimCloseDoor(vehicle, static_cast<DoorActionType>(m_doorType), 0.0f, nullptr);
}

void EActionLeaveCar::GetCallbackData(ActionCallback& callback) {
  VehicleCallback(*this, callback, m_vehicleId);
}

bool EActionLeaveCar::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_vehicleId);
  serializer.WriteInt(m_phase);
  serializer.WriteFloat(m_timer);
  serializer.WriteInt(m_doorType);
  return !serializer.Failed();
}

bool EActionLeaveCar::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t vehicleId = -1, phase = 0, doorType = DAT_PERSON;
  float timer = 0.0f;
  serializer.ReadInt(&vehicleId);
  serializer.ReadInt(&phase);
  serializer.ReadFloat(&timer);
  serializer.ReadInt(&doorType);
  // The door type is cast to DoorActionType later, so a value outside DAT_EQUIPMENT to DAT_SPECIAL
  // is refused, as are bad phases and timers. The fields are still unchanged at this point.
  if (serializer.Failed() || !ReadPhaseTimer(phase, timer, 0, 2) || doorType < DAT_EQUIPMENT ||
      doorType > DAT_SPECIAL)
    return false;
  m_vehicleId = vehicleId;
  m_phase = phase;
  m_timer = timer;
  m_doorType = doorType;
  return true;
}

// --- EActionGetDog ---

bool EActionGetDog::Init(EGenericObject* owner, EGenericObject* vehicle) {
  if (!SetOwner(owner) || vehicle == nullptr) return false;
  m_vehicleId = vehicle->GetID();
  m_timer = 0.0f;
  m_phase = 0;
  // The search for a dog is left to the first Update, when the owner has reached the vehicle and
  // the transports are current.
  m_firstStep = true;
  return true;
}

// Phases run 0 open, 1 wait, 2 take the dog out, 3 close, 4 wait and unlock. Phase -1 means there
// is no dog.
int EActionGetDog::Update() {
  EGenericObject* owner = GetOwner();
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EGenericObject* vehicle = Vehicle(m_vehicleId);
  if (owner == nullptr || vehicle == nullptr) return kAbandonQueue;
  if (m_firstStep) {
    if (!HasRescueDog(vehicle)) {
      SetIdleAnimationOf(owner);
      // The value has no case of its own, so the switch below falls to its default and gives up in
      // this same step, before a door opens.
      m_phase = -1;
    }
    m_firstStep = false;
  }
  m_timer += StepSeconds();
  switch (m_phase) {
    case 0:
      vehicles->PlayAnimOpenDoor(vehicle, DAT_SPECIAL, kDogDoorOpenSeconds, nullptr);
      m_timer = 0.0f;
      m_phase = 1;
      break;
    case 1:
      // With steps of 0.25 s the timer reads 0.25, 0.5 and 0.75; the third passes 0.6, and the dog
      // is taken out on the step after that.
      if (m_timer > kDogDoorOpenSeconds) m_phase = 2;
      break;
    case 2: {
      std::vector<int> transports;
      vehicles->GetTransports(vehicle, transports);
      EGenericObject* dog = nullptr;
      for (int id : transports) {
        EGenericObject* person = Person(id);
        if (IsDog(person)) {
          dog = person;
          break;
        }
      }
      if (dog != nullptr) {
        OstVector_cl offset;
        dog->GetLinkOffset(offset);
        // The dog's link offset is added to the owner's position as it stands, without turning it
        // by the owner's rotation.
        OstVector_cl place = owner->GetObjectPosition() + offset;
        // If no place is free the dog stays in the vehicle. The phases still go on, so the door
        // closes and the command locks are lifted.
        if (EObjectRouteServices::Get()->FindFreePosition(dog, place, kDogSearchRadius,
                                                          kDogSearchMargin, 0)) {
          vehicles->RemoveTransport(vehicle, dog);
          dog->SetContainer(nullptr);
          dog->Show();
          dog->SetPosition(place);
          dog->SetRotation(owner->GetObjectRotation());
          EPerson* dogPerson = AsPerson(dog);
          if (dogPerson != nullptr) dogPerson->SetIdleAnimation();
          // The tie is set from both sides: the owner stores the dog's id, and the dog is given
          // the owner.
          owner->SetLinkedPerson(dog->GetID());
          if (dogPerson != nullptr) dogPerson->SetArrested(true, owner);
        } else {
          BLGetConsole()->PrintLog(kNoFreePosition);
        }
      }
      m_phase = 3;
      break;
    }
    case 3:
      vehicles->PlayAnimCloseDoor(vehicle, DAT_SPECIAL, kDogDoorCloseSeconds, nullptr);
      m_timer = 0.0f;
      m_phase = 4;
      break;
    case 4:
      if (m_timer > kDogDoorCloseSeconds) {
        // Ends the lock that EActionLeaveCar set before queueing this action.
        owner->SetCommandable(true);
        vehicle->SetCommandable(true);
        PlayDoorClose(vehicle);
        return kFinished;
      }
      break;
    default:
      return kAbandonQueue;
  }
  return kRunning;
}

void EActionGetDog::GetCallbackData(ActionCallback& callback) {
  VehicleCallback(*this, callback, m_vehicleId);
}

bool EActionGetDog::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_vehicleId);
  serializer.WriteFloat(m_timer);
  serializer.WriteInt(m_phase);
  return !serializer.Failed();
}

bool EActionGetDog::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t vehicleId = -1, phase = 0;
  float timer = 0.0f;
  serializer.ReadInt(&vehicleId);
  serializer.ReadFloat(&timer);
  serializer.ReadInt(&phase);
  // The lower bound is -1 because that is the phase for a vehicle without a dog.
  if (serializer.Failed() || !ReadPhaseTimer(phase, timer, -1, 4)) return false;
  m_vehicleId = vehicleId;
  m_timer = timer;
  m_phase = phase;
  return true;
}

// --- EActionGetEquipment ---

EActionGetEquipment::EActionGetEquipment() {
  SetInterruptible(false);
}

bool EActionGetEquipment::Init(EGenericObject* owner, EGenericObject* vehicle, int equipment) {
  // A request for no equipment is refused here and again on loading, so phase 2 has something to
  // hand over.
  if (!SetOwner(owner) || vehicle == nullptr || equipment == EQUIP_NONE) return false;
  m_vehicleId = vehicle->GetID();
  m_equipment = equipment;
  m_timer = 0.0f;
  m_phase = 0;
  m_firstStep = true;
  return true;
}

int EActionGetEquipment::Update() {
  EGenericObject* owner = GetOwner();
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EGenericObject* vehicle = Vehicle(m_vehicleId);
  // The distance is tested on each step, so an owner who gets too far from the vehicle gives up in
  // any phase.
  if (owner == nullptr || vehicle == nullptr || owner->GetDistanceTo(*vehicle) > kMaxDistance)
    return kAbandonQueue;
  if (m_firstStep) {
    // The old equipment goes before the door opens, so the hands are empty until phase 2.
    if (owner->GetHeldEquipment() != EQUIP_NONE) {
      owner->RemoveEquipment();
      SetIdleAnimationOf(owner);
    }
    m_firstStep = false;
  }
  if (vehicles->IsWrecked(vehicle)) return kAbandonQueue;
  // On a VT_POLICE_SW the equipment comes out through the person door. The choice is worked out
  // afresh on each step, so opening and closing use the same door without saving it.
  const DoorActionType door =
      vehicles->GetVehicleType(vehicle) == VT_POLICE_SW ? DAT_PERSON : DAT_EQUIPMENT;
  m_timer += StepSeconds();
  switch (m_phase) {
    case 0:
      vehicles->PlayAnimOpenDoor(vehicle, door, kEquipmentOpenSeconds, owner);
      m_timer = 0.0f;
      m_phase = 1;
      break;
    case 1:
      if (m_timer > kEquipmentOpenSeconds) m_phase = 2;
      break;
    case 2:
      owner->SetEquipment(static_cast<uint32_t>(m_equipment));
      // The infobar is refreshed if this person alone is selected, so that it shows the new
      // equipment at once.
      if (IsOnlySelected(owner)) EObjectGameServices::Get()->UpdateInfobarSelection(owner);
      vehicles->PlayAnimCloseDoor(vehicle, door, kEquipmentCloseSeconds, owner);
      m_timer = 0.0f;
      m_phase = 3;
      break;
    case 3:
      // The sound and the finish come once the closing time of 0.5 s has passed, not when the door
      // starts to move.
      if (m_timer > kEquipmentCloseSeconds) {
        PlayDoorClose(vehicle);
        return kFinished;
      }
      break;
    default:
      return kAbandonQueue;
  }
  return kRunning;
}

void EActionGetEquipment::GetCallbackData(ActionCallback& callback) {
  VehicleCallback(*this, callback, m_vehicleId);
  callback.Parameters[1].iValue = m_equipment;
}

bool EActionGetEquipment::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_vehicleId);
  serializer.WriteInt(m_equipment);
  serializer.WriteFloat(m_timer);
  serializer.WriteInt(m_phase);
  return !serializer.Failed();
}

bool EActionGetEquipment::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t vehicleId = -1, equipment = 0, phase = 0;
  float timer = 0.0f;
  // The order is vehicle, equipment, timer, phase, as written by SerializeTo; the dog's action
  // stores its values in a different order.
  serializer.ReadInt(&vehicleId);
  serializer.ReadInt(&equipment);
  serializer.ReadFloat(&timer);
  serializer.ReadInt(&phase);
  if (serializer.Failed() || !ReadPhaseTimer(phase, timer, 0, 3) || equipment == EQUIP_NONE)
    return false;
  m_vehicleId = vehicleId;
  m_equipment = equipment;
  m_timer = timer;
  m_phase = phase;
  return true;
}

// --- EActionExamineVehicle ---

bool EActionExamineVehicle::Init(EGenericObject* owner, EGenericObject* vehicle) {
  if (!SetOwner(owner) || vehicle == nullptr) return false;
  m_vehicleId = vehicle->GetID();
  return true;
}

// Does no work of its own: it passes in a single step if the vehicle is there, not wrecked and
// near enough, and otherwise drops the queue, so that actions queued behind it do not run.
int EActionExamineVehicle::Update() {
  EGenericObject* owner = GetOwner();
  EGenericObject* vehicle = Vehicle(m_vehicleId);
  if (owner == nullptr || vehicle == nullptr || EObjectVehicleServices::Get()->IsWrecked(vehicle) ||
      owner->GetDistanceTo(*vehicle) > kMaxDistance)
    return kAbandonQueue;
  return kFinished;
}

void EActionExamineVehicle::GetCallbackData(ActionCallback& callback) {
  VehicleCallback(*this, callback, m_vehicleId);
}

bool EActionExamineVehicle::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_vehicleId);
  return !serializer.Failed();
}

bool EActionExamineVehicle::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t vehicleId = -1;
  serializer.ReadInt(&vehicleId);
  if (serializer.Failed()) return false;
  m_vehicleId = vehicleId;
  return true;
}
