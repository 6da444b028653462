// The vehicles' answers of the objects' vehicle seam: the vehicle part
// (type, role, wreck, energy, speed, seats, transport places, doors, siren,
// landing stage, damage, repairing, enclosed person, smoke, child
// animation, own fire object) and the role operations, each forwarded to
// the role class of its vehicle type (a vehicle of another role answers as
// the seam's default); the lights are the object's own. Also the vehicles'
// parts of the mixed seams.
#include "vehicles/roles/VehicleRegistration.h"

#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "roles/EVehicleRoleBoat.h"
#include "roles/EVehicleRoleCannon.h"
#include "roles/EVehicleRoleCivil.h"
#include "roles/EVehicleRoleDLK.h"
#include "roles/EVehicleRoleFGRB.h"
#include "roles/EVehicleRoleFGRR.h"
#include "roles/EVehicleRoleGetaway.h"
#include "roles/EVehicleRoleWAW.h"
#include "roles/EVehicleRoleHeli.h"
#include "roles/EVehicleRoleSupport.h"
#include "roles/RoleCreators.h"
#include "vehicles/bridge/BridgeRegistration.h"
#include "vehicles/bridge/EBridgeInstallPointActor.h"
#include "vehicles/roles/VehicleCarryServices.h"
#include "vehicles/vehicle/EVehicleRole.h"
#include "vehicles/base/EVehicleRoleRegistry.h"
#include "vehicles/vehicle/EVehicle.h"

namespace {

// The type tag is tested before the cast, so null and objects of other types give null without a
// cast. The service methods below build on this: they turn that null into the seam's default
// answer instead of checking the object themselves.
EVehicle* AsVehicle(EGenericObject* object) {
  return object != nullptr && object->GetType() == ACTOR_VEHICLE ? dynamic_cast<EVehicle*>(object)
                                                                 : nullptr;
}

// Borrows the lookup above, which doesn't change the object, and hands the result back as const.
const EVehicle* AsVehicle(const EGenericObject* object) {
  return AsVehicle(const_cast<EGenericObject*>(object));
}

// A null actor and an actor that is no EGenericObject both come out of the cast as null, which
// AsVehicle passes on as null.
EVehicle* ActorAsVehicle(EActor* actor) {
  return AsVehicle(dynamic_cast<EGenericObject*>(actor));
}

// Reads the places 0 to count - 1 through the given member function, so one loop serves both seats
// and transport places. An id of 0 marks an empty place and is left out. The list is therefore
// packed, and a position in it is no seat number: places holding 7, 0, 9 give the list 7, 9.
void CollectIds(int count, int (EVehicle::*idAt)(int) const, const EVehicle& vehicle,
                std::vector<int>& ids) {
  ids.clear();
  for (int i = 0; i < count; ++i) {
    const int id = (vehicle.*idAt)(i);
    if (id != 0) ids.push_back(id);
  }
}

// Answers the objects' questions about vehicles. The class has no fields: each call looks up the
// vehicle, and where needed its role, from the object it is given, so no pointer can go stale
// between calls. The static helpers Ladder, Helicopter, RoleOfType, Transporter and InstallPoint
// narrow an object to the class a group of methods needs and give null otherwise. Helicopter and
// Transporter also serve the VehicleSeamAnswers functions further down.
class EVehicleObjectServices final : public EObjectVehicleServices {
 public:
  // --- Type, state and speed ---
  bool IsVehicle(const EGenericObject* object) const override {
    return AsVehicle(object) != nullptr;
  }
  // Anything that is no vehicle answers VT_NOSQUAD, so this value alone doesn't prove that the
  // object is a vehicle; IsVehicle does. The cast to the enum doesn't check the stored number.
  VehicleType GetVehicleType(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr ? static_cast<VehicleType>(v->GetVehicleType()) : VT_NOSQUAD;
  }
  void SetVehicleRole(EGenericObject* vehicle, VehicleType type) override {
    if (EVehicle* v = AsVehicle(vehicle)) v->SetVehicleRole(type);
  }
  // False means "no wreck" and also covers null and other objects, so a caller that needs a
  // working vehicle has to test IsVehicle as well.
  bool IsWrecked(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr && v->IsDestroyed();
  }
  bool IsRadarAccident(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr && v->IsRadarAccident();
  }
  float GetEnergy(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr ? v->GetEnergy() : 0.0f;
  }
  // The answer is 0 for anything but a vehicle, as in GetEnergy. A caller that divides the two to
  // get a share of the full energy must rule out 0 first.
  float GetMaxEnergy(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr ? v->GetMaxEnergy() : 0.0f;
  }

  // --- Seats ---
  int GetFreePassengers(const EGenericObject* vehicle) const override {
    // An object that is no vehicle has no free seat, so a caller looking for room simply passes it
    // over.
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr ? v->GetFreePassengers() : 0;
  }
  int GetNumPassengers(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr ? v->GetNumPassengers() : 0;
  }
  void GetPassengers(const EGenericObject* vehicle, std::vector<int>& ids) const override {
    // Cleared before the vehicle is looked up, so a caller that reuses its list doesn't keep the
    // ids of an earlier vehicle when this object turns out to be none.
    ids.clear();
    if (const EVehicle* v = AsVehicle(vehicle))
      CollectIds(v->GetMaxPassengers(), &EVehicle::GetPassengerId, *v, ids);
  }
  // Seats count from 0, so -1 rather than 0 has to be the answer for an object that is no vehicle.
  int GetPassengerSeat(const EGenericObject* vehicle, const EGenericObject* person) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr ? v->GetPassengerIndex(person) : -1;
  }
  // False covers both an object that is no vehicle and a vehicle that didn't take the person; the
  // caller can't tell the two apart from the result.
  bool AddPassenger(EGenericObject* vehicle, EGenericObject* person) override {
    EVehicle* v = AsVehicle(vehicle);
    return v != nullptr && v->AddPassenger(person);
  }
  void RemovePassenger(EGenericObject* vehicle, EGenericObject* person) override {
    if (EVehicle* v = AsVehicle(vehicle)) v->RemovePassenger(person);
  }

  // --- Transport places ---
  int GetFreeTransports(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr ? v->GetFreeTransports() : 0;
  }
  int GetNumTransported(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr ? v->GetNumTransported() : 0;
  }
  // Works as GetPassengers does, but over the transport places. The two lists are separate: a
  // transported person's id comes from GetTransportId and isn't looked for among the seats.
  void GetTransports(const EGenericObject* vehicle, std::vector<int>& ids) const override {
    ids.clear();
    if (const EVehicle* v = AsVehicle(vehicle))
      CollectIds(v->GetMaxTransports(), &EVehicle::GetTransportId, *v, ids);
  }
  bool AddTransport(EGenericObject* vehicle, EGenericObject* person) override {
    EVehicle* v = AsVehicle(vehicle);
    return v != nullptr && v->AddTransport(person);
  }
  void RemoveTransport(EGenericObject* vehicle, EGenericObject* person) override {
    if (EVehicle* v = AsVehicle(vehicle)) v->RemoveTransport(person);
  }
  // Asks the person for its vehicle and doesn't search the vehicles' seats or transport places.
  // The answer is therefore as good as the person's own link, and it doesn't say which kind of
  // place the person has.
  EGenericObject* GetVehicleOf(const EGenericObject* person) const override {
    const auto* p = person != nullptr && person->GetType() == ACTOR_PERSON
                        ? dynamic_cast<const EPerson*>(person)
                        : nullptr;
    return p != nullptr ? p->GetVehicle() : nullptr;
  }

  // --- Doors ---
  bool PlayAnimOpenDoor(EGenericObject* vehicle, DoorActionType type, float seconds,
                        EGenericObject* caller) override {
    // False stands for "no vehicle" as well as for the vehicle's own refusal, so a caller must not
    // wait for an animation after it.
    EVehicle* v = AsVehicle(vehicle);
    return v != nullptr && v->PlayAnimOpenDoor(type, seconds, caller);
  }
  bool PlayAnimCloseDoor(EGenericObject* vehicle, DoorActionType type, float seconds,
                         EGenericObject* caller) override {
    EVehicle* v = AsVehicle(vehicle);
    return v != nullptr && v->PlayAnimCloseDoor(type, seconds, caller);
  }
  bool HasDoor(const EGenericObject* vehicle, DoorActionType type) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr && v->HasDoor(type);
  }

  // --- Siren ---
  int GetSirenSound(const EGenericObject* vehicle) const override {
    // The handle for "no sound" is a named constant here, so callers should compare with kNoSound
    // and not with 0.
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr ? v->GetSirenSound() : kNoSound;
  }
  void SetSirenSound(EGenericObject* vehicle, int handle) override {
    if (EVehicle* v = AsVehicle(vehicle)) v->SetSirenSound(handle);
  }

  // --- Landing stages ---
  EWaitingPoint* FindLandingStage(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    // A vehicle may be without a role, so the role is tested before it is asked. The question goes
    // to the base class, which is why no role type is checked here, unlike in the ladder and
    // helicopter groups.
    return v != nullptr && v->GetRole() != nullptr ? v->GetRole()->FindLandingStage() : nullptr;
  }

  // --- Enclosed person, smoke, damage, repairing ---
  bool HasEnclosedPerson(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr && v->HasEnclosedPerson();
  }
  EGenericObject* FindEnclosedPerson(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr ? v->FindEnclosedPerson() : nullptr;
  }
  void SetEnclosedPersonName(EGenericObject* vehicle, const char* name) override {
    if (EVehicle* v = AsVehicle(vehicle)) v->SetEnclosedPersonName(name);
  }
  bool IsSmoking(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr && v->IsSmoking();
  }
  // VehicleSeamAnswers::DamageVehicle does the same for callers of the other seam; both end in
  // EVehicle::Damage, so a change to how damage counts belongs there.
  void Damage(EGenericObject* vehicle, float amount) override {
    if (EVehicle* v = AsVehicle(vehicle)) v->Damage(amount);
  }
  bool IsBeingRepaired(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr && v->IsRepairing();
  }
  void SetBeingRepaired(EGenericObject* vehicle, bool repaired) override {
    if (EVehicle* v = AsVehicle(vehicle)) v->SetRepairing(repaired);
  }
  EFireObject* GetVehicleFireObject(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr ? v->GetFireObject() : nullptr;
  }

  // --- Equipment use ---
  void PlayChildAnimation(EGenericObject* vehicle, const char* animation) override {
    // The animation goes to the vehicle's door parts, whatever child the caller has in mind.
    if (EVehicle* v = AsVehicle(vehicle)) v->PlayDoorPartsAnimation(animation);
  }

  // --- Turntable ladder ---
  // The ladder's role of a vehicle of VT_FIREFIGHTERS_DLK; null for any
  // other object.
  static EVehicleRoleDLK* Ladder(const EGenericObject* vehicle) {
    // Both the type and the class have to fit. A role that carries the ladder's type but is of
    // another class fails the cast and gives null, so the ladder methods then answer with their
    // defaults instead of using a wrong pointer.
    const EVehicle* v = AsVehicle(vehicle);
    EVehicleRole* role = v != nullptr ? v->GetRole() : nullptr;
    return role != nullptr && role->GetType() == VT_FIREFIGHTERS_DLK
               ? dynamic_cast<EVehicleRoleDLK*>(role)
               : nullptr;
  }
  // The install action's parts: 0 the basket it measures to the window, 1
  // and 2 the basket and the cannon, which lower themselves.
  EGenericObject* GetLadderPart(const EGenericObject* vehicle, int index) const override {
    // Indexes 0 and 1 both lead to the basket on purpose: index 0 is the measured part and 1 the
    // first of the two that lower themselves.
    constexpr EVehicleRoleDLK::Part kByIndex[] = {
        EVehicleRoleDLK::kBasket, EVehicleRoleDLK::kBasket, EVehicleRoleDLK::kCannon};
    const EVehicleRoleDLK* ladder = Ladder(vehicle);
    // The range is tested before the table is read. The 3 is the table's length, so the two have
    // to change together.
    return ladder != nullptr && index >= 0 && index < 3 ? ladder->GetPart(kByIndex[index])
                                                        : nullptr;
  }
  EGenericObject* GetLadderPart(const EGenericObject* vehicle, const char* name) const override {
    const EVehicleRoleDLK* ladder = Ladder(vehicle);
    return ladder != nullptr ? ladder->GetPart(name) : nullptr;
  }
  LadderPose GetLadderPose(const EGenericObject* vehicle) const override {
    // Without a ladder the pose goes back as LadderPose builds it, so its default values are what
    // callers see for other vehicles.
    LadderPose pose;
    if (const EVehicleRoleDLK* ladder = Ladder(vehicle)) {
      pose.pitch = ladder->GetElevation();
      pose.turn = ladder->GetTurn();
      pose.extension = ladder->GetExtension();
    }
    return pose;
  }
  // A maximum of 0 for other vehicles means that an extension limited by it stays at 0 or below.
  float GetLadderMaxExtension(const EGenericObject* vehicle) const override {
    const EVehicleRoleDLK* ladder = Ladder(vehicle);
    return ladder != nullptr ? ladder->GetMaxExtension() : 0.0f;
  }
  // ExtendLadder, PitchLadder and TurnLadder pass the change on as it comes and apply no limit
  // here; whatever bounds the movement has to sit in the ladder's role or in the caller.
  void ExtendLadder(EGenericObject* vehicle, float delta) override {
    if (EVehicleRoleDLK* ladder = Ladder(vehicle)) ladder->Extend(delta);
  }
  void PitchLadder(EGenericObject* vehicle, float delta) override {
    if (EVehicleRoleDLK* ladder = Ladder(vehicle)) ladder->Elevate(delta);
  }
  void TurnLadder(EGenericObject* vehicle, float delta) override {
    if (EVehicleRoleDLK* ladder = Ladder(vehicle)) ladder->Turn(delta);
  }
  EGenericObject* GetLadderTargetBuilding(const EGenericObject* vehicle) const override {
    const EVehicleRoleDLK* ladder = Ladder(vehicle);
    return ladder != nullptr ? ladder->GetInstallTarget() : nullptr;
  }
  void SetLadderTargetBuilding(EGenericObject* vehicle, EGenericObject* building) override {
    // The building is kept by the ladder's role under the name of install target, and
    // GetLadderTargetBuilding reads it back from there.
    if (EVehicleRoleDLK* ladder = Ladder(vehicle)) ladder->SetInstallTarget(building);
  }
  void SetLadderCannonOn(EGenericObject* vehicle, bool on) override {
    if (EVehicleRoleDLK* ladder = Ladder(vehicle)) ladder->SetCannonInUse(on);
  }
  void SetLadderCannonTarget(EGenericObject* vehicle, EFireObject* fire) override {
    if (EVehicleRoleDLK* ladder = Ladder(vehicle)) ladder->SetCannonTarget(fire);
  }
  void SetLadderCannonAim(EGenericObject* vehicle, const OstMatrix3x3_cl& rotation) override {
    if (EVehicleRoleDLK* ladder = Ladder(vehicle)) ladder->SetCannonRotation(rotation);
  }
  // Moving, basket up and installed are asked for and set through separate calls. None of the
  // setters here calls another, so a caller that finishes a movement has to set each state that
  // changes.
  bool IsLadderMoving(const EGenericObject* vehicle) const override {
    const EVehicleRoleDLK* ladder = Ladder(vehicle);
    return ladder != nullptr && ladder->IsUplifting();
  }
  void SetLadderMoving(EGenericObject* vehicle, bool moving) override {
    if (EVehicleRoleDLK* ladder = Ladder(vehicle)) ladder->SetUplifting(moving);
  }
  void SetBasketUp(EGenericObject* vehicle, bool up) override {
    if (EVehicleRoleDLK* ladder = Ladder(vehicle)) ladder->SetUplifted(up);
  }
  EGenericObject* GetBasketPerson(const EGenericObject* vehicle) const override {
    const EVehicleRoleDLK* ladder = Ladder(vehicle);
    return ladder != nullptr ? ladder->GetBasketPerson() : nullptr;
  }
  void SetBasketPerson(EGenericObject* vehicle, EGenericObject* person) override {
    EVehicleRoleDLK* ladder = Ladder(vehicle);
    // Only a person may stand in the basket. Null and objects of other types both become null
    // here.
    auto* standing = person != nullptr && person->GetType() == ACTOR_PERSON
                         ? dynamic_cast<EPerson*>(person)
                         : nullptr;
    // Null is passed on as well, so calling this with no person, or with an object that is no
    // person, sets the basket's person to null rather than leaving the old one.
    if (ladder != nullptr) ladder->SetBasketPerson(standing);
  }
  bool IsLadderInstalled(const EGenericObject* vehicle) const override {
    const EVehicleRoleDLK* ladder = Ladder(vehicle);
    return ladder != nullptr && ladder->IsInstalled();
  }
  void SetLadderInstalled(EGenericObject* vehicle, bool installed) override {
    if (EVehicleRoleDLK* ladder = Ladder(vehicle)) ladder->SetInstalled(installed);
  }

  // --- Cannons and the water switch ---
  float GetCannonRange(const EGenericObject* vehicle) const override {
    // AsVehicle's answer goes into Of unchecked, so Of is called with null for any object that is
    // no vehicle and has to go on accepting that. The same holds for the other cannon methods and
    // for SetWaterOn.
    const EVehicleRoleCannon* role = EVehicleRoleCannon::Of(AsVehicle(vehicle));
    return role != nullptr ? role->GetRange() : 0.0f;
  }
  float GetCannonStrength(const EGenericObject* vehicle) const override {
    const EVehicleRoleCannon* role = EVehicleRoleCannon::Of(AsVehicle(vehicle));
    return role != nullptr ? role->GetPower() : 0.0f;
  }
  void SetCannonStrength(EGenericObject* vehicle, float strength) override {
    if (EVehicleRoleCannon* role = EVehicleRoleCannon::Of(AsVehicle(vehicle)))
      role->SetPower(strength);
  }
  // A default CannonTarget is the answer for vehicles without this role. The target is returned by
  // value, so changing it does nothing until SetCannonTarget hands it back.
  CannonTarget GetCannonTarget(const EGenericObject* vehicle) const override {
    const EVehicleRoleCannon* role = EVehicleRoleCannon::Of(AsVehicle(vehicle));
    return role != nullptr ? role->GetTarget() : CannonTarget();
  }
  void SetCannonTarget(EGenericObject* vehicle, const CannonTarget& target) override {
    if (EVehicleRoleCannon* role = EVehicleRoleCannon::Of(AsVehicle(vehicle)))
      role->SetTarget(target);
  }
  bool IsCannonOnTarget(const EGenericObject* vehicle) const override {
    const EVehicleRoleCannon* role = EVehicleRoleCannon::Of(AsVehicle(vehicle));
    return role != nullptr && role->IsAimed();
  }
  // Overwrites the aimed state from outside; IsCannonOnTarget then reads the role's state, whoever
  // set it last.
  void SetCannonOnTarget(EGenericObject* vehicle, bool onTarget) override {
    if (EVehicleRoleCannon* role = EVehicleRoleCannon::Of(AsVehicle(vehicle)))
      role->SetAimed(onTarget);
  }
  void SetWaterOn(EGenericObject* vehicle, bool on) override {
    // Only sets the switch on the water cannon's role. The cannon doesn't turn or spray within
    // this call; the role acts on the switch in its own tick. Vehicles with other roles ignore it.
    if (EVehicleRoleWAW* role = EVehicleRoleWAW::Of(AsVehicle(vehicle))) role->SetWaterOn(on);
  }

  // --- Helicopters ---
  // The helicopter role of a vehicle of VT_POLICE_PHC or VT_AMBULANCE_RHC;
  // null for any other object.
  static EVehicleRoleHeli* Helicopter(const EGenericObject* vehicle) {
    // Police and rescue helicopters share one role class, so two types are let through. The
    // stretcher functions below use this helper as well and so don't tell the two apart either.
    const EVehicle* v = AsVehicle(vehicle);
    EVehicleRole* role = v != nullptr ? v->GetRole() : nullptr;
    return role != nullptr &&
                   (role->GetType() == VT_POLICE_PHC || role->GetType() == VT_AMBULANCE_RHC)
               ? dynamic_cast<EVehicleRoleHeli*>(role)
               : nullptr;
  }
  // Every vehicle that is no helicopter stands on the ground.
  bool IsOnGround(const EGenericObject* vehicle) const override {
    const EVehicleRoleHeli* heli = Helicopter(vehicle);
    // The default is turned round here: without a helicopter role the answer is true, so null and
    // objects that are no vehicles count as standing on the ground too.
    return heli == nullptr || heli->IsOnGround();
  }
  // The flight's start and landing sounds, which play once.
  void PlayRotorSound(EGenericObject* vehicle, const char* file) override {
    if (EVehicleRoleHeli* heli = Helicopter(vehicle)) heli->PlayRotorSound(file, false);
  }
  void StartRotorDust(EGenericObject* vehicle) override {
    if (EVehicleRoleHeli* heli = Helicopter(vehicle)) heli->StartRotorDust();
  }

  // --- Civil roles and the getaway car ---
  EPath* GetRolePath(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    EVehicleRole* role = v != nullptr ? v->GetRole() : nullptr;
    // The type test lets only VT_DRIVERCAR through, so a taxi or a bus answers null although its
    // role belongs to the same civil group. The cast then guards against a role of that type but
    // of another class.
    const auto* car = role != nullptr && role->GetType() == VT_DRIVERCAR
                          ? dynamic_cast<const EVehicleRoleDriverCar*>(role)
                          : nullptr;
    return car != nullptr ? car->GetRolePath() : nullptr;
  }
  bool IsGetawayEscaping(const EGenericObject* vehicle) const override {
    // EVehicleRoleGetaway::Of takes the object itself, so there is no AsVehicle step in the
    // getaway methods, unlike in the cannon methods.
    const EVehicleRoleGetaway* getaway = EVehicleRoleGetaway::Of(vehicle);
    return getaway != nullptr && getaway->IsEscaping();
  }
  void SetGetawayEscaping(EGenericObject* vehicle, bool escaping) override {
    if (EVehicleRoleGetaway* getaway = EVehicleRoleGetaway::Of(vehicle))
      getaway->SetEscaping(escaping);
  }
  bool IsGetawayShooting(const EGenericObject* vehicle) const override {
    const EVehicleRoleGetaway* getaway = EVehicleRoleGetaway::Of(vehicle);
    return getaway != nullptr && getaway->IsDriveByShooting();
  }
  void EndGetawayEscape(EGenericObject* vehicle) override {
    if (EVehicleRoleGetaway* getaway = EVehicleRoleGetaway::Of(vehicle)) getaway->EndEscape();
  }
  // The move action reports the block where the car is; braking starts from
  // the car's own state.
  void OnGetawayRoadBlock(EGenericObject* vehicle, const OstVector_cl& position) override {
    (void)position;
    if (EVehicleRoleGetaway* getaway = EVehicleRoleGetaway::Of(vehicle)) getaway->OnRoadblock();
  }
  // A car without a rifle takes one from its prototype first.
  void StartGetawayShooting(EGenericObject* vehicle, EGenericObject* target, float value) override {
    EVehicleRoleGetaway* getaway = EVehicleRoleGetaway::Of(vehicle);
    if (getaway == nullptr) return;
    // The rifle has to be dealt with before the shooting starts. A car that already has one skips
    // this, so repeated calls don't add a second.
    if (getaway->GetRifle() == nullptr) getaway->AddRifle();
    getaway->StartShooting(target, value);
  }

  // --- Boats, aircraft, rescue and decontamination ---
  // The vehicle's role as the class, when the role has the type; null for
  // any other object.
  template <class Role>
  static Role* RoleOfType(const EGenericObject* vehicle, int32_t type) {
    // Class and type are given separately, and the compiler doesn't check that they belong
    // together. A wrong pair builds without complaint and then gives null for each vehicle whose
    // role isn't of the class, which looks like a vehicle without the role.
    const EVehicle* v = AsVehicle(vehicle);
    EVehicleRole* role = v != nullptr ? v->GetRole() : nullptr;
    return role != nullptr && role->GetType() == type ? dynamic_cast<Role*>(role) : nullptr;
  }
  // Fixes the pair of class and type for the boat transporter in one place, for the two methods
  // below and for VehicleSeamAnswers::CanLoadBoat.
  static EVehicleRoleTFMB* Transporter(const EGenericObject* vehicle) {
    return RoleOfType<EVehicleRoleTFMB>(vehicle, VT_FIREFIGHTERS_TFMB);
  }
  bool CanReleaseBoat(EGenericObject* transporter) override {
    EVehicleRoleTFMB* role = Transporter(transporter);
    return role != nullptr && role->CanUnloadBoat();
  }
  // One call for loading and unloading, told apart by the flag. The boat is passed on in both
  // cases, and the role's own answer is returned.
  bool SetBoatLoaded(EGenericObject* transporter, bool loaded, EGenericObject* boat) override {
    EVehicleRoleTFMB* role = Transporter(transporter);
    return role != nullptr && role->SetBoatLoaded(loaded, boat);
  }
  void ResetDecontamination(EGenericObject* vehicle) override {
    // To the role this is a start, not a mere reset: the unit is told to begin decontamination.
    // IsDecontaminationRunning asks the same role for its state.
    if (auto* unit = RoleOfType<EVehicleRoleDEKONP>(vehicle, VT_FIREFIGHTERS_DEKONP))
      unit->StartDecontamination();
  }
  bool IsDecontaminationRunning(const EGenericObject* vehicle) const override {
    const auto* unit = RoleOfType<EVehicleRoleDEKONP>(vehicle, VT_FIREFIGHTERS_DEKONP);
    return unit != nullptr && unit->IsRunning();
  }
  // The rescue vehicle's spotlight is the light mast the light action
  // raises.
  EGenericObject* GetLightMast(const EGenericObject* vehicle) const override {
    const auto* rescue = RoleOfType<EVehicleRoleRW>(vehicle, VT_FIREFIGHTERS_RW);
    return rescue != nullptr ? rescue->GetSpotlight() : nullptr;
  }
  bool IsLightMastOn(const EGenericObject* vehicle) const override {
    const auto* rescue = RoleOfType<EVehicleRoleRW>(vehicle, VT_FIREFIGHTERS_RW);
    return rescue != nullptr && rescue->IsLightOn();
  }
  void SetLightMastOn(EGenericObject* vehicle, bool on) override {
    if (auto* rescue = RoleOfType<EVehicleRoleRW>(vehicle, VT_FIREFIGHTERS_RW))
      rescue->SetLight(on);
  }
  // The result tells whether the vehicle has the aircraft's role, not whether the cloud changed.
  // Switching off a cloud that isn't there still gives true.
  bool SetWaterCloud(EGenericObject* vehicle, bool on) override {
    auto* aircraft = RoleOfType<EVehicleRoleLF>(vehicle, VT_FIREFIGHTERS_LF);
    if (aircraft == nullptr) return false;
    aircraft->SetWaterCloud(on);
    return true;
  }

  // --- Crane ---
  // The supports the install and deinstall actions put out and take in.
  bool AreCraneSupportsOut(const EGenericObject* vehicle) const override {
    // VehicleSeamAnswers::IsCraneInstalled asks the role the same question, so "installed" for the
    // carry actions means that the supports are out.
    const EVehicleRoleFGRR* crane = EVehicleRoleFGRR::Of(vehicle);
    return crane != nullptr && crane->AreSupportsOut();
  }
  void SetCraneSupportsOut(EGenericObject* vehicle, bool out) override {
    if (EVehicleRoleFGRR* crane = EVehicleRoleFGRR::Of(vehicle)) crane->SetSupportsOut(out);
  }

  // --- Bridge layer and install points ---
  // The install point of the actor; null for any other actor.
  static EBridgeInstallPointActor* InstallPoint(const EActor* actor) {
    // Of takes and returns a const pointer. The const is removed here so that one helper serves
    // the setters as well as the queries, which put the result back into a const pointer.
    return const_cast<EBridgeInstallPointActor*>(EBridgeInstallPointActor::Of(actor));
  }
  bool HasBridge(const EActor* installPoint) const override {
    const EBridgeInstallPointActor* point = InstallPoint(installPoint);
    return point != nullptr && point->IsInstalled();
  }
  bool IsBridgeInUse(const EActor* installPoint) const override {
    const EBridgeInstallPointActor* point = InstallPoint(installPoint);
    return point != nullptr && point->IsInUse();
  }
  void SetBridgeInUse(EActor* installPoint, bool inUse) override {
    if (EBridgeInstallPointActor* point = InstallPoint(installPoint)) point->SetInUse(inUse);
  }
  // Gives a point to drive to only for a laid bridge and only for the two bridge target kinds. On
  // false neither the point nor the axis is written here, so the caller keeps what it had in them.
  bool GetBridgeEnd(EActor* installPoint, EGenericObject* asker, int targetPointKind,
                    OstVector_cl& point, OstVector_cl* axis) override {
    const EBridgeInstallPointActor* bridge = InstallPoint(installPoint);
    // The null test has to stay first, as the tests after it use the point.
    if (bridge == nullptr || !bridge->IsInstalled() ||
        (targetPointKind != TARGET_PONTON_BRIDGE && targetPointKind != TARGET_OPPOSITE_BRIDGE))
      return false;
    // The approach point is worked out for the asker, so two askers may be given different ends;
    // the axis pointer is passed on as it came.
    point = bridge->GetApproachPoint(asker, targetPointKind, axis);
    return true;
  }
  bool IsBridgeOccupied(const EActor* installPoint) const override {
    const EBridgeInstallPointActor* point = InstallPoint(installPoint);
    return point != nullptr && point->IsOccupied();
  }
  void SetBridgeOccupied(EActor* installPoint, bool occupied) override {
    if (EBridgeInstallPointActor* point = InstallPoint(installPoint)) point->SetOccupied(occupied);
  }
  bool IsBridgeAreaFree(const EActor* installPoint) const override {
    const EBridgeInstallPointActor* point = InstallPoint(installPoint);
    // True without an install point, against the pattern of the neighbouring queries: where there
    // is no point there is no area that could be blocked.
    return point == nullptr || point->IsInstallAreaFree();
  }
  // The laid bridge takes the gap's place: its barricade leaves the scene.
  void SetBridgeInstalled(EActor* installPoint) override {
    EBridgeInstallPointActor* point = InstallPoint(installPoint);
    if (point == nullptr) return;
    // The barricade goes first and the state last, so the point isn't marked as installed, the
    // state HasBridge and GetBridgeEnd test, while the gap is still barred.
    point->RemoveGapBarricade();
    point->SetInstalled();
  }
  bool GetBridgeInstallBox(const EActor* installPoint, OstVector_cl& centre,
                           OstMatrix3x3_cl& rotation, float& firstExtent) const override {
    const EBridgeInstallPointActor* point = InstallPoint(installPoint);
    if (point == nullptr) return false;
    // Held by reference, so the box isn't copied; the values below are copied out and don't follow
    // later changes of the box.
    const EOrientedBox& box = *point->GetOrientedBox();
    centre = box.GetPosition();
    rotation = box.GetRotation();
    // Only the x extent is handed out. A caller that needs the other two has to get them
    // elsewhere.
    firstExtent = box.GetExtents().x;
    return true;
  }
  int GetInstallState(const EGenericObject* vehicle) const override {
    const EVehicleRoleFGRB* layer = EVehicleRoleFGRB::Of(vehicle);
    // 0 is the answer for vehicles that are no bridge layers, and a layer whose state is 0 answers
    // the same.
    return layer != nullptr ? layer->GetState() : 0;
  }
  void SetInstallState(EGenericObject* vehicle, int state) override {
    if (EVehicleRoleFGRB* layer = EVehicleRoleFGRB::Of(vehicle)) layer->SetState(state);
  }
  void PreparePontoon(EGenericObject* vehicle) override {
    // The seam speaks of the pontoon where the role speaks of its boat. PreparePontoon launches
    // it, PlacePontoon places it and ReleaseCrane lets it go. Nothing here checks the order of
    // these calls; that is up to the install action and the role.
    if (EVehicleRoleFGRB* layer = EVehicleRoleFGRB::Of(vehicle)) layer->LaunchBoat();
  }
  void PlacePontoon(EGenericObject* vehicle) override {
    if (EVehicleRoleFGRB* layer = EVehicleRoleFGRB::Of(vehicle)) layer->PlacePontoon();
  }
  // The install action lets the layer's boat go when the bridge is laid.
  void ReleaseCrane(EGenericObject* vehicle) override {
    // Despite the method's name the call goes to the bridge layer's role and not to the crane's,
    // EVehicleRoleFGRR, which has no part in it.
    if (EVehicleRoleFGRB* layer = EVehicleRoleFGRB::Of(vehicle)) layer->ReleaseBoat();
  }
  void EnableInstallCommands(EGenericObject* vehicle, bool enable) override {
    if (EVehicleRoleFGRB* layer = EVehicleRoleFGRB::Of(vehicle)) layer->EnableCommands(enable);
  }
  void SetInstallPoint(EGenericObject* vehicle, EActor* installPoint) override {
    // An actor that is no install point becomes null in InstallPoint, and that null is handed to
    // the layer in place of its former point.
    if (EVehicleRoleFGRB* layer = EVehicleRoleFGRB::Of(vehicle))
      layer->SetInstallPoint(InstallPoint(installPoint));
  }
  // Marks the vehicle's side of a laid bridge. The install point's side is set by
  // SetBridgeInstalled; neither calls the other, so both are needed for vehicle and point to
  // agree.
  void SetBridgeLayerInstalled(EGenericObject* vehicle, bool installed) override {
    if (EVehicleRoleFGRB* layer = EVehicleRoleFGRB::Of(vehicle)) layer->SetBridgeLaid(installed);
  }
};

// The one instance the seam points to. It has static storage, so the pointer handed over in
// RegisterVehicles stays valid while the program runs.
EVehicleObjectServices g_vehicleObjectServices;

}  // namespace

// Adds the special role classes to the registry. They replace the base role registered for their
// types, so the base role's registration has to come before this call. A new role class needs its
// creator called here, or its vehicles keep the base role.
void RegisterVehicleRoles() {
  RegisterLadderRole();
  RegisterCannonRoles();
  RegisterWaterCannonRole();
  RegisterHeliRole();
  RegisterCivilRoles();
  RegisterGetawayRole();
  RegisterBoatRoles();
  RegisterSupportRoles();
  RegisterCraneRole();
  RegisterBridgeLayerRole();
}

// Sets up the vehicles in one go. The creators come before the roles, which replace entries for
// their types, and the services are handed over last, so objects can't reach the vehicle seam
// before creators, install points and roles are in place.
void RegisterVehicles() {
  EVehicle::RegisterVehicleCreators();
  RegisterBridgeInstallPoints();
  RegisterVehicleRoles();
  EObjectVehicleServices::Set(&g_vehicleObjectServices);
}

// --- The mixed seams' vehicle parts ---

void VehicleSeamAnswers::DamageVehicle(EGenericObject* vehicle, float amount) {
  if (EVehicle* v = AsVehicle(vehicle)) v->Damage(amount);
}

bool VehicleSeamAnswers::HasEnclosedPerson(EActor* vehicle) {
  // These callers hold an EActor, which may be something other than an EGenericObject, so the
  // lookup goes through the extra cast in ActorAsVehicle.
  const EVehicle* v = ActorAsVehicle(vehicle);
  return v != nullptr && v->HasEnclosedPerson();
}

BLString VehicleSeamAnswers::GetEnclosedPersonName(EActor* vehicle) {
  const EVehicle* v = ActorAsVehicle(vehicle);
  // Without a vehicle a default BLString is returned by value, so the caller has no null pointer
  // to deal with.
  return v != nullptr ? v->GetEnclosedPersonName() : BLString();
}

EActor* VehicleSeamAnswers::FindEnclosedPerson(EActor* vehicle) {
  const EVehicle* v = ActorAsVehicle(vehicle);
  return v != nullptr ? v->FindEnclosedPerson() : nullptr;
}

// Ties a trapped person to its vehicle from the person's side only: the person is hidden and its
// vehicle set. The vehicle's own name and flag for the enclosed person aren't touched here.
void VehicleSeamAnswers::LinkEnclosedPerson(EActor* vehicle, EActor* person) {
  EVehicle* v = ActorAsVehicle(vehicle);
  auto* trapped = person != nullptr && person->GetType() == ACTOR_PERSON
                      ? dynamic_cast<EPerson*>(person)
                      : nullptr;
  // Both must be valid before anything changes; otherwise a person could end up hidden with no
  // vehicle to be freed from.
  if (v == nullptr || trapped == nullptr) return;
  trapped->Hide();
  trapped->SetVehicle(v);
}

// Clears the vehicle's side only. The person's link and its hidden state, set by
// LinkEnclosedPerson, stay as they are, so whoever frees the person has to undo them.
void VehicleSeamAnswers::ClearEnclosedPerson(EActor* vehicle) {
  EVehicle* v = ActorAsVehicle(vehicle);
  if (v == nullptr) return;
  // Name and flag both record that somebody is inside, so they are reset together and neither is
  // left to contradict the other.
  v->SetEnclosedPersonName("");
  v->ClearFlag(OF_PERSON_ENCLOSED);
}

// --- The rescue helicopter's stretcher (ECarryActionServices) ---

void VehicleSeamAnswers::LowerStretcher(EGenericObject* heli, const OstVector_cl& target) {
  // Only gives the rope its target; the stretcher isn't there yet when this returns.
  // IsStretcherAtTarget tells when the rope has arrived.
  if (EVehicleRoleHeli* role = EVehicleObjectServices::Helicopter(heli))
    role->SetRopeTarget(target.x, target.y, target.z);
}

bool VehicleSeamAnswers::IsStretcherAtTarget(EGenericObject* heli) {
  const EVehicleRoleHeli* role = EVehicleObjectServices::Helicopter(heli);
  // True without a helicopter role, so an action that waits for the stretcher goes on instead of
  // waiting for a rope that doesn't exist.
  return role == nullptr || role->IsRopeAtTarget();
}

void VehicleSeamAnswers::RaiseStretcher(EGenericObject* heli) {
  // Raising is done in the same way as lowering, by giving the rope a new target, here the vehicle
  // itself.
  if (EVehicleRoleHeli* role = EVehicleObjectServices::Helicopter(heli))
    role->SetRopeTargetToVehicle();
}

void VehicleSeamAnswers::SetStretcherPerson(EGenericObject* heli, EGenericObject* person) {
  if (EVehicleRoleHeli* role = EVehicleObjectServices::Helicopter(heli))
    role->SetStretcherTransport(person);
}

int VehicleSeamAnswers::GetStretcherPersonId(EGenericObject* heli) {
  const EVehicleRoleHeli* role = EVehicleObjectServices::Helicopter(heli);
  // -1 is the answer for a vehicle without the helicopter role, so it must not be looked up as a
  // person's id.
  return role != nullptr ? role->GetStretcherPerson() : -1;
}

void VehicleSeamAnswers::UpdateStretcherModel(EGenericObject* heli) {
  if (EVehicleRoleHeli* role = EVehicleObjectServices::Helicopter(heli))
    role->ReplaceStretcherModel();
}

void VehicleSeamAnswers::HideStretcher(EGenericObject* heli) {
  if (EVehicleRoleHeli* role = EVehicleObjectServices::Helicopter(heli)) role->HideRope();
}

// --- The boat transporter (ECarryActionServices) ---

bool VehicleSeamAnswers::CanLoadBoat(EGenericObject* transporter, EGenericObject* boat) {
  const EVehicleRoleTFMB* role = EVehicleObjectServices::Transporter(transporter);
  return role != nullptr && role->CanLoadBoat(boat);
}

// --- The crane's arm and hook (ECarryActionServices) ---
// A vehicle without the crane's role has nothing to reach, hold or move:
// its steps are done at once.

bool VehicleSeamAnswers::IsCraneInstalled(EGenericObject* crane) {
  const EVehicleRoleFGRR* role = EVehicleRoleFGRR::Of(crane);
  return role != nullptr && role->AreSupportsOut();
}

bool VehicleSeamAnswers::HasCraneFailed(EGenericObject* crane) {
  const EVehicleRoleFGRR* role = EVehicleRoleFGRR::Of(crane);
  // A missing role counts as "not failed". That fits the movement steps below, which report
  // success for such a vehicle; answering true here would break off an action whose steps all
  // succeed.
  return role != nullptr && role->IsBlocked();
}

bool VehicleSeamAnswers::CanReachTarget(EGenericObject* crane, EGenericObject* target) {
  const EVehicleRoleFGRR* role = EVehicleRoleFGRR::Of(crane);
  // The role is tested first, as the crane pointer is used directly after it. The reach is judged
  // from where the crane stands now; CanReachPoint takes the position as a parameter instead.
  return role != nullptr && role->CanTake(crane->GetObjectPosition(), target);
}

// True means that the arm has nothing left to do for this step, false that the caller has to ask
// again or give up. The other movement functions with a bool result follow the same pattern.
bool VehicleSeamAnswers::MoveArmAbove(EGenericObject* crane, EGenericObject* target,
                                      bool underWater) {
  EVehicleRoleFGRR* role = EVehicleRoleFGRR::Of(crane);
  return role == nullptr || role->AimAtObject(target, underWater);
}

OstVector_cl VehicleSeamAnswers::GetHookPoint(EGenericObject* crane, EGenericObject* target,
                                              int mode) {
  const EVehicleRoleFGRR* role = EVehicleRoleFGRR::Of(crane);
  // The target's own position is the fallback, or a default vector without a target.
  OstVector_cl point = target != nullptr ? target->GetObjectPosition() : OstVector_cl();
  // The role may overwrite the point through the reference. Its result isn't looked at, so if the
  // role leaves the point alone, the fallback above is what the caller gets.
  if (role != nullptr) role->GetAttachPoint(mode, target, point);
  return point;
}

bool VehicleSeamAnswers::LowerHook(EGenericObject* crane, float height) {
  EVehicleRoleFGRR* role = EVehicleRoleFGRR::Of(crane);
  return role == nullptr || role->LowerHookTo(height);
}

bool VehicleSeamAnswers::RaiseHook(EGenericObject* crane, float height) {
  EVehicleRoleFGRR* role = EVehicleRoleFGRR::Of(crane);
  // Raising goes through LiftTo and lowering through LowerHookTo, each with the height as given.
  // LowerLoad is a third way that takes no height and leaves the depth to the role.
  return role == nullptr || role->LiftTo(height);
}

void VehicleSeamAnswers::SetHookedObject(EGenericObject* crane, EGenericObject* object) {
  // The object is passed on as it is, null included, and GetLoad asks the role for what it
  // carries.
  if (EVehicleRoleFGRR* role = EVehicleRoleFGRR::Of(crane)) role->SetLoad(object);
}

EGenericObject* VehicleSeamAnswers::GetLoad(EGenericObject* crane) {
  const EVehicleRoleFGRR* role = EVehicleRoleFGRR::Of(crane);
  return role != nullptr ? role->GetCarriedObject() : nullptr;
}

bool VehicleSeamAnswers::LowerLoad(EGenericObject* crane) {
  EVehicleRoleFGRR* role = EVehicleRoleFGRR::Of(crane);
  return role == nullptr || role->Lower();
}

bool VehicleSeamAnswers::RetractBoom(EGenericObject* crane) {
  EVehicleRoleFGRR* role = EVehicleRoleFGRR::Of(crane);
  // Stow here and Park in ParkBoom are two different steps of the role; one can't be put in place
  // of the other.
  return role == nullptr || role->Stow();
}

bool VehicleSeamAnswers::ParkBoom(EGenericObject* crane) {
  EVehicleRoleFGRR* role = EVehicleRoleFGRR::Of(crane);
  return role == nullptr || role->Park();
}

// The vehicle's position is a parameter, so a caller can test a place where the crane doesn't
// stand yet. Without the crane's role the answer is false, unlike for the movements: nothing can
// be reached.
bool VehicleSeamAnswers::CanReachPoint(EGenericObject* crane, const OstVector_cl& vehiclePosition,
                                       const OstVector_cl& point) {
  const EVehicleRoleFGRR* role = EVehicleRoleFGRR::Of(crane);
  return role != nullptr && role->CanReach(vehiclePosition, point);
}

// The point is taken by a reference that isn't const, so the role can change it. A caller that
// still needs its original target should keep a copy.
bool VehicleSeamAnswers::MoveLoadTo(EGenericObject* crane, OstVector_cl& point) {
  EVehicleRoleFGRR* role = EVehicleRoleFGRR::Of(crane);
  return role == nullptr || role->MoveLoadTo(point);
}

// --- The carry actions' seam ---

void VehicleCarryServices::LowerStretcher(EGenericObject* heli, const OstVector_cl& target) {
  // The methods of this class hold no logic of their own and pass each call to the
  // VehicleSeamAnswers function of the same name. Changes in behaviour, including the answers for
  // vehicles without the role, belong there, so that both ways in keep answering alike.
  VehicleSeamAnswers::LowerStretcher(heli, target);
}

bool VehicleCarryServices::IsStretcherAtTarget(EGenericObject* heli) {
  // The true for a vehicle without the helicopter role comes through here unchanged, so the carry
  // action doesn't wait.
  return VehicleSeamAnswers::IsStretcherAtTarget(heli);
}

void VehicleCarryServices::RaiseStretcher(EGenericObject* heli) {
  VehicleSeamAnswers::RaiseStretcher(heli);
}

void VehicleCarryServices::SetStretcherPerson(EGenericObject* heli, EGenericObject* person) {
  VehicleSeamAnswers::SetStretcherPerson(heli, person);
}

int VehicleCarryServices::GetStretcherPersonId(EGenericObject* heli) const {
  // Const only covers this service object; the helicopter is still passed on as a pointer that
  // isn't const.
  return VehicleSeamAnswers::GetStretcherPersonId(heli);
}

void VehicleCarryServices::UpdateStretcherModel(EGenericObject* heli) {
  VehicleSeamAnswers::UpdateStretcherModel(heli);
}

void VehicleCarryServices::HideStretcher(EGenericObject* heli) {
  VehicleSeamAnswers::HideStretcher(heli);
}

bool VehicleCarryServices::CanLoadBoat(EGenericObject* transporter, EGenericObject* boat) {
  return VehicleSeamAnswers::CanLoadBoat(transporter, boat);
}

bool VehicleCarryServices::IsCraneInstalled(EGenericObject* crane) const {
  // "Installed" comes down to the supports being out, as in AreCraneSupportsOut of the object
  // services.
  return VehicleSeamAnswers::IsCraneInstalled(crane);
}

bool VehicleCarryServices::HasCraneFailed(EGenericObject* crane) const {
  return VehicleSeamAnswers::HasCraneFailed(crane);
}

bool VehicleCarryServices::CanReachTarget(EGenericObject* crane, EGenericObject* target) {
  return VehicleSeamAnswers::CanReachTarget(crane, target);
}

bool VehicleCarryServices::MoveArmAbove(EGenericObject* crane, EGenericObject* target,
                                        bool underWater) {
  // The result has to be returned and not dropped, as it is how the carry action learns that the
  // arm has arrived.
  return VehicleSeamAnswers::MoveArmAbove(crane, target, underWater);
}

OstVector_cl VehicleCarryServices::GetHookPoint(EGenericObject* crane, EGenericObject* target,
                                                int mode) {
  return VehicleSeamAnswers::GetHookPoint(crane, target, mode);
}

bool VehicleCarryServices::LowerHook(EGenericObject* crane, float height) {
  return VehicleSeamAnswers::LowerHook(crane, height);
}

bool VehicleCarryServices::RaiseHook(EGenericObject* crane, float height) {
  return VehicleSeamAnswers::RaiseHook(crane, height);
}

void VehicleCarryServices::SetHookedObject(EGenericObject* crane, EGenericObject* object) {
  VehicleSeamAnswers::SetHookedObject(crane, object);
}

EGenericObject* VehicleCarryServices::GetLoad(EGenericObject* crane) const {
  return VehicleSeamAnswers::GetLoad(crane);
}

bool VehicleCarryServices::LowerLoad(EGenericObject* crane) {
  return VehicleSeamAnswers::LowerLoad(crane);
}

bool VehicleCarryServices::RetractBoom(EGenericObject* crane) {
  return VehicleSeamAnswers::RetractBoom(crane);
}

bool VehicleCarryServices::ParkBoom(EGenericObject* crane) {
  return VehicleSeamAnswers::ParkBoom(crane);
}

bool VehicleCarryServices::CanReachPoint(EGenericObject* crane, const OstVector_cl& vehiclePosition,
                                         const OstVector_cl& point) {
  return VehicleSeamAnswers::CanReachPoint(crane, vehiclePosition, point);
}

bool VehicleCarryServices::MoveLoadTo(EGenericObject* crane, OstVector_cl& point) {
  // Passed on by reference, so a change the role makes to the point reaches the carry action's own
  // variable.
  return VehicleSeamAnswers::MoveLoadTo(crane, point);
}
