/*
 * Carries out the actions by which persons and vehicles pick up objects, lift people, load targets
 * and hand carried or led people over to a vehicle or the base. Most actions keep the id of their
 * target and look it up again on each Update, so a target that has vanished ends the action
 * instead of leaving a stale pointer. The longer ones are state machines: one Update starts an
 * animation or a door movement, later ones wait for it, and only then do the links between carrier
 * and carried change. State, timers and ids are serialized, so a loaded game resumes in mid-step.
 * Support helpers refresh the infobar and swap the stretcher prototype.
 */
#include "actions/classes/EActionCarry.h"

#include "actions/base/ActionRegistry.h"
#include "actions/base/ActionTypes.h"
#include "baselib/console/BLConsole.h"
#include "classes/CarryActionSupport.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/RoleInfo.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <cmath>
#include <cstdio>

using namespace carry_actions;
using vehicle_actions::GameObject;
using vehicle_actions::IsPerson;
using vehicle_actions::IsVehicle;
using vehicle_actions::StepSeconds;
using vehicle_actions::Vehicle;

namespace {

// These objects matter for their constructors, which run during static initialization; nothing
// else here refers to them.
const ActionClassRegistration<EActionPickUp> kPickUp("EActionPickUp");
const ActionClassRegistration<EActionLiftPerson> kLiftPerson("EActionLiftPerson");
const ActionClassRegistration<EActionPutInCar> kPutInCar("EActionPutInCar");
const ActionClassRegistration<EActionPutInBase> kPutInBase("EActionPutInBase");
const ActionClassRegistration<EActionLoadUp> kLoadUp("EActionLoadUp");

constexpr const char* kDoorCloseSound = "mod:Audio/FX/CarDoorClose.wav";
constexpr const char* kTowTruckSound = "mod:/Audio/FX/vehicles/towtruck01.wav";
constexpr const char* kAsfLoadedModel = "mod:/Models/Vehicles/Fire Department/asf2_body";
constexpr const char* kBoatDummyPrototype = "mod:Prototypes/Persons/Civil/fmb_dummy.txp";

// Close enough to take hold: edge to edge within reach, and the two boxes'
// heights together span the height between them.
bool WithinReach(const EGenericObject& owner, const EGenericObject& target, float reach) {
  // The test is strict, so a target exactly at the reach distance is still too far.
  if (owner.GetDistanceTo(target) >= reach) return false;
  const float heights = BoxHeight(owner) + BoxHeight(target);
  // With box heights 2 and 1 the sum is 3: carry heights 10 and 12.5 differ by 2.5 and pass, while
  // 10 and 13 differ by 3 and fail.
  return heights > std::fabs(CarryHeight(owner) - CarryHeight(target));
}

// Called once an object or person has gone into a vehicle, so that it does not stay selected while
// inside. Without a scene there is no selection to change.
void Deselect(EGenericObject* object) {
  if (EScene* scene = EScene::GetInstance()) scene->Deselect(object);
}

}  // namespace

// ===== EActionPickUp =====

bool EActionPickUp::Init(EGenericObject* owner, EGenericObject* target) {
  // The owner is set before the other checks, so a false return from Init can still leave the
  // action with its owner stored.
  if (!SetOwner(owner) || owner == nullptr || target == nullptr) return false;
  if (!IsPerson(owner) && !IsVehicle(owner)) return false;
  // A person must carry neither an object nor another person, where -1 means nobody. Vehicles are
  // not held to this rule.
  if (IsPerson(owner) &&
      (!owner->GetCarriedObjects().IsEmpty() || owner->GetCarriedPersonId() != -1))
    return false;
  // A jumppad that still has actions queued is busy and cannot be taken.
  if (target->IsJumppad() && !target->GetActionQueue().IsEmpty()) return false;
  m_targetId = target->GetID();
  return true;
}

int EActionPickUp::Update() {
  EGenericObject* owner = GetOwner();
  EGenericObject* target = GameObject(m_targetId);
  if (target == nullptr) return kAbandonQueue;
  if (owner == nullptr) return kRunning;
  if (IsPerson(owner)) {
    if (target->IsJumppad()) return UpdateJumppad(owner, target);
    // Out of reach, the action stays in its state and keeps waiting instead of giving up. The test
    // runs on every update, also while the animations play.
    if (!WithinReach(*owner, *target, kReach)) return kRunning;
    if (m_state == 0) {
      owner->SetAnimation("putobj03", true, false);
      m_state = 1;
    } else if (m_state == 1) {
      // The object changes hands only when the reaching animation has ended, so it does not leave
      // the ground before the person has bent down to it.
      if (!owner->IsAnimationFinished()) return kRunning;
      // A roadblock becomes equipment of the person, so its object leaves the scene. Other targets
      // stay in the scene and are linked from both sides: the owner lists the object, and the
      // object knows its carrier.
      if (target->IsRoadblock()) {
        AsPerson(owner)->SetEquipment(EQUIP_ROADBLOCK);
        target->Hide();
        if (EScene* scene = EScene::GetInstance()) scene->RemoveActor(target);
        m_targetId = -1;
      } else {
        owner->AddCarriedObject(target);
        target->SetCarrier(owner, true);
      }
      PlayPushVoice(owner);
      owner->SetAnimation("putobj03_b", true, false);
      m_state = 2;
    } else if (m_state == 2) {
      if (owner->IsAnimationFinished()) return kFinished;
    }
    return kRunning;
  }
  if (IsVehicle(owner)) return UpdateBoat(owner, target);
  return kRunning;
}

// Taking a jumppad needs one step more than other objects, because the pad first folds itself up.
// State 1 therefore watches the pad's animation, while state 2 watches the person's. Like a
// roadblock, the pad ends as equipment and not as a carried object.
int EActionPickUp::UpdateJumppad(EGenericObject* owner, EGenericObject* pad) {
  if (!WithinReach(*owner, *pad, kJumppadReach)) return kRunning;
  switch (m_state) {
    case 0:
      pad->SetAnimation("packup", true, false);
      ECarryActionServices::Get()->SetJumpPadHouses(pad, 3, false);
      m_state = 1;
      return kRunning;
    case 1:
      if (!pad->IsAnimationFinished()) return kRunning;
      owner->SetAnimation("putobj03", true, false);
      m_state = 2;
      return kRunning;
    case 2: {
      if (!owner->IsAnimationFinished()) return kRunning;
      AsPerson(owner)->SetEquipment(EQUIP_JUMPPAD);
      pad->Hide();
      ECarryActionServices::Get()->SetJumpPadHouses(pad, 0, true);
      if (EScene* scene = EScene::GetInstance()) scene->RemoveActor(pad);
      m_targetId = -1;
      PlayPushVoice(owner);
      owner->SetAnimation("putobj03_b", true, false);
      m_state = 3;
      return kRunning;
    }
    case 3:
      return owner->IsAnimationFinished() ? kFinished : kRunning;
    default:
      return kRunning;
  }
}

// Does the whole pickup in one call, without states. Each path returns kFinished, failures
// included, so a missed pickup shows only in the script log and does not abandon the owner's
// queue.
int EActionPickUp::UpdateBoat(EGenericObject* owner, EGenericObject* target) {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  ScriptLog("FMB: Pickup activated.");
  // The whole numbers serve the log only; the decision below uses the exact floats. If the reach
  // were 300, a distance of 300.7 would be refused and yet logged as 300 (max:300).
  const int distance = static_cast<int>(owner->GetDistanceTo(*target));
  const int reach = static_cast<int>(kBoatReach);
  if (owner->GetDistanceTo(*target) >= kBoatReach) {
    ScriptLog("FMB: Pickup: Failure: Too far away : %d (max:%d).", distance, reach);
    return kFinished;
  }
  if (EPerson* person = AsPerson(target)) {
    if (vehicles->AddTransport(owner, person)) {
      ScriptLog("FMB: Pickup: Success");
      // The role changes only after the vehicle has accepted the person, so someone left in the
      // water still counts as drowning.
      if (person->GetRole() == ROLE_DROWNING) person->SetRole(ROLE_CIVILIAN, false);
    } else {
      ScriptLog("FMB: Pickup: Failure: AddTransport failed. %d (max:%d).", distance, reach);
    }
    return kFinished;
  }
  ScriptLog("FMB: Pickup: Success");
  target->Hide();
  // Physics is switched off because the object is now hidden and carried, and must not go on
  // moving by itself.
  target->DisablePhysicsSimulation(false);
  target->DisablePhysics();
  target->SetAnimation("none", true, false);
  owner->AddCarriedObject(target);
  // On this vehicle type each object taken aboard is accompanied by a temporary dummy person among
  // the transports, as the object itself enters only the carried list. If the scene or the
  // prototype is unavailable, the object is still picked up, just without the dummy.
  if (vehicles->GetVehicleType(owner) == VT_FIREFIGHTERS_FMB) {
    EScene* scene = EScene::GetInstance();
    EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(kBoatDummyPrototype);
    if (scene != nullptr && prototype != nullptr) {
      auto* dummy = new EPerson(prototype);
      dummy->SetName("fmb_dummy");
      dummy->SetTemporary(true);
      scene->AddActor(dummy, false);
      vehicles->AddTransport(owner, dummy);
    }
  }
  return kFinished;
}

// Reports the state as well as the target id; the other actions in this file report only an id.
void EActionPickUp::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_targetId;
  callback.Parameters[1].iValue = m_state;
}

// The base class writes first, then the id, then the state. SerializeFrom must read in the same
// order, so a new field has to be added to both at the same place.
bool EActionPickUp::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_targetId);
  serializer.WriteInt(m_state);
  return !serializer.Failed();
}

bool EActionPickUp::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_targetId);
  serializer.ReadInt(&m_state);
  return !serializer.Failed();
}

// ===== EActionLiftPerson =====

EActionLiftPerson::EActionLiftPerson() {
  // Set on construction, because the lift changes links and animations over several updates and
  // should not be broken off between them.
  SetInterruptible(false);
}

// Whether the person is already carried, arrested or too far away is not tested here; Update does
// that, as it may change before the action's turn comes.
bool EActionLiftPerson::Init(EGenericObject* owner, EGenericObject* person) {
  if (!SetOwner(owner) || person == nullptr) return false;
  m_personId = person->GetID();
  m_state = 0;
  return true;
}

// The owner's abilities choose the way of lifting: divers in water with "swimperson", then
// "getinjuredup", then the paramedics' "paramedicput". States 1 and 2 belong to the animated
// lifts, 3 to 5 count a diver's walks on land.
int EActionLiftPerson::Update() {
  EGenericObject* owner = GetOwner();
  EPerson* person = PersonById(m_personId);
  if (person == nullptr) return kAbandonQueue;
  // Until this action has taken hold, someone else may carry off or arrest the person, and the
  // lift is given up. Afterwards the carrier id is the owner's own, so without m_carryingStarted
  // the action would abandon itself on its next update.
  if (!m_carryingStarted && (person->GetCarrierId() != -1 || person->IsArrested()))
    return kAbandonQueue;
  if (owner == nullptr) return kRunning;

  // A body still moved by physics would work against the animations and the carrier link, so it is
  // taken out of the simulation and posed as injured first.
  if (person->HasSimulatedPhysicsBody()) {
    person->DisablePhysicsSimulation(false);
    person->SetInjuredAnimation();
  }

  // Distance counts only at the start. Offsets of 3, 4 and 0 give 5; with radii of 2 and 2 the
  // margin must then be at least 1 for the lift to go on.
  if (m_state == 0) {
    const OstVector_cl a = owner->GetObjectPosition();
    const OstVector_cl b = person->GetObjectPosition();
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = CarryHeight(*owner) - CarryHeight(*person);
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (distance > owner->GetRadius2D() + person->GetRadius2D() + kReachMargin)
      return kAbandonQueue;
  }

  if (owner->HasCommand("Dive")) {
    // A diver on land walks towards the person, with the state counting the tries: 0 becomes 3,
    // then 4, then 5, each time with a move inserted ahead of this action. The fourth update finds
    // 5 and finishes without a lift. Entering the water in between leads to the swimming branch
    // instead.
    if (!owner->IsInsideWater()) {
      if (m_state == 5) return kFinished;
      if (m_state == 0) {
        m_state = 3;
      } else if (m_state == 3 || m_state == 4) {
        ++m_state;
      } else {
        m_state = 0;
      }
      owner->PushMoveActions(ACTION_INSERT, person, person->GetObjectPosition(), false);
      return kRunning;
    }
    // This lift is complete within one update, so it needs no state. A diver in water without this
    // animation falls through to the ways below.
    if (owner->HasAnimation("swimperson")) {
      owner->SetAnimation("swimperson", true, false);
      owner->AddCarriedObject(person);
      person->SetAnimation("swimperson02", true, false);
      person->SetCarrier(owner, false);
      if (person->GetRole() == ROLE_DROWNING) person->SetRole(ROLE_CIVILIAN, false);
      RefreshInfobar(owner, person);
      return kFinished;
    }
  }

  if (owner->HasAnimation("getinjuredup")) {
    // The link is made at the start, so that both animations play with the person already
    // attached. That is why m_carryingStarted must be set in this same update.
    if (m_state == 0) {
      owner->SetAnimation("getinjuredup", true, false);
      owner->AddCarriedObject(person);
      person->SetAnimation("getinjuredup02", true, false);
      person->SetCarrier(owner, false);
      m_carryingStarted = true;
      m_state = 1;
      return kRunning;
    }
    // Both must be done, since the two animations can differ in length.
    if (m_state == 1 && owner->IsAnimationFinished() && person->IsAnimationFinished()) {
      RefreshInfobar(owner, person);
      return kFinished;
    }
    return kRunning;
  }

  // State 2 belongs to the paramedics alone; their stretcher prototype
  // need not have "paramedicput" any more.
  if (m_state == 2 || owner->HasAnimation("paramedicput")) {
    // Here the person is attached only after the bending animation. During state 1 another carrier
    // can still get there first, and the check at the top of Update then ends the lift.
    if (m_state == 0) {
      owner->SetAnimation("paramedicput", true, false);
      m_state = 1;
    } else if (m_state == 1 && owner->IsAnimationFinished()) {
      if (!person->IsArrested() && person->GetCarrierId() == -1) {
        ChangeToStretcherPrototype(owner);
        owner->AddCarriedObject(person);
        person->SetCarrier(owner, true);
        RefreshInfobar(owner, person);
      }
      owner->SetAnimation("paramedicget", false, true);
      m_carryingStarted = true;
      m_state = 2;
    } else if (m_state == 2 && owner->IsAnimationFinished()) {
      SetIdle(owner);
      return kFinished;
    }
    return kRunning;
  }
  return kRunning;
}

void EActionLiftPerson::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_personId;
}

// m_carryingStarted has to be saved too: a lift loaded after the link was made would otherwise
// take its own owner for a rival carrier and give up.
bool EActionLiftPerson::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_personId);
  serializer.WriteInt(m_state);
  serializer.WriteBool(m_carryingStarted);
  return !serializer.Failed();
}

bool EActionLiftPerson::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_personId);
  serializer.ReadInt(&m_state);
  serializer.ReadBool(&m_carryingStarted);
  return !serializer.Failed();
}

// ===== EActionPutInCar =====

bool EActionPutInCar::Init(EGenericObject* owner, EGenericObject* vehicle) {
  if (!SetOwner(owner) || vehicle == nullptr || !IsVehicle(vehicle)) return false;
  m_vehicleId = vehicle->GetID();
  // States run from 1 to 5. A state of 0 would reach the default case of Update and abandon the
  // queue.
  m_state = 1;
  m_timer = 0.0f;
  m_doorType = DAT_PERSON;
  return true;
}

// Returns quietly if nobody is carried, so Update can call it without asking. The person is
// released from the owner before joining the vehicle's transports. With decontamination the owner
// goes in as well.
void EActionPutInCar::MoveCarriedPersonIn(EGenericObject* owner, EGenericObject* vehicle,
                                          bool decontamination) {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EPerson* carried = PersonById(owner->GetCarriedPersonId());
  if (carried == nullptr) return;
  owner->RemoveCarriedObject(carried);
  carried->SetContainer(vehicle);
  carried->SetCarrier(nullptr, false);
  vehicles->AddTransport(vehicle, carried);
  Deselect(carried);
  // Having "paramedicget" marks an owner in the stretcher prototype, which is no longer needed
  // once the patient is inside.
  if (owner->HasAnimation("paramedicget")) ChangeFromStretcherPrototype(owner);
  if (decontamination) {
    owner->SetContainer(vehicle);
    vehicles->AddTransport(vehicle, owner);
    Deselect(owner);
  }
  RefreshInfobar(owner, nullptr);
}

// For decontamination the owner boards together with the led person and their link is left as it
// is. Otherwise the link is released first, since the owner stays outside and must not go on
// leading someone who is in the vehicle.
void EActionPutInCar::MoveLedPersonIn(EGenericObject* owner, EGenericObject* vehicle,
                                      bool decontamination) {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EPerson* led = PersonById(owner->GetLedPersonId());
  if (led == nullptr) return;
  if (decontamination) {
    led->SetContainer(vehicle);
    vehicles->AddTransport(vehicle, led);
    Deselect(led);
    owner->SetContainer(vehicle);
    vehicles->AddTransport(vehicle, owner);
    Deselect(owner);
  } else {
    if (EPerson* person = AsPerson(owner)) {
      person->ReleaseLinkedPerson();
    } else {
      owner->SetLinkedPerson(-1);
    }
    led->SetContainer(vehicle);
    vehicles->AddTransport(vehicle, led);
    Deselect(led);
  }
  RefreshInfobar(owner, nullptr);
}

int EActionPutInCar::Update() {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EGenericObject* owner = GetOwner();
  EGenericObject* vehicle = Vehicle(m_vehicleId);
  if (vehicle == nullptr || vehicles->IsWrecked(vehicle)) return kAbandonQueue;
  // A free place is needed only until the person is inside. If the last place is filled in state
  // 3, the next update counts 0 free places, yet states 4 and 5 must still run to close the door.
  if (vehicles->GetFreeTransports(vehicle) < 1 && m_state != 4 && m_state != 5)
    return kAbandonQueue;
  if (owner == nullptr) return kAbandonQueue;
  const float distance = owner->GetDistanceTo(*vehicle);
  if (distance > kMaxDistance) {
    BLGetConsole()->PrintLog("Too far: %i (max %i)", static_cast<int>(distance),
                             static_cast<int>(kMaxDistance));
    return kAbandonQueue;
  }
  // Tested on every update, so contamination caught while the door is opening also stops the
  // boarding.
  if (IsContaminated(owner) || IsContaminated(GameObject(owner->GetCarriedPersonId())) ||
      IsContaminated(GameObject(owner->GetLedPersonId())))
    return kAbandonQueue;

  const VehicleType type = vehicles->GetVehicleType(vehicle);
  const bool decontamination = type == VT_FIREFIGHTERS_DEKONP;
  const float doorSeconds = type == VT_AMBULANCE_ITW ? kAmbulanceItwDoorSeconds : kDoorSeconds;
  m_timer += StepSeconds();

  switch (m_state) {
    case 1: {
      // The later rules override the earlier ones. A paramedic carrying someone to a
      // VT_AMBULANCE_ITW gets DAT_SPECIAL from the first two rules and ends with DAT_PERSON. At a
      // VT_AMBULANCE_RHC the healer rule is skipped, but carrying someone still selects
      // DAT_SPECIAL.
      const bool healer = owner->HasAnimation("paramedicput") ||
                          (owner->HasCommand("Heal") && vehicles->GetNumTransported(vehicle) > 0);
      if (healer && type != VT_AMBULANCE_RHC) m_doorType = DAT_SPECIAL;
      if (owner->GetCarriedPersonId() != -1) m_doorType = DAT_SPECIAL;
      if (decontamination && owner->GetLedPersonId() != -1) m_doorType = DAT_SPECIAL;
      if (type == VT_AMBULANCE_ITW) m_doorType = DAT_PERSON;
      if (type == VT_AMBULANCE_RHF) m_doorType = DAT_SPECIAL;
      vehicles->PlayAnimOpenDoor(vehicle, static_cast<DoorActionType>(m_doorType), doorSeconds,
                                 nullptr);
      m_timer = 0.0f;
      m_state = 2;
      return kRunning;
    }
    case 2:
      // With a door time of 1 and steps of 0.4 the timer reads 0.4, 0.8, 1.2; the third update
      // moves on to state 3, and the person goes in on the one after.
      if (m_timer > doorSeconds) m_state = 3;
      return kRunning;
    case 3:
      MoveCarriedPersonIn(owner, vehicle, decontamination);
      MoveLedPersonIn(owner, vehicle, decontamination);
      m_state = 4;
      return kRunning;
    case 4:
      vehicles->PlayAnimCloseDoor(vehicle, static_cast<DoorActionType>(m_doorType), kCloseSeconds,
                                  nullptr);
      m_timer = 0.0f;
      m_state = 5;
      return kRunning;
    case 5:
      // The sound is held back until the door has finished closing, so that it falls together with
      // the door shutting.
      if (m_timer <= kCloseSeconds) return kRunning;
      EObjectSoundServices::Get()->PlaySample3D(kDoorCloseSound, vehicle->GetObjectPosition(),
                                                false);
      SetIdle(owner);
      return kFinished;
    default:
      return kAbandonQueue;
  }
}

void EActionPutInCar::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_vehicleId;
}

// The door type is chosen only in state 1, so it must be saved for state 4 to close the same door
// after loading.
bool EActionPutInCar::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_vehicleId);
  serializer.WriteInt(m_state);
  serializer.WriteFloat(m_timer);
  serializer.WriteInt(m_doorType);
  return !serializer.Failed();
}

bool EActionPutInCar::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_vehicleId);
  serializer.ReadInt(&m_state);
  serializer.ReadFloat(&m_timer);
  serializer.ReadInt(&m_doorType);
  return !serializer.Failed();
}

// ===== EActionPutInBase =====

bool EActionPutInBase::SetOwner(EGenericObject* owner) {
  // A refused owner never reaches the base class, so whatever owner was set before stays.
  if (!IsPerson(owner)) return false;
  return EAction::SetOwner(owner);
}

// Does everything in one update and handles a carried and a led person independently, so an owner
// with both delivers both.
int EActionPutInBase::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  if (EPerson* carried = PersonById(owner->GetCarriedPersonId())) {
    // The deletion is queued as the person's only action. The lines below still use the pointer
    // and rely on its not being deleted at once.
    carried->PushActionDeleteOwner(ACTION_NEWLIST);
    owner->RemoveCarriedObject(carried);
    SetIdle(owner);
    if (owner->HasAnimation("paramedicget")) ChangeFromStretcherPrototype(owner);
    carried->SetCarrier(nullptr, false);
  }
  if (EPerson* led = PersonById(owner->GetLedPersonId())) {
    led->PushActionDeleteOwner(ACTION_NEWLIST);
    owner->SetLinkedPerson(-1);
    SetIdle(owner);
    led->SetArrested(false, nullptr);
  }
  RefreshInfobar(owner, nullptr);
  return kFinished;
}

// ===== EActionLoadUp =====

EActionLoadUp::EActionLoadUp() {
  SetInterruptible(false);
}

bool EActionLoadUp::Init(EGenericObject* owner, EGenericObject* target) {
  if (!SetOwner(owner) || owner == nullptr || target == nullptr) return false;
  // An owner can hold one load at a time, so it must be empty to begin.
  if (!owner->GetCarriedObjects().IsEmpty()) return false;
  m_targetId = target->GetID();
  m_state = 0;
  m_timer = 0.0f;
  return true;
}

// Loads the boat in a single update, without door or timer. The boat object is not carried: the
// transporter is marked as loaded and the boat is then deleted. SetBoatLoaded comes after the
// other checks because it changes the transporter.
int EActionLoadUp::UpdateBoatTransporter(EGenericObject* owner, EGenericObject* boat) {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  if (!IsVehicle(boat) || vehicles->IsWrecked(boat) || vehicles->GetNumPassengers(boat) > 0 ||
      vehicles->GetNumTransported(boat) > 0)
    return kAbandonQueue;
  if (!ECarryActionServices::Get()->CanLoadBoat(owner, boat)) return kAbandonQueue;
  if ((boat->GetObjectFlags() & OF_BLOCKED) != 0) return kAbandonQueue;
  if (!vehicles->SetBoatLoaded(owner, true, boat)) return kAbandonQueue;
  // The deletion is only queued, so the boat exists a little longer. The flag makes Update refuse
  // it as a target for another loader in the meantime.
  boat->SetFlag(OF_BLOCKED);
  boat->PushActionDeleteOwner(ACTION_NEWLIST);
  return kFinished;
}

int EActionLoadUp::Update() {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EGenericObject* owner = GetOwner();
  EGenericObject* target = GameObject(m_targetId);
  if (target == nullptr || (target->GetObjectFlags() & OF_BLOCKED) != 0) return kAbandonQueue;
  if (owner == nullptr) return kAbandonQueue;
  const bool vehicle = IsVehicle(owner);
  if (vehicle && vehicles->GetVehicleType(owner) == VT_FIREFIGHTERS_TFMB)
    return UpdateBoatTransporter(owner, target);

  m_timer += StepSeconds();
  switch (m_state) {
    case 0:
      if (owner->GetDistanceTo(*target) > kMaxDistance) return kAbandonQueue;
      if (vehicle) {
        vehicles->PlayAnimOpenDoor(owner, DAT_SPECIAL, kDoorSeconds, nullptr);
        m_timer = 0.0f;
        EObjectSoundServices::Get()->PlaySample3D(kTowTruckSound, owner->GetObjectPosition(),
                                                  false);
        m_state = 1;
      } else {
        m_state = 2;
      }
      return kRunning;
    case 1: {
      // The target disappears into the vehicle only once the door has had its full opening time.
      if (m_timer < kDoorSeconds) return kRunning;
      target->SetContainer(owner);
      owner->AddCarriedObject(target);
      if (IsFreeplay()) ECarryActionServices::Get()->OnObjectTakenAway(target);
      target->Hide();
      Deselect(target);
      if (!vehicle) return kAbandonQueue;
      // The target itself is hidden, so this vehicle type shows its load through another body
      // model.
      if (vehicles->GetVehicleType(owner) == VT_FIREFIGHTERS_ASF)
        owner->ChangeModel(kAsfLoadedModel);
      vehicles->PlayAnimCloseDoor(owner, DAT_SPECIAL, kDoorSeconds, nullptr);
      // A target named "car7" gives the tag "loadup_car7". The buffer holds 255 characters and the
      // terminator, so after the 7 of the prefix, names longer than 248 are cut off.
      char tag[256];
      std::snprintf(tag, sizeof(tag), "loadup_%s", target->GetName().GetText());
      owner->PushActionTag(ACTION_INSERT, tag);
      m_timer = 0.0f;
      m_state = 2;
      return kRunning;
    }
    case 2:
      return m_timer >= kDoorSeconds ? kFinished : kRunning;
    default:
      return kAbandonQueue;
  }
}

// An aborted load may leave the door open, so it is closed with a duration of 0. A normal end
// needs nothing here, as state 1 has already started the closing.
void EActionLoadUp::Finish(bool aborted) {
  EGenericObject* owner = GetOwner();
  if (aborted && IsVehicle(owner)) {
    EObjectVehicleServices::Get()->PlayAnimCloseDoor(owner, DAT_SPECIAL, 0.0f, nullptr);
  }
}

void EActionLoadUp::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_targetId;
}

bool EActionLoadUp::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_targetId);
  serializer.WriteInt(m_state);
  serializer.WriteFloat(m_timer);
  return !serializer.Failed();
}

bool EActionLoadUp::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_targetId);
  serializer.ReadInt(&m_state);
  serializer.ReadFloat(&m_timer);
  return !serializer.Failed();
}
