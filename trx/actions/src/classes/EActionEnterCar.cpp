/*
 * Puts a person, with anyone they carry or lead, into a vehicle. Update works through three
 * states: 0 chooses the door and starts opening it, 1 waits for the door and then loads, 2 waits
 * for it to close and plays the sound. The vehicle is looked up by id and checked again on each
 * step, so the action gives up if it vanishes or is wrecked meanwhile. The state, timer and door
 * choice are saved, which lets a loaded game go on in the middle of the sequence.
 */
#include "actions/classes/EActionEnterCar.h"

#include "actions/base/ActionRegistry.h"
#include "actions/classes/EVehicleActionServices.h"
#include "baselib/console/BLConsole.h"
#include "objects/core/EObjectVehicleServices.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EObjectSoundServices.h"

using namespace vehicle_actions;

namespace {

const ActionClassRegistration<EActionEnterCar> kEnterCarRegistration("EActionEnterCar");

constexpr float kDoorSeconds = 0.6f;
constexpr float kAmbulanceItwDoorSeconds = 1.1f;
constexpr float kCloseSeconds = 0.3f;
constexpr const char* kDoorCloseSound = "mod:Audio/FX/CarDoorClose.wav";

// Leaves any building, lies in a transport place of the vehicle and follows
// no path.
void LoadIntoTransport(EGenericObject* vehicle, EGenericObject* person) {
  person->LeaveEnteredHouse();
  EObjectVehicleServices::Get()->AddTransport(vehicle, person);
  ClearObjectPath(person);
}

}  // namespace

EActionEnterCar::EActionEnterCar() {
  SetInterruptible(false);
}

bool EActionEnterCar::Init(EGenericObject* owner, EActor* target) {
  if (!SetOwner(owner) || target == nullptr || !IsPerson(owner)) return false;
  // The id is kept instead of the pointer, so Update notices a vehicle that no longer exists and
  // the target can be saved.
  m_vehicleId = target->GetID();
  m_state = 0;
  m_timer = 0.0f;
  m_firstStep = true;
  m_swimming = false;
  m_doorType = DAT_PERSON;
  return true;
}

int EActionEnterCar::Update() {
  EGenericObject* owner = GetOwner();
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EVehicleActionServices* services = EVehicleActionServices::Get();
  EGenericObject* vehicle = Vehicle(m_vehicleId);
  if (owner == nullptr || vehicle == nullptr || vehicles->IsWrecked(vehicle)) return kAbandonQueue;
  const VehicleType type = vehicles->GetVehicleType(vehicle);
  const bool boat = type == VT_FIREFIGHTERS_FMB;
  // A boat has to stay idle and unblocked for the whole sequence, not just at the start.
  if (boat &&
      (!vehicle->GetActionQueue().IsEmpty() || (vehicle->GetObjectFlags() & OF_BLOCKED) != 0))
    return kAbandonQueue;

  const bool carries = owner->GetCarriedPersonId() != -1;
  const bool leads = owner->GetLedPersonId() != -1;
  const bool contaminated = services->IsContaminated(owner);
  const bool decontamination = type == VT_FIREFIGHTERS_DEKONP;

  // Room for everyone who gets in.
  if (m_state != 2) {
    // State 2 is left out because the people have been loaded by then and may have taken the last
    // place themselves.
    const int freeSeats = vehicles->GetFreePassengers(vehicle);
    const int freeTransports = vehicles->GetFreeTransports(vehicle);
    if (decontamination) {
      if (!IsPerson(owner)) return kAbandonQueue;
      // Here the carrier goes into a transport place along with the load, hence two. With one
      // place free, a carrier is turned away but a contaminated person alone still fits; an
      // uncontaminated person alone needs a seat instead.
      if ((carries || leads) && freeTransports < 2) {
        services->SetIdleAnimation(owner);
        return kAbandonQueue;
      }
      if (!carries && !leads &&
          ((freeSeats <= 0 && !contaminated) || (freeTransports <= 0 && contaminated))) {
        services->SetIdleAnimation(owner);
        return kAbandonQueue;
      }
    } else if (freeSeats <= 0) {
      services->SetIdleAnimation(owner);
      return kAbandonQueue;
    }
    if ((carries || leads) && freeTransports <= 0) return kAbandonQueue;
  }

  // Distance is measured on the first step only. Someone who cannot dive is not measured against a
  // boat, but the boat must then lie at a landing stage.
  if (m_firstStep) {
    m_firstStep = false;
    if (!boat || owner->CanDive()) {
      const float distance = owner->GetDistanceTo(*vehicle);
      if (distance > kMaxDistance) {
        BLGetConsole()->PrintLog("Too far: %i (max %i)", static_cast<int>(distance),
                                 static_cast<int>(kMaxDistance));
        return kAbandonQueue;
      }
    }
    if (boat && !owner->CanDive() && vehicles->FindLandingStage(vehicle) == nullptr)
      return kAbandonQueue;
  }

  const float doorSeconds = type == VT_AMBULANCE_ITW ? kAmbulanceItwDoorSeconds : kDoorSeconds;
  m_timer += StepSeconds();

  if (m_state == 0) {
    const bool healer = owner->HasAnimation("paramedicput") ||
                        (owner->HasCommand("Heal") && vehicles->GetNumTransported(vehicle) > 0);
    // The order matters, as later lines override earlier ones: a healer, a load or contamination
    // asks for the special door, and VT_AMBULANCE_ITW turns any of these back to the person door.
    if (healer && type != VT_AMBULANCE_RHC) m_doorType = DAT_SPECIAL;
    if (carries) m_doorType = DAT_SPECIAL;
    if ((decontamination && leads) || contaminated) m_doorType = DAT_SPECIAL;
    if (type == VT_AMBULANCE_ITW) m_doorType = DAT_PERSON;

    if (owner->IsInsideWater()) {
      // Swimmers and boats open no door. The full timer lets state 1 load on the next Update
      // without waiting.
      m_swimming = true;
      m_timer = doorSeconds;
    } else if (boat) {
      m_timer = doorSeconds;
    } else {
      owner->SetAnimation("carenter", true, false);
      vehicles->PlayAnimOpenDoor(vehicle, static_cast<DoorActionType>(m_doorType), doorSeconds,
                                 owner);
      m_timer = 0.0f;
    }
    m_state = 1;
    return kRunning;
  }

  if (m_state == 1) {
    if (m_timer < doorSeconds) return kRunning;
    bool loaded = false;
    if (EGenericObject* carried = Person(owner->GetCarriedPersonId())) {
      LoadIntoTransport(vehicle, carried);
      loaded = true;
    }
    if (EGenericObject* led = Person(owner->GetLedPersonId())) {
      services->SetArrested(led, false);
      // The link is undone before the led person is loaded, so the owner no longer leads someone
      // who is inside the vehicle.
      owner->SetLinkedPerson(-1);
      if (IsPerson(owner)) services->SetIdleAnimation(owner);
      LoadIntoTransport(vehicle, led);
      loaded = true;
    }

    EScene* scene = EScene::GetInstance();
    // Whoever brings a load or is contaminated becomes a transport here too. Anyone else entering
    // this vehicle takes a normal seat further down.
    if (decontamination && (loaded || contaminated)) {
      vehicles->AddTransport(vehicle, owner);
      if (scene != nullptr) scene->Deselect(owner);
      vehicles->ResetDecontamination(vehicle);
      if (m_swimming) return kFinished;
      vehicles->PlayAnimCloseDoor(vehicle, static_cast<DoorActionType>(m_doorType), kCloseSeconds,
                                  nullptr);
      m_timer = 0.0f;
      m_state = 2;
      return kRunning;
    }

    // Read before the loading below changes the selection, and used to decide whether the vehicle
    // takes it over.
    const bool onlySelected = IsOnlySelected(owner);
    if (loaded && !owner->HasCommand("Lift")) {
      // The carrier hands its load over and stays outside.
      if (onlySelected) services->UpdateInfobarSelection();
    } else {
      // Reached without a load, or by a carrier with the "Lift" command, who rides along in a
      // seat.
      owner->LeaveEnteredHouse();
      owner->SetContainer(vehicle);
      vehicles->AddPassenger(vehicle, owner);
      owner->Hide();
      ClearObjectPath(owner);
      if (scene != nullptr) {
        // If the owner was the only one selected, the vehicle takes over the selection; in a
        // larger selection the owner is merely dropped from it.
        if (onlySelected) {
          scene->Select(vehicle);
          services->UpdateInfobarSelection();
        }
        scene->Deselect(owner);
      }
    }
    // A swimmer opened no door, so there is none to close and state 2 is skipped.
    if (m_swimming) return kFinished;
    vehicles->PlayAnimCloseDoor(vehicle, static_cast<DoorActionType>(m_doorType), kCloseSeconds,
                                nullptr);
    m_timer = 0.0f;
    m_state = 2;
    return kRunning;
  }

  if (m_state == 2) {
    if (m_timer <= kCloseSeconds) return kRunning;
    EObjectSoundServices::Get()->PlaySample3D(kDoorCloseSound, vehicle->GetPosition(), false);
    return kFinished;
  }
  // Reached only when m_state is outside 0 to 2.
  return kAbandonQueue;
}

void EActionEnterCar::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_vehicleId;
}

bool EActionEnterCar::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_vehicleId);
  serializer.WriteInt(m_state);
  serializer.WriteFloat(m_timer);
  serializer.WriteBool(m_firstStep);
  serializer.WriteBool(m_swimming);
  serializer.WriteInt(m_doorType);
  return !serializer.Failed();
}

bool EActionEnterCar::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t vehicleId = -1, state = 0, doorType = DAT_PERSON;
  // The order must match SerializeTo. The integers pass through int32_t locals, while the timer
  // and flags are read straight into the fields.
  serializer.ReadInt(&vehicleId);
  serializer.ReadInt(&state);
  serializer.ReadFloat(&m_timer);
  serializer.ReadBool(&m_firstStep);
  serializer.ReadBool(&m_swimming);
  serializer.ReadInt(&doorType);
  m_vehicleId = vehicleId;
  m_state = state;
  m_doorType = doorType;
  return !serializer.Failed();
}
