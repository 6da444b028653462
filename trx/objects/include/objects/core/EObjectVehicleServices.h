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

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>
#include <vector>

class EActor;
class EFireObject;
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
  // A free-play event marked the vehicle (an accident car): the radar shows
  // it as a place that needs attention.
  virtual bool IsRadarAccident(const EGenericObject* vehicle) const {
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
  // Whether the vehicle overrides its orientation (keeps it aside and puts
  // it back later): its open doors then turn by their opening rotation at
  // every step. The default: no.
  virtual bool HasOrientationOverride(const EGenericObject* vehicle) const {
    (void)vehicle;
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

  // --- Crews and installation: turntable ladder, crane, bridge layer ---
  // The ladder's parts: 0 the basket part (whose position is compared
  // with the building's window), 1 and 2 its two moving parts; null when
  // the vehicle has none.
  virtual EGenericObject* GetLadderPart(const EGenericObject* vehicle, int index) const {
    (void)vehicle, (void)index;
    return nullptr;
  }
  // A bridge install point's occupied flag, whether its bridge area is
  // free, marking it installed, and its box: centre, rotation and first
  // half extent. False (nothing written) when the actor is no install
  // point.
  virtual bool IsBridgeOccupied(const EActor* installPoint) const {
    (void)installPoint;
    return false;
  }
  virtual void SetBridgeOccupied(EActor* installPoint, bool occupied) {
    (void)installPoint, (void)occupied;
  }
  virtual bool IsBridgeAreaFree(const EActor* installPoint) const {
    (void)installPoint;
    return true;
  }
  virtual void SetBridgeInstalled(EActor* installPoint) { (void)installPoint; }
  virtual bool GetBridgeInstallBox(const EActor* installPoint, OstVector_cl& centre,
                                   OstMatrix3x3_cl& rotation, float& firstExtent) const {
    (void)installPoint, (void)centre, (void)rotation, (void)firstExtent;
    return false;
  }
  // The bridge layer's role: the installation state it hands over with the
  // laying action (0 idle, 1 to 7 as the pontoons are laid), its steps,
  // its commands "GoHome", "MoveTo" and "Install", the install point it
  // works at (null forgets it) and its installed flag.
  virtual int GetInstallState(const EGenericObject* vehicle) const {
    (void)vehicle;
    return 0;
  }
  virtual void SetInstallState(EGenericObject* vehicle, int state) { (void)vehicle, (void)state; }
  virtual void PreparePontoon(EGenericObject* vehicle) { (void)vehicle; }
  virtual void PlacePontoon(EGenericObject* vehicle) { (void)vehicle; }
  virtual void ReleaseCrane(EGenericObject* vehicle) { (void)vehicle; }
  virtual void EnableInstallCommands(EGenericObject* vehicle, bool enable) {
    (void)vehicle, (void)enable;
  }
  virtual void SetInstallPoint(EGenericObject* vehicle, EActor* installPoint) {
    (void)vehicle, (void)installPoint;
  }
  virtual void SetBridgeLayerInstalled(EGenericObject* vehicle, bool installed) {
    (void)vehicle, (void)installed;
  }
  // The helicopter's rotor sound (not looping) and its rotor dust.
  virtual void PlayRotorSound(EGenericObject* vehicle, const char* file) {
    (void)vehicle, (void)file;
  }
  virtual void StartRotorDust(EGenericObject* vehicle) { (void)vehicle; }

  // --- Water cannons and the turntable ladder's aiming ---
  // What a cannon role sprays: an object, or one fire object.
  struct CannonTarget {
    EGenericObject* object = nullptr;
    EFireObject* fire = nullptr;
    bool IsSet() const { return object != nullptr || fire != nullptr; }
    bool operator==(const CannonTarget& other) const {
      return object == other.object && fire == other.fire;
    }
    bool operator!=(const CannonTarget& other) const { return !(*this == other); }
  };
  // The cannon roles (VT_FIREFIGHTERS_TLF, _FLB and _LPF): the cannon's
  // range (edge to edge), its strength, its target and whether the cannon
  // has turned onto the target. The default: no range, nothing aimed.
  virtual float GetCannonRange(const EGenericObject* vehicle) const {
    (void)vehicle;
    return 0.0f;
  }
  virtual float GetCannonStrength(const EGenericObject* vehicle) const {
    (void)vehicle;
    return 0.0f;
  }
  virtual void SetCannonStrength(EGenericObject* vehicle, float strength) {
    (void)vehicle, (void)strength;
  }
  virtual CannonTarget GetCannonTarget(const EGenericObject* vehicle) const {
    (void)vehicle;
    return CannonTarget();
  }
  virtual void SetCannonTarget(EGenericObject* vehicle, const CannonTarget& target) {
    (void)vehicle, (void)target;
  }
  virtual bool IsCannonOnTarget(const EGenericObject* vehicle) const {
    (void)vehicle;
    return false;
  }
  virtual void SetCannonOnTarget(EGenericObject* vehicle, bool onTarget) {
    (void)vehicle, (void)onTarget;
  }
  // The vehicle's own fire object (the one it burns with); null for none.
  virtual EFireObject* GetVehicleFireObject(const EGenericObject* vehicle) const {
    (void)vehicle;
    return nullptr;
  }
  // The water cannon vehicle (VT_POLICE_WAW) switches its cannon.
  virtual void SetWaterOn(EGenericObject* vehicle, bool on) { (void)vehicle, (void)on; }
  // The turntable ladder (VT_FIREFIGHTERS_DLK): its pose in degrees and
  // length units, the largest extension (0.8 x the two segment lengths),
  // moving its joints by a delta, and its child objects by name ("basket",
  // "base", "cannon", "l1", "l2", "l3"; null for none).
  struct LadderPose {
    float pitch = 0.0f;
    float turn = 0.0f;
    float extension = 0.0f;
  };
  virtual LadderPose GetLadderPose(const EGenericObject* vehicle) const {
    (void)vehicle;
    return LadderPose();
  }
  virtual float GetLadderMaxExtension(const EGenericObject* vehicle) const {
    (void)vehicle;
    return 0.0f;
  }
  virtual void ExtendLadder(EGenericObject* vehicle, float delta) { (void)vehicle, (void)delta; }
  virtual void PitchLadder(EGenericObject* vehicle, float delta) { (void)vehicle, (void)delta; }
  virtual void TurnLadder(EGenericObject* vehicle, float delta) { (void)vehicle, (void)delta; }
  virtual EGenericObject* GetLadderPart(const EGenericObject* vehicle, const char* name) const {
    (void)vehicle, (void)name;
    return nullptr;
  }
  // The building the ladder is set up at; null for none.
  virtual EGenericObject* GetLadderTargetBuilding(const EGenericObject* vehicle) const {
    (void)vehicle;
    return nullptr;
  }
  // The basket's cannon: on, the fire object it sprays (null for none) and
  // its aim rotation.
  virtual void SetLadderCannonOn(EGenericObject* vehicle, bool on) { (void)vehicle, (void)on; }
  virtual void SetLadderCannonTarget(EGenericObject* vehicle, EFireObject* fire) {
    (void)vehicle, (void)fire;
  }
  virtual void SetLadderCannonAim(EGenericObject* vehicle, const OstMatrix3x3_cl& rotation) {
    (void)vehicle, (void)rotation;
  }
  // The basket: the ladder moving, the basket up, the person standing in
  // it (null for none).
  virtual bool IsLadderMoving(const EGenericObject* vehicle) const {
    (void)vehicle;
    return false;
  }
  virtual void SetLadderMoving(EGenericObject* vehicle, bool moving) {
    (void)vehicle, (void)moving;
  }
  virtual void SetBasketUp(EGenericObject* vehicle, bool up) { (void)vehicle, (void)up; }
  virtual EGenericObject* GetBasketPerson(const EGenericObject* vehicle) const {
    (void)vehicle;
    return nullptr;
  }
  virtual void SetBasketPerson(EGenericObject* vehicle, EGenericObject* person) {
    (void)vehicle, (void)person;
  }
  // Packing up: the ladder set up (installed) and the building it is set
  // up at; the crane's (VT_THW_FGRR_BKF) supports out.
  virtual bool IsLadderInstalled(const EGenericObject* vehicle) const {
    (void)vehicle;
    return false;
  }
  virtual void SetLadderInstalled(EGenericObject* vehicle, bool installed) {
    (void)vehicle, (void)installed;
  }
  virtual void SetLadderTargetBuilding(EGenericObject* vehicle, EGenericObject* building) {
    (void)vehicle, (void)building;
  }
  virtual bool AreCraneSupportsOut(const EGenericObject* vehicle) const {
    (void)vehicle;
    return false;
  }
  virtual void SetCraneSupportsOut(EGenericObject* vehicle, bool out) { (void)vehicle, (void)out; }

  // --- Equipment use ---
  // The vehicle's child models play the animation (the shears' "slice").
  virtual void PlayChildAnimation(EGenericObject* vehicle, const char* animation) {
    (void)vehicle, (void)animation;
  }
  // The name of the person enclosed in the vehicle ("" for none).
  virtual void SetEnclosedPersonName(EGenericObject* vehicle, const char* name) {
    (void)vehicle, (void)name;
  }
};
