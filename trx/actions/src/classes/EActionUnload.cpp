/*
 * Sets down what an owner carries. EActionUnload works through numbered phases: open the door, set
 * down the first carried object if there is room, close the door and wait; a boat vehicle skips
 * these and releases its boat at once. EActionUnloadPerson puts down a carried person and picks
 * one of three procedures by what the owner can do: a diver finishes in one step, while
 * firefighters and paramedics go through animations. Phase numbers are saved, so a loaded action
 * carries on where it stood.
 */
#include "actions/classes/EActionUnload.h"

#include "actions/base/ActionRegistry.h"
#include "actions/classes/EVehicleActionServices.h"
#include "baselib/console/BLConsole.h"
#include "baselib/text/BLSplitPath.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectVehicleServices.h"
#include "ostra71/math/OstMath.h"
#include "world/prototypes/EPrototype.h"

#include <strings.h>

#include <cstring>
#include <string>

using namespace vehicle_actions;

namespace {

const ActionClassRegistration<EActionUnload> kRegistrationUnload("EActionUnload");
const ActionClassRegistration<EActionUnloadPerson> kRegistrationUnloadPerson("EActionUnloadPerson");

constexpr const char* kEmptyContainerTruck = "mod:/Models/Vehicles/Fire Department/asf_body";
constexpr const char* kInjuredSuffix = "injured";
constexpr float kUnloadSearchRadius = 100.0f;
constexpr float kUnloadMargin = 0.5f;

bool IsDeadOrComatose(const EGenericObject* person) {
  const int state = EVehicleActionServices::Get()->GetPersonState(person);
  return state == kPersonComatose || state == kPersonDead;
}

// The infobar shows the owner's panels again when it is the selected one.
void RefreshInfobar(const EGenericObject* owner) {
  if (IsOnlySelected(owner)) EVehicleActionServices::Get()->UpdateInfobarSelection();
}

// The owner puts the person down: it no longer carries it.
void PutDown(EGenericObject* owner, EGenericObject* person) {
  // The link is held on both sides, in the owner's list and as the person's carrier, so both have
  // to be cut together.
  owner->RemoveCarriedObject(person->GetID());
  person->SetCarrier(nullptr, false);
}

}  // namespace

// --- EActionUnload ---

bool EActionUnload::SetOwner(EGenericObject* owner) {
  if (!EAction::SetOwner(owner) || owner == nullptr) return false;
  m_phase = 0;
  m_time = 0.0f;
  // With nothing carried there is nothing to unload, except for the boat vehicle: Update handles
  // its boat through the vehicle services and not through the carried list.
  if (owner->GetCarriedObjects().GetCount() == 0)
    return EObjectVehicleServices::Get()->GetVehicleType(owner) == VT_FIREFIGHTERS_TFMB;
  return true;
}

int EActionUnload::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kAbandonQueue;
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  const VehicleType type = vehicles->GetVehicleType(owner);
  // This vehicle has no door phases: the boat is released in one step or, if that is not possible
  // now, the queue is dropped.
  if (type == VT_FIREFIGHTERS_TFMB) {
    if (!vehicles->CanReleaseBoat(owner)) return kAbandonQueue;
    vehicles->SetBoatLoaded(owner, false, nullptr);
    return kFinished;
  }

  // Counts the time within a phase; starting a door animation sets it back to zero.
  m_time += StepSeconds();
  switch (m_phase) {
    case 0:
      if (IsVehicle(owner)) {
        vehicles->PlayAnimOpenDoor(owner, DAT_SPECIAL, kDoorSeconds, nullptr);
        m_phase = 1;
        m_time = 0.0f;
      } else {
        m_phase = 2;
      }
      return kRunning;
    case 1: {
      // The load comes out once the door has had its full time to open.
      if (m_time < kDoorSeconds) return kRunning;
      const BLList<int>& carried = owner->GetCarriedObjects();
      // One action unloads one object, the head of the list; the rest stays aboard. The pointer is
      // null for an empty list or an id that no longer leads to an object.
      EGenericObject* object =
          carried.GetCount() > 0 ? GameObject(carried.GetHead()->GetValue()) : nullptr;
      bool unloaded = false;
      if (object != nullptr) {
        object->SetContainer(nullptr);
        const OstVector_cl point = owner->GetApproachPoint(object, TARGET_UNLOAD, 0, 0);
        OstMatrix3x3_cl turn;
        // The load is set down turned by 180 degrees against the vehicle's own rotation.
        Ostra::Math.EulerToMatrix(180.0f, 0.0f, 0.0f, turn);
        const OstMatrix3x3_cl rotation = turn * owner->GetObjectRotation();
        // A load that would collide at the drop point stays loaded.
        if (!object->CheckCollisionAt(point, rotation)) {
          object->Show();
          object->SetPositionAndRotation(point, rotation);
          // Taken off the list only after it was placed, so a blocked load is still listed for a
          // later try.
          owner->RemoveCarriedObject(object->GetID());
          unloaded = true;
        }
      }
      // The truck changes to the empty model if its load came off or there was none to find; a
      // blocked load keeps the present model.
      if ((unloaded || object == nullptr) && IsVehicle(owner) && type == VT_FIREFIGHTERS_ASF)
        owner->ChangeModel(kEmptyContainerTruck);
      if (!IsVehicle(owner)) return kAbandonQueue;
      // The door closes after a blocked unload as well, and the action then finishes as usual.
      vehicles->PlayAnimCloseDoor(owner, DAT_SPECIAL, kDoorSeconds, nullptr);
      m_phase = 2;
      m_time = 0.0f;
      return kRunning;
    }
    case 2:
      return m_time >= kDoorSeconds ? kFinished : kRunning;
    default:
      return kAbandonQueue;
  }
}

bool EActionUnload::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_phase);
  serializer.WriteFloat(m_time);
  return !serializer.Failed();
}

bool EActionUnload::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t phase = 0;
  serializer.ReadInt(&phase);
  serializer.ReadFloat(&m_time);
  m_phase = phase;
  return !serializer.Failed();
}

// --- EActionUnloadPerson ---

EActionUnloadPerson::EActionUnloadPerson() {
  // The person stays linked to the owner until PutDown, which for firefighters and paramedics
  // comes after an animation has ended; a stop in between would leave the person still carried.
  SetInterruptible(false);
}

bool EActionUnloadPerson::SetOwner(EGenericObject* owner) {
  if (!EAction::SetOwner(owner) || owner == nullptr) return false;
  // An id of -1 means nobody is carried, and the action is refused. The id is kept instead of a
  // pointer, so Update notices a person who has gone.
  if (owner->GetCarriedPersonId() == -1) return false;
  m_personId = owner->GetCarriedPersonId();
  m_phase = 0;
  return true;
}

// Turns the prototype file of a unit that carries someone into that of the same unit without a
// load. A name such as medic01injured becomes medic01, with device and directory kept and the
// extension set to .txp; upper and lower case are treated alike.
BLString EActionUnloadPerson::StripInjuredSuffix(const char* prototypeFile) {
  const BLSplitPath parts(BLString(prototypeFile != nullptr ? prototypeFile : ""));
  BLString name = parts.name;
  const size_t length = std::strlen(name.GetText());
  // The length is compared first, because subtracting a longer suffix from a shorter unsigned
  // length would wrap round.
  const size_t suffix = std::strlen(kInjuredSuffix);
  // Only a name that ends in the whole suffix loses it.
  if (length >= suffix && strcasecmp(name.GetText() + length - suffix, kInjuredSuffix) == 0) {
    name = BLString(std::string(name.GetText(), length - suffix).c_str());
  }
  BLString result;
  result.Format("%s%s%s.txp", parts.device.GetText(), parts.directory.GetText(), name.GetText());
  return result;
}

int EActionUnloadPerson::UpdateDiver(EGenericObject* owner, EGenericObject* person) {
  EVehicleActionServices* services = EVehicleActionServices::Get();
  // The link is cut before the person is placed. The search starts 50 units along the owner's own
  // x axis from where the person is now.
  PutDown(owner, person);
  services->SetIdleAnimation(owner);
  OstVector_cl point =
      person->GetObjectPosition() + owner->GetObjectRotation() * OstVector_cl(50.0f, 0.0f, 0.0f);
  if (!EObjectRouteServices::Get()->FindFreePosition(person, point, kUnloadSearchRadius,
                                                     kUnloadMargin, 0))
    BLGetConsole()->PrintLog("?UnloadPerson: Diver: Not enough space.");
  // A failed search is just logged; the person is set down at the point all the same.
  person->SetPosition(point);
  services->SetInjuredAnimation(person);
  RefreshInfobar(owner);
  return kAbandonQueue;
}

int EActionUnloadPerson::UpdateFirefighter(EGenericObject* owner, EGenericObject* person) {
  EVehicleActionServices* services = EVehicleActionServices::Get();
  if (m_phase == 0) {
    // Both checks come before any animation, so a refusal leaves the person carried and the owner
    // as it was. The houses are compared as pointers, so two nulls match and pass.
    if (person->GetEnteredHouse() != owner->FindOpenHouseBelow(person->GetObjectPosition())) {
      BLGetConsole()->PrintLog("?drop position is not in the same house");
      return kAbandonQueue;
    }
    if (EObjectRouteServices::Get()->HasCollision(person, person->GetObjectPosition(),
                                                  person->GetObjectRotation(), 0, 0.0f)) {
      BLGetConsole()->PrintLog("?drop position is blocked");
      return kAbandonQueue;
    }
    owner->SetAnimation("putinjuredup", true, false);
    person->SetAnimation("putinjuredup02", true, false);
    services->LayBloodSpot(person);
    m_phase = 1;
    return kRunning;
  }
  if (m_phase != 1) return kRunning;
  // The two animations may end at different times: the person takes a lying pose when theirs is
  // over, while the link is cut only when the owner's has ended too.
  if (person->IsAnimationFinished()) {
    if (IsDeadOrComatose(person)) {
      person->SetAnimation("unconscious01", false, false);
    } else {
      services->SetInjuredAnimation(person);
    }
  }
  if (!owner->IsAnimationFinished()) return kRunning;
  PutDown(owner, person);
  RefreshInfobar(owner);
  return kFinished;
}

int EActionUnloadPerson::UpdateParamedic(EGenericObject* owner, EGenericObject* person) {
  EVehicleActionServices* services = EVehicleActionServices::Get();
  switch (m_phase) {
    case 0:
      owner->SetAnimation("paramedicput", false, false);
      m_phase = 1;
      return kRunning;
    case 1: {
      if (!owner->IsAnimationFinished()) return kRunning;
      OstVector_cl point = owner->GetObjectPosition();
      // The place is searched before anything changes. Without one the person stays carried, the
      // owner keeps its prototype, and phase 2 still brings the action to an end.
      if (EObjectRouteServices::Get()->FindFreePosition(person, point, kUnloadSearchRadius,
                                                        kUnloadMargin, 0)) {
        if (const EPrototype* prototype = owner->GetPrototype())
          owner->ChangePrototype(StripInjuredSuffix(prototype->file.GetText()).GetText());
        // Set after the change of prototype, so it applies to the owner in its new form. Phase 2
        // waits for it to end.
        owner->SetAnimation("paramedicget", false, true);
        if (IsDeadOrComatose(person)) {
          person->SetAnimation("unconscious03", false, true);
        } else {
          services->SetInjuredAnimation(person);
        }
        PutDown(owner, person);
        person->SetPositionAndRotation(point, owner->GetObjectRotation());
      } else {
        BLGetConsole()->PrintLog("?no free position found to unload person");
      }
      m_phase = 2;
      return kRunning;
    }
    case 2:
      if (!owner->IsAnimationFinished()) return kRunning;
      services->SetIdleAnimation(owner);
      RefreshInfobar(owner);
      return kFinished;
    default:
      return kRunning;
  }
}

int EActionUnloadPerson::Update() {
  EGenericObject* owner = GetOwner();
  EGenericObject* person = Person(m_personId);
  if (owner == nullptr || person == nullptr) return kAbandonQueue;
  // The order of the tests decides: a unit with the Dive command that is out of the water counts
  // as a diver even if it has one of the animations below. In the water it goes on to those tests.
  if (owner->HasCommand("Dive") && !owner->IsInsideWater()) return UpdateDiver(owner, person);
  if (owner->HasAnimation("putinjuredup")) return UpdateFirefighter(owner, person);
  if (owner->HasAnimation("paramedicput")) return UpdateParamedic(owner, person);
  // Nothing this unit can do: it waits until the action is removed.
  return kRunning;
}

void EActionUnloadPerson::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_personId;
}

bool EActionUnloadPerson::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  // SerializeFrom reads the id and the phase back in this order.
  serializer.WriteInt(m_personId);
  serializer.WriteInt(m_phase);
  return !serializer.Failed();
}

bool EActionUnloadPerson::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t personId = -1, phase = 0;
  serializer.ReadInt(&personId);
  serializer.ReadInt(&phase);
  m_personId = personId;
  m_phase = phase;
  return !serializer.Failed();
}
