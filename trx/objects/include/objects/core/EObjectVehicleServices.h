// What the game objects and their actions ask of the vehicles: a vehicle's
// type and speed, its seats and transport places, its doors, the sounds and
// lights it keeps, the parts of its role that the actions drive (boats and
// landing stages, the boat transporter, the decontamination unit, the
// getaway car) and the pontoon bridges that the bridge layers lay.
//
// A vehicle is a game object of ACTOR_VEHICLE; every operation takes it as
// an argument. One class with a static Get/Set; until the vehicles install
// themselves the default answers as if no object were a vehicle: no type,
// no seats, no transport places, no doors, no role, no laid bridge; the
// lights and the speed are the object's own. Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

#include <cstdint>
#include <vector>

class EActor;
class EGenericObject;
class EPath;
class EWaitingPoint;

// The type of a vehicle's role (the script enumeration VehicleType).
enum VehicleType : int32_t {
  VT_NOSQUAD = 0,
  VT_THW_FGRR_BKF = 1,
  VT_THW_FGRB_BLF = 2,
  VT_THW_FGRI_EKW = 3,
  VT_FIREFIGHTERS_ASF = 4,
  VT_FIREFIGHTERS_DEKONP = 5,
  VT_FIREFIGHTERS_DLK = 6,
  VT_FIREFIGHTERS_RW = 7,
  VT_FIREFIGHTERS_TLF = 8,
  VT_FIREFIGHTERS_LF = 9,
  VT_FIREFIGHTERS_FLB = 10,
  VT_FIREFIGHTERS_LPF = 11,
  VT_FIREFIGHTERS_FMB = 12,
  VT_FIREFIGHTERS_TFMB = 13,
  VT_POLICE_SW = 14,
  VT_POLICE_MTW = 15,
  VT_POLICE_PHC = 16,
  VT_POLICE_STW = 17,
  VT_POLICE_WAW = 18,
  VT_POLICE_GETAWAY = 19,
  VT_AMBULANCE_ITW = 20,
  VT_AMBULANCE_NEF = 21,
  VT_AMBULANCE_RHC = 22,
  VT_AMBULANCE_RHF = 23,
  VT_AMBULANCE_RTW = 24,
  VT_TAXI = 25,
  VT_BUS = 26,
  VT_DRIVERCAR = 27,
  VT_GANGSTER_GETAWAY = 28,
};

// The kind of door a unit uses (the script enumeration DoorActionType): the
// equipment door, the passenger door and the rear door.
enum DoorActionType : int32_t {
  DAT_NONE = 0,
  DAT_EQUIPMENT = 1,
  DAT_PERSON = 2,
  DAT_SPECIAL = 3,
};

class EObjectVehicleServices {
 public:
  // A sound handle the vehicle keeps; below 0 is none.
  static constexpr int kNoSound = -1;

  virtual ~EObjectVehicleServices() = default;

  // --- Type, state and speed ---
  // Whether the object is a vehicle the vehicles know.
  virtual bool IsVehicle(const EGenericObject* object) const {
    (void)object;
    return false;
  }
  // The type of the vehicle's role; VT_NOSQUAD without a role.
  virtual VehicleType GetVehicleType(const EGenericObject* vehicle) const {
    (void)vehicle;
    return VT_NOSQUAD;
  }
  // Replaces the vehicle's role by one made for the type.
  virtual void SetVehicleRole(EGenericObject* vehicle, VehicleType type) {
    (void)vehicle, (void)type;
  }
  virtual bool IsWrecked(const EGenericObject* vehicle) const {
    (void)vehicle;
    return false;
  }
  // The vehicle's energy (the default: 0).
  virtual float GetEnergy(const EGenericObject* vehicle) const {
    (void)vehicle;
    return 0.0f;
  }
  // The speed the vehicle drives at; the default: the object's own speed.
  virtual float GetSpeed(const EGenericObject* vehicle) const;

  // --- Seats (passengers) ---
  virtual int GetFreePassengers(const EGenericObject* vehicle) const {
    (void)vehicle;
    return 0;
  }
  virtual int GetNumPassengers(const EGenericObject* vehicle) const {
    (void)vehicle;
    return 0;
  }
  // The ids of the seated persons in seat order.
  virtual void GetPassengers(const EGenericObject* vehicle, std::vector<int>& ids) const {
    (void)vehicle;
    ids.clear();
  }
  // The person's seat index; -1 when it has none.
  virtual int GetPassengerSeat(const EGenericObject* vehicle, const EGenericObject* person) const {
    (void)vehicle, (void)person;
    return -1;
  }
  // Puts the person in the first free seat, hides it and links it to the
  // vehicle; false when full.
  virtual bool AddPassenger(EGenericObject* vehicle, EGenericObject* person) {
    (void)vehicle, (void)person;
    return false;
  }
  // Clears the person's seat, shows it and drops its vehicle link; nothing
  // when it has no seat.
  virtual void RemovePassenger(EGenericObject* vehicle, EGenericObject* person) {
    (void)vehicle, (void)person;
  }

  // --- Transport places (carried injured, arrested and led persons) ---
  virtual int GetFreeTransports(const EGenericObject* vehicle) const {
    (void)vehicle;
    return 0;
  }
  virtual int GetNumTransported(const EGenericObject* vehicle) const {
    (void)vehicle;
    return 0;
  }
  // The ids of the transported persons in place order.
  virtual void GetTransports(const EGenericObject* vehicle, std::vector<int>& ids) const {
    (void)vehicle;
    ids.clear();
  }
  // Writes the person into the first free transport place, hides it and
  // stores the vehicle as the one it is in; false when none is free.
  virtual bool AddTransport(EGenericObject* vehicle, EGenericObject* person) {
    (void)vehicle, (void)person;
    return false;
  }
  // Takes the person out of the transport places, shows it and clears its
  // vehicle.
  virtual void RemoveTransport(EGenericObject* vehicle, EGenericObject* person) {
    (void)vehicle, (void)person;
  }
  // The vehicle a person sits or lies in; null for none.
  virtual EGenericObject* GetVehicleOf(const EGenericObject* person) const {
    (void)person;
    return nullptr;
  }

  // --- Doors ---
  // Opens (closes) the vehicle's door of the type by an animation lasting
  // the seconds; with a caller the door of that type nearest to it, else
  // the first. False, with "?no door found for animation with door-type
  // %d", when it has none.
  virtual bool PlayAnimOpenDoor(EGenericObject* vehicle, DoorActionType type, float seconds,
                                EGenericObject* caller) {
    (void)vehicle, (void)type, (void)seconds, (void)caller;
    return false;
  }
  virtual bool PlayAnimCloseDoor(EGenericObject* vehicle, DoorActionType type, float seconds,
                                 EGenericObject* caller) {
    (void)vehicle, (void)type, (void)seconds, (void)caller;
    return false;
  }
  virtual bool HasDoor(const EGenericObject* vehicle, DoorActionType type) const {
    (void)vehicle, (void)type;
    return false;
  }

  // --- Siren and lights ---
  // The handle of the siren sound the vehicle keeps (kNoSound for none).
  virtual int GetSirenSound(const EGenericObject* vehicle) const {
    (void)vehicle;
    return kNoSound;
  }
  virtual void SetSirenSound(EGenericObject* vehicle, int handle) { (void)vehicle, (void)handle; }
  // Whether one of the vehicle's blue lights is on; the default asks the
  // object's own lights.
  virtual bool AreBlueLightsOn(const EGenericObject* vehicle) const;
  // The vehicle's brake lights; the default switches the object's own.
  virtual void SetBrakeLights(EGenericObject* vehicle, bool on);

  // --- Roles: boats and landing stages ---
  // The first landing stage (waiting point of kind 6 or 7) whose radius
  // holds the vehicle's position; null for none.
  virtual EWaitingPoint* FindLandingStage(const EGenericObject* vehicle) const {
    (void)vehicle;
    return nullptr;
  }
  // The boat transporter: whether it carries a boat and stands at a landing
  // stage (else its message and false), and loading or releasing a boat
  // (false when nothing changes).
  virtual bool CanReleaseBoat(EGenericObject* transporter) {
    (void)transporter;
    return false;
  }
  virtual bool SetBoatLoaded(EGenericObject* transporter, bool loaded, EGenericObject* boat) {
    (void)transporter, (void)loaded, (void)boat;
    return false;
  }

  // --- Roles: decontamination unit ---
  // Resets the unit's treatment state (a person entered for treatment).
  virtual void ResetDecontamination(EGenericObject* vehicle) { (void)vehicle; }

  // --- Roles: getaway car ---
  virtual bool IsGetawayEscaping(const EGenericObject* vehicle) const {
    (void)vehicle;
    return false;
  }
  virtual void SetGetawayEscaping(EGenericObject* vehicle, bool escaping) {
    (void)vehicle, (void)escaping;
  }
  virtual bool IsGetawayShooting(const EGenericObject* vehicle) const {
    (void)vehicle;
    return false;
  }
  // Ends the getaway: passengers handed over, car parked, path names
  // cleared.
  virtual void EndGetawayEscape(EGenericObject* vehicle) { (void)vehicle; }
  // The road-block reaction at the vehicle's position (once).
  virtual void OnGetawayRoadBlock(EGenericObject* vehicle, const OstVector_cl& position) {
    (void)vehicle, (void)position;
  }
  // Takes out the weapon and starts shooting at the target with the value.
  virtual void StartGetawayShooting(EGenericObject* vehicle, EGenericObject* target, float value) {
    (void)vehicle, (void)target, (void)value;
  }

  // --- Pontoon bridges (bridge install points) ---
  // Whether a bridge is laid at the install point.
  virtual bool HasBridge(const EActor* installPoint) const {
    (void)installPoint;
    return false;
  }
  // The in-use flag, set while a unit crosses.
  virtual bool IsBridgeInUse(const EActor* installPoint) const {
    (void)installPoint;
    return false;
  }
  virtual void SetBridgeInUse(EActor* installPoint, bool inUse) { (void)installPoint, (void)inUse; }
  // The end of the laid bridge for the asker: kind TARGET_PONTON_BRIDGE
  // (31) or TARGET_OPPOSITE_BRIDGE (29); axis, when given, receives the
  // bridge's axis (the first column of its rotation, a unit vector). False
  // without a bridge.
  virtual bool GetBridgeEnd(EActor* installPoint, EGenericObject* asker, int targetPointKind,
                            OstVector_cl& point, OstVector_cl* axis) {
    (void)installPoint, (void)asker, (void)targetPointKind, (void)point, (void)axis;
    return false;
  }

  // --- Persons' roles ---
  // The vehicle's enclosed-person name is not empty and it has
  // OF_PERSON_ENCLOSED.
  virtual bool HasEnclosedPerson(const EGenericObject* vehicle) const {
    (void)vehicle;
    return false;
  }
  // The person whose name is the vehicle's enclosed-person name, when the
  // prototype allows one; null otherwise.
  virtual EGenericObject* FindEnclosedPerson(const EGenericObject* vehicle) const {
    (void)vehicle;
    return nullptr;
  }
  // The vehicle's smoke effect is on.
  virtual bool IsSmoking(const EGenericObject* vehicle) const {
    (void)vehicle;
    return false;
  }
  // The path the vehicle's role refers to (a driver car's); null for none.
  virtual EPath* GetRolePath(const EGenericObject* vehicle) const {
    (void)vehicle;
    return nullptr;
  }

  // Never null; Set(nullptr) installs the default again.
  static EObjectVehicleServices* Get();
  static void Set(EObjectVehicleServices* services);

  // --- Gangster behaviours ---
  // Damage done to the vehicle (a thrown stone's); the default does nothing.
  virtual void Damage(EGenericObject* vehicle, float amount) { (void)vehicle, (void)amount; }
  // Whether the vehicle stands on the ground (a helicopter that is not in
  // the air); the default: every vehicle does.
  virtual bool IsOnGround(const EGenericObject* vehicle) const {
    (void)vehicle;
    return true;
  }

  // --- Object state and effect actions ---
  // The vehicle's maximum energy (0 without a vehicle).
  virtual float GetMaxEnergy(const EGenericObject* vehicle) const {
    (void)vehicle;
    return 0.0f;
  }
  // The being-repaired flag: while it is set the vehicle's own update adds
  // energy every game step.
  virtual bool IsBeingRepaired(const EGenericObject* vehicle) const {
    (void)vehicle;
    return false;
  }
  virtual void SetBeingRepaired(EGenericObject* vehicle, bool repaired) {
    (void)vehicle, (void)repaired;
  }
  // The decontamination unit's role is decontaminating persons now.
  virtual bool IsDecontaminationRunning(const EGenericObject* vehicle) const {
    (void)vehicle;
    return false;
  }
  // The light mast role's mast object (null without one) and its lights
  // state; switching the lights sets the special lights of vehicle and
  // mast and stores the state.
  virtual EGenericObject* GetLightMast(const EGenericObject* vehicle) const {
    (void)vehicle;
    return nullptr;
  }
  virtual bool IsLightMastOn(const EGenericObject* vehicle) const {
    (void)vehicle;
    return false;
  }
  virtual void SetLightMastOn(EGenericObject* vehicle, bool on) { (void)vehicle, (void)on; }
  // The water-dropping aircraft's water cloud: on makes a new
  // "watercloud01" effect with the vehicle's rotation and position (an old
  // one destroyed first), off holds the effect's emission. False when the
  // vehicle has no such role.
  virtual bool SetWaterCloud(EGenericObject* vehicle, bool on) {
    (void)vehicle, (void)on;
    return false;
  }

  // --- Entering buildings from the turntable ladder's basket ---
  // Whether the turntable ladder's basket is moving now (a person in it
  // waits); the basket's person cleared once it has stepped out. The
  // default: never moving, and clearing changes nothing.
  virtual bool IsLadderMoving(const EGenericObject* ladder) const {
    (void)ladder;
    return false;
  }
  virtual void ClearBasketPerson(EGenericObject* ladder) { (void)ladder; }
};
