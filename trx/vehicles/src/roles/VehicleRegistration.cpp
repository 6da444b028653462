// The vehicles' answers of the objects' vehicle seam: the vehicle part
// (type, role, wreck, energy, speed, seats, transport places, doors, siren,
// landing stage, damage, repairing, enclosed person, smoke, child
// animation, own fire object). The role operations keep the seam's
// defaults until the role classes that answer them land, and so do the
// lights, which are the object's own.
#include "vehicles/roles/VehicleRegistration.h"

#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "roles/RoleCreators.h"
#include "vehicles/bridge/BridgeRegistration.h"
#include "vehicles/vehicle/EVehicleRole.h"
#include "vehicles/base/EVehicleRoleRegistry.h"
#include "vehicles/vehicle/EVehicle.h"

namespace {

EVehicle* AsVehicle(EGenericObject* object) {
  return object != nullptr && object->GetType() == ACTOR_VEHICLE ? dynamic_cast<EVehicle*>(object)
                                                                 : nullptr;
}

const EVehicle* AsVehicle(const EGenericObject* object) {
  return AsVehicle(const_cast<EGenericObject*>(object));
}

EVehicle* ActorAsVehicle(EActor* actor) {
  return AsVehicle(dynamic_cast<EGenericObject*>(actor));
}

void CollectIds(int count, int (EVehicle::*idAt)(int) const, const EVehicle& vehicle,
                std::vector<int>& ids) {
  ids.clear();
  for (int i = 0; i < count; ++i) {
    const int id = (vehicle.*idAt)(i);
    if (id != 0) ids.push_back(id);
  }
}

class EVehicleObjectServices final : public EObjectVehicleServices {
 public:
  // --- Type, state and speed ---
  bool IsVehicle(const EGenericObject* object) const override {
    return AsVehicle(object) != nullptr;
  }
  VehicleType GetVehicleType(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr ? static_cast<VehicleType>(v->GetVehicleType()) : VT_NOSQUAD;
  }
  void SetVehicleRole(EGenericObject* vehicle, VehicleType type) override {
    if (EVehicle* v = AsVehicle(vehicle)) v->SetVehicleRole(type);
  }
  bool IsWrecked(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr && v->IsDestroyed();
  }
  float GetEnergy(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr ? v->GetEnergy() : 0.0f;
  }
  float GetMaxEnergy(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr ? v->GetMaxEnergy() : 0.0f;
  }

  // --- Seats ---
  int GetFreePassengers(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr ? v->GetFreePassengers() : 0;
  }
  int GetNumPassengers(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr ? v->GetNumPassengers() : 0;
  }
  void GetPassengers(const EGenericObject* vehicle, std::vector<int>& ids) const override {
    ids.clear();
    if (const EVehicle* v = AsVehicle(vehicle))
      CollectIds(v->GetMaxPassengers(), &EVehicle::GetPassengerId, *v, ids);
  }
  int GetPassengerSeat(const EGenericObject* vehicle, const EGenericObject* person) const override {
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr ? v->GetPassengerIndex(person) : -1;
  }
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
  EGenericObject* GetVehicleOf(const EGenericObject* person) const override {
    const auto* p = person != nullptr && person->GetType() == ACTOR_PERSON
                        ? dynamic_cast<const EPerson*>(person)
                        : nullptr;
    return p != nullptr ? p->GetVehicle() : nullptr;
  }

  // --- Doors ---
  bool PlayAnimOpenDoor(EGenericObject* vehicle, DoorActionType type, float seconds,
                        EGenericObject* caller) override {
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
    const EVehicle* v = AsVehicle(vehicle);
    return v != nullptr ? v->GetSirenSound() : kNoSound;
  }
  void SetSirenSound(EGenericObject* vehicle, int handle) override {
    if (EVehicle* v = AsVehicle(vehicle)) v->SetSirenSound(handle);
  }

  // --- Landing stages ---
  EWaitingPoint* FindLandingStage(const EGenericObject* vehicle) const override {
    const EVehicle* v = AsVehicle(vehicle);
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
    if (EVehicle* v = AsVehicle(vehicle)) v->PlayDoorPartsAnimation(animation);
  }

  // --- Turntable ladder ---

  // --- Cannons and the water switch ---

  // --- Helicopters ---

  // --- Civil roles and the getaway car ---

  // --- Boats, aircraft, rescue and decontamination ---

  // --- Crane ---

  // --- Bridge layer and install points ---
};

EVehicleObjectServices g_vehicleObjectServices;

// The types whose role has a class of its own (the crane, the bridge
// layer, the decontamination unit, the turntable ladder, the rescue
// vehicle, the cannons, the aircraft, the boats, the helicopters, the
// water cannon vehicle, the civil roles and the getaway car). Until a
// class lands the base role stands in, as a new object of the type.
constexpr int32_t kTypesWithRoleClass[] = {
    VT_THW_FGRR_BKF,
    VT_THW_FGRB_BLF,
    VT_FIREFIGHTERS_DEKONP,
    VT_FIREFIGHTERS_DLK,
    VT_FIREFIGHTERS_RW,
    VT_FIREFIGHTERS_TLF,
    VT_FIREFIGHTERS_LF,
    VT_FIREFIGHTERS_FLB,
    VT_FIREFIGHTERS_LPF,
    VT_FIREFIGHTERS_FMB,
    VT_FIREFIGHTERS_TFMB,
    VT_POLICE_PHC,
    VT_POLICE_WAW,
    VT_AMBULANCE_RHC,
    VT_TAXI,
    VT_BUS,
    VT_DRIVERCAR,
    VT_GANGSTER_GETAWAY,
};

}  // namespace

void RegisterVehicleRoles() {
  for (int32_t type : kTypesWithRoleClass) {
    EVehicleRoleRegistry::Register(type, [](EVehicle& vehicle, int32_t roleType) {
      return new EVehicleRole(vehicle, roleType);
    });
  }
  RegisterLadderRole();
  RegisterCannonRoles();
  RegisterHeliRole();
  RegisterCivilRoles();
  RegisterGetawayRole();
  RegisterBoatRoles();
  RegisterSupportRoles();
  RegisterCraneRole();
  RegisterBridgeLayerRole();
}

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
  const EVehicle* v = ActorAsVehicle(vehicle);
  return v != nullptr && v->HasEnclosedPerson();
}

BLString VehicleSeamAnswers::GetEnclosedPersonName(EActor* vehicle) {
  const EVehicle* v = ActorAsVehicle(vehicle);
  return v != nullptr ? v->GetEnclosedPersonName() : BLString();
}

EActor* VehicleSeamAnswers::FindEnclosedPerson(EActor* vehicle) {
  const EVehicle* v = ActorAsVehicle(vehicle);
  return v != nullptr ? v->FindEnclosedPerson() : nullptr;
}

void VehicleSeamAnswers::LinkEnclosedPerson(EActor* vehicle, EActor* person) {
  EVehicle* v = ActorAsVehicle(vehicle);
  auto* trapped = person != nullptr && person->GetType() == ACTOR_PERSON
                      ? dynamic_cast<EPerson*>(person)
                      : nullptr;
  if (v == nullptr || trapped == nullptr) return;
  trapped->Hide();
  trapped->SetVehicle(v);
}

void VehicleSeamAnswers::ClearEnclosedPerson(EActor* vehicle) {
  EVehicle* v = ActorAsVehicle(vehicle);
  if (v == nullptr) return;
  v->SetEnclosedPersonName("");
  v->ClearFlag(OF_PERSON_ENCLOSED);
}
