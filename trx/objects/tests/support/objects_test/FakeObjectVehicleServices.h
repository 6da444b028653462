// Vehicles for the tests: a test makes an object a vehicle with AddVehicle
// and gives it a type, a speed, seats, transport places and doors; the fake
// keeps its passengers and transported persons by id, records every door
// animation and role call in order, and answers the bridge install points
// a test describes with AddBridge. Installs itself on construction and
// restores the default on destruction.
#pragma once

#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace objects_test {

// Tests write plain records and the overrides answer from them. The maps `vehicles`, `bridges` and
// `roleAnswers` are keyed by address, and `inVehicle` leads from a person back to the vehicle
// carrying them. Lookups on an unregistered object give a neutral answer and add no record, so a
// test has to register a vehicle before its state can be changed. Recorded calls go into the one
// list `calls`, which keeps their order across all vehicles.
class FakeObjectVehicleServices : public EObjectVehicleServices {
 public:
  // Tests set these fields directly through the reference from AddVehicle. With the defaults, both
  // capacities are 0, so AddPassenger and AddTransport refuse everybody until the test raises
  // them.
  struct Vehicle {
    VehicleType type = VT_NOSQUAD;
    float speed = 10.0f;
    int seats = 0;
    int transportPlaces = 0;
    // The door types the vehicle has.
    std::vector<DoorActionType> doors;
    // Person ids in boarding order, where the index is the seat. Removing one moves the later ones
    // down: with 4, 7, 9 aboard, taking out 4 moves 7 from seat 1 to seat 0.
    std::vector<int> passengers;
    std::vector<int> transports;
    bool wrecked = false;
    bool radarAccident = false;
    float energy = 100.0f;
    int sirenSound = kNoSound;
    bool blueLights = false;
    bool brakeLights = false;
    EWaitingPoint* landingStage = nullptr;
    bool canReleaseBoat = false;
    bool boatLoaded = false;
    bool escaping = false;
    bool shooting = false;
    // The repair, decontamination, light mast and water cloud of the
    // object state and effect actions.
    float maxEnergy = 100.0f;
    bool beingRepaired = false;
    bool deconRunning = false;
    EGenericObject* lightMast = nullptr;
    bool lightMastOn = false;
    // Set by the test to allow a water cloud; SetWaterCloud refuses without it. The current on/off
    // state is in waterCloud.
    bool hasWaterCloud = false;
    bool waterCloud = false;
  };
  // One door animation or role call: its name ("open", "close",
  // "setRole", "releaseBoat", "boatLoaded", "resetDecon", "endEscape",
  // "roadBlock", "shoot"), the vehicle and its values.
  struct Call {
    // The field order matters: calls are pushed as brace lists that fill the fields by position.
    std::string name;
    EGenericObject* vehicle = nullptr;
    // The door type for "open" and "close", the new type for "setRole", 1 or 0 for on/off calls,
    // and 0 where the call has nothing to tell.
    int value = 0;
    // The duration of a door animation; "shoot" keeps its float argument here. Calls made through
    // Record leave it 0.
    float seconds = 0.0f;
    // The caller of a door animation, the boat of "boatLoaded" or the target of "shoot"; null for
    // calls made through Record.
    EGenericObject* other = nullptr;
  };
  // A bridge install point as the fake answers it.
  struct Bridge {
    // True from the start, so AddBridge alone makes HasBridge answer yes. Clear it for an install
    // point that is known but has no bridge yet.
    bool laid = true;
    bool inUse = false;
    OstVector_cl pontoonEnd{0.0f, 0.0f, 0.0f};
    OstVector_cl oppositeEnd{0.0f, 0.0f, 0.0f};
    OstVector_cl axis{1.0f, 0.0f, 0.0f};
  };

  // There is one installed service at a time, and the destructor clears it without checking whose
  // it is. Keep the lifetimes of two fakes from overlapping.
  FakeObjectVehicleServices() { EObjectVehicleServices::Set(this); }
  ~FakeObjectVehicleServices() override { EObjectVehicleServices::Set(nullptr); }
  // The service holds the address of this very object; a copy would not be installed, yet its
  // destructor would still reset the service.
  FakeObjectVehicleServices(const FakeObjectVehicleServices&) = delete;
  FakeObjectVehicleServices& operator=(const FakeObjectVehicleServices&) = delete;

  // Makes the object a fresh vehicle of the type; the record stays valid
  // while the fake lives. Records are kept by address, and an object made
  // after another one went can have its address, so a record is never taken
  // over from an earlier object.
  Vehicle& AddVehicle(const EGenericObject* object, VehicleType type) {
    // Map entries do not move when others are added, which is why the returned reference can be
    // kept across further AddVehicle calls.
    Vehicle& vehicle = vehicles[object];
    // Assigns in place, so a reference from an earlier call for the same address still works and
    // now sees the defaults.
    vehicle = Vehicle{};
    vehicle.type = type;
    return vehicle;
  }
  // Looks up without inserting. With operator[] a mere question would register the object, and
  // IsVehicle would then answer true for it.
  Vehicle* Find(const EGenericObject* object) {
    auto it = vehicles.find(object);
    return it != vehicles.end() ? &it->second : nullptr;
  }
  const Vehicle* Find(const EGenericObject* object) const {
    auto it = vehicles.find(object);
    return it != vehicles.end() ? &it->second : nullptr;
  }
  // Unlike AddVehicle, a second call for the same install point returns the existing record with
  // its values kept.
  Bridge& AddBridge(const EActor* installPoint) { return bridges[installPoint]; }

  // How many calls of that name were recorded.
  int Count(const std::string& name) const {
    int n = 0;
    for (const Call& call : calls) n += call.name == name ? 1 : 0;
    return n;
  }

  bool IsVehicle(const EGenericObject* object) const override { return Find(object) != nullptr; }
  // An unregistered object gives the same VT_NOSQUAD as a fresh record's default type; only
  // IsVehicle tells the two apart.
  VehicleType GetVehicleType(const EGenericObject* vehicle) const override {
    const Vehicle* found = Find(vehicle);
    return found != nullptr ? found->type : VT_NOSQUAD;
  }
  void SetVehicleRole(EGenericObject* vehicle, VehicleType type) override {
    if (Vehicle* found = Find(vehicle)) found->type = type;
    // Recorded even if the object is no registered vehicle, so a test can see the request although
    // no type changed.
    Record("setRole", vehicle, type);
  }
  bool IsWrecked(const EGenericObject* vehicle) const override {
    const Vehicle* found = Find(vehicle);
    return found != nullptr && found->wrecked;
  }
  bool IsRadarAccident(const EGenericObject* vehicle) const override {
    const Vehicle* found = Find(vehicle);
    return found != nullptr && found->radarAccident;
  }
  float GetEnergy(const EGenericObject* vehicle) const override {
    const Vehicle* found = Find(vehicle);
    return found != nullptr ? found->energy : 0.0f;
  }
  float GetSpeed(const EGenericObject* vehicle) const override {
    const Vehicle* found = Find(vehicle);
    // An unregistered object gets the answer of the base class rather than a value made up here.
    return found != nullptr ? found->speed : EObjectVehicleServices::GetSpeed(vehicle);
  }

  int GetFreePassengers(const EGenericObject* vehicle) const override {
    const Vehicle* found = Find(vehicle);
    // The size is cast before subtracting so that the result can go below zero instead of
    // wrapping: 1 seat with 2 ids put in by the test gives -1, which AddPassenger treats as full.
    return found != nullptr ? found->seats - static_cast<int>(found->passengers.size()) : 0;
  }
  int GetNumPassengers(const EGenericObject* vehicle) const override {
    const Vehicle* found = Find(vehicle);
    return found != nullptr ? static_cast<int>(found->passengers.size()) : 0;
  }
  void GetPassengers(const EGenericObject* vehicle, std::vector<int>& ids) const override {
    const Vehicle* found = Find(vehicle);
    // Replaces what the caller had in ids, so an unregistered vehicle leaves the list empty rather
    // than stale.
    ids = found != nullptr ? found->passengers : std::vector<int>();
  }
  int GetPassengerSeat(const EGenericObject* vehicle, const EGenericObject* person) const override {
    const Vehicle* found = Find(vehicle);
    // -1 stands for no seat, as 0 is the first valid one. A person who is not aboard gets it too.
    if (found == nullptr || person == nullptr) return -1;
    for (size_t i = 0; i < found->passengers.size(); ++i) {
      if (found->passengers[i] == person->GetID()) return static_cast<int>(i);
    }
    return -1;
  }
  bool AddPassenger(EGenericObject* vehicle, EGenericObject* person) override {
    // An unregistered vehicle has 0 free seats and is turned away here, which is why the result of
    // Find needs no null check below.
    if (GetFreePassengers(vehicle) <= 0 || person == nullptr) return false;
    Find(vehicle)->passengers.push_back(person->GetID());
    person->Hide();
    // Passengers and transported persons share this map, so GetVehicleOf answers for both kinds.
    inVehicle[person] = vehicle;
    return true;
  }
  void RemovePassenger(EGenericObject* vehicle, EGenericObject* person) override {
    Vehicle* found = Find(vehicle);
    // Erase does the removal itself and has to come last in the condition. Somebody not on the
    // passenger list is neither shown nor dropped from inVehicle.
    if (found == nullptr || person == nullptr || !Erase(found->passengers, person->GetID())) return;
    person->Show();
    inVehicle.erase(person);
  }

  int GetFreeTransports(const EGenericObject* vehicle) const override {
    const Vehicle* found = Find(vehicle);
    // Counted apart from the seats: 2 transport places with 1 person transported leave 1, however
    // many passengers are aboard.
    return found != nullptr ? found->transportPlaces - static_cast<int>(found->transports.size())
                            : 0;
  }
  int GetNumTransported(const EGenericObject* vehicle) const override {
    const Vehicle* found = Find(vehicle);
    return found != nullptr ? static_cast<int>(found->transports.size()) : 0;
  }
  void GetTransports(const EGenericObject* vehicle, std::vector<int>& ids) const override {
    const Vehicle* found = Find(vehicle);
    ids = found != nullptr ? found->transports : std::vector<int>();
  }
  bool AddTransport(EGenericObject* vehicle, EGenericObject* person) override {
    if (GetFreeTransports(vehicle) <= 0 || person == nullptr) return false;
    Find(vehicle)->transports.push_back(person->GetID());
    person->Hide();
    inVehicle[person] = vehicle;
    return true;
  }
  void RemoveTransport(EGenericObject* vehicle, EGenericObject* person) override {
    Vehicle* found = Find(vehicle);
    // Searches the transports only; a person who boarded through AddPassenger stays aboard and
    // hidden.
    if (found == nullptr || person == nullptr || !Erase(found->transports, person->GetID())) return;
    person->Show();
    inVehicle.erase(person);
  }
  EGenericObject* GetVehicleOf(const EGenericObject* person) const override {
    // Answers from inVehicle, not from the id lists. A test that writes ids straight into
    // passengers or transports has to fill this map as well.
    auto it = inVehicle.find(person);
    return it != inVehicle.end() ? it->second : nullptr;
  }

  bool PlayAnimOpenDoor(EGenericObject* vehicle, DoorActionType type, float seconds,
                        EGenericObject* caller) override {
    // Recorded before the door is looked up, so an attempt on a missing door still counts while
    // the call returns false.
    calls.push_back({"open", vehicle, type, seconds, caller});
    return HasDoor(vehicle, type);
  }
  bool PlayAnimCloseDoor(EGenericObject* vehicle, DoorActionType type, float seconds,
                         EGenericObject* caller) override {
    calls.push_back({"close", vehicle, type, seconds, caller});
    return HasDoor(vehicle, type);
  }
  bool HasDoor(const EGenericObject* vehicle, DoorActionType type) const override {
    const Vehicle* found = Find(vehicle);
    if (found == nullptr) return false;
    for (DoorActionType door : found->doors) {
      if (door == type) return true;
    }
    return false;
  }

  int GetSirenSound(const EGenericObject* vehicle) const override {
    const Vehicle* found = Find(vehicle);
    return found != nullptr ? found->sirenSound : kNoSound;
  }
  void SetSirenSound(EGenericObject* vehicle, int handle) override {
    if (Vehicle* found = Find(vehicle)) found->sirenSound = handle;
  }
  bool AreBlueLightsOn(const EGenericObject* vehicle) const override {
    const Vehicle* found = Find(vehicle);
    return found != nullptr && found->blueLights;
  }
  void SetBrakeLights(EGenericObject* vehicle, bool on) override {
    if (Vehicle* found = Find(vehicle)) found->brakeLights = on;
  }

  EWaitingPoint* FindLandingStage(const EGenericObject* vehicle) const override {
    const Vehicle* found = Find(vehicle);
    return found != nullptr ? found->landingStage : nullptr;
  }
  bool CanReleaseBoat(EGenericObject* transporter) override {
    // Each question is recorded and changes no state, so Count("releaseBoat") tells how often it
    // was asked, not how many boats were released.
    Record("releaseBoat", transporter, 0);
    const Vehicle* found = Find(transporter);
    return found != nullptr && found->canReleaseBoat;
  }
  bool SetBoatLoaded(EGenericObject* transporter, bool loaded, EGenericObject* boat) override {
    calls.push_back({"boatLoaded", transporter, loaded ? 1 : 0, 0.0f, boat});
    Vehicle* found = Find(transporter);
    // True is returned only for a change: loading twice in a row gives true, then false, with both
    // calls recorded.
    if (found == nullptr || found->boatLoaded == loaded) return false;
    found->boatLoaded = loaded;
    return true;
  }
  void ResetDecontamination(EGenericObject* vehicle) override { Record("resetDecon", vehicle, 0); }

  bool IsGetawayEscaping(const EGenericObject* vehicle) const override {
    const Vehicle* found = Find(vehicle);
    return found != nullptr && found->escaping;
  }
  void SetGetawayEscaping(EGenericObject* vehicle, bool escaping) override {
    // Not recorded, whereas EndGetawayEscape clears the same flag and leaves an "endEscape" call,
    // so a test can tell the two ways of ending an escape apart.
    if (Vehicle* found = Find(vehicle)) found->escaping = escaping;
  }
  bool IsGetawayShooting(const EGenericObject* vehicle) const override {
    const Vehicle* found = Find(vehicle);
    return found != nullptr && found->shooting;
  }
  void EndGetawayEscape(EGenericObject* vehicle) override {
    if (Vehicle* found = Find(vehicle)) found->escaping = false;
    Record("endEscape", vehicle, 0);
  }
  void OnGetawayRoadBlock(EGenericObject* vehicle, const OstVector_cl&) override {
    Record("roadBlock", vehicle, 0);
  }
  void StartGetawayShooting(EGenericObject* vehicle, EGenericObject* target, float value) override {
    if (Vehicle* found = Find(vehicle)) found->shooting = true;
    // Pushed directly because Record has no room for a target or a float; the value lands in
    // seconds.
    calls.push_back({"shoot", vehicle, 0, value, target});
  }

  bool HasBridge(const EActor* installPoint) const override {
    auto it = bridges.find(installPoint);
    return it != bridges.end() && it->second.laid;
  }
  bool IsBridgeInUse(const EActor* installPoint) const override {
    auto it = bridges.find(installPoint);
    // Does not look at laid, so the flag reads back as set even where HasBridge says no.
    return it != bridges.end() && it->second.inUse;
  }
  void SetBridgeInUse(EActor* installPoint, bool inUse) override {
    auto it = bridges.find(installPoint);
    // An unknown install point is ignored; creating a record here would make HasBridge true, as
    // laid defaults to true.
    if (it != bridges.end()) it->second.inUse = inUse;
  }
  bool GetBridgeEnd(EActor* installPoint, EGenericObject*, int targetPointKind, OstVector_cl& point,
                    OstVector_cl* axis) override {
    auto it = bridges.find(installPoint);
    // On failure point and axis keep what the caller had in them, so the result must be checked
    // before they are used.
    if (it == bridges.end() || !it->second.laid) return false;
    point =
        targetPointKind == TARGET_OPPOSITE_BRIDGE ? it->second.oppositeEnd : it->second.pontoonEnd;
    // The axis is optional; callers that need just the end point pass null.
    if (axis != nullptr) *axis = it->second.axis;
    return true;
  }

  // --- Persons' roles ---
  // The answers of a vehicle's enclosed person, smoke and role path.
  struct RoleAnswers {
    EGenericObject* enclosedPerson = nullptr;
    // Independent of enclosedPerson: HasEnclosedPerson reads this flag and FindEnclosedPerson the
    // pointer, so a test sets both for matching answers.
    bool hasEnclosedPerson = false;
    bool smoking = false;
    EPath* rolePath = nullptr;
  };
  // Kept apart from vehicles: these answers work without AddVehicle, and a later AddVehicle does
  // not reset them.
  RoleAnswers& AddRoleAnswers(const EGenericObject* vehicle) { return roleAnswers[vehicle]; }
  bool HasEnclosedPerson(const EGenericObject* vehicle) const override {
    auto it = roleAnswers.find(vehicle);
    return it != roleAnswers.end() && it->second.hasEnclosedPerson;
  }
  EGenericObject* FindEnclosedPerson(const EGenericObject* vehicle) const override {
    auto it = roleAnswers.find(vehicle);
    return it != roleAnswers.end() ? it->second.enclosedPerson : nullptr;
  }
  bool IsSmoking(const EGenericObject* vehicle) const override {
    auto it = roleAnswers.find(vehicle);
    return it != roleAnswers.end() && it->second.smoking;
  }
  EPath* GetRolePath(const EGenericObject* vehicle) const override {
    auto it = roleAnswers.find(vehicle);
    return it != roleAnswers.end() ? it->second.rolePath : nullptr;
  }
  std::map<const EGenericObject*, RoleAnswers> roleAnswers;

  std::map<const EGenericObject*, Vehicle> vehicles;
  std::map<const EActor*, Bridge> bridges;
  std::map<const EGenericObject*, EGenericObject*> inVehicle;
  std::vector<Call> calls;

  // --- Object state and effect actions ---
  // The calls "beingRepaired", "lightMast" and "waterCloud" are recorded
  // with the value 1 for on, 0 for off.
  float GetMaxEnergy(const EGenericObject* vehicle) const override {
    const Vehicle* v = Find(vehicle);
    return v != nullptr ? v->maxEnergy : 0.0f;
  }
  bool IsBeingRepaired(const EGenericObject* vehicle) const override {
    const Vehicle* v = Find(vehicle);
    return v != nullptr && v->beingRepaired;
  }
  void SetBeingRepaired(EGenericObject* vehicle, bool repaired) override {
    if (Vehicle* v = Find(vehicle)) v->beingRepaired = repaired;
    // Recorded on every call, including one that repeats the current state, so the count gives
    // requests and not changes.
    Record("beingRepaired", vehicle, repaired ? 1 : 0);
  }
  bool IsDecontaminationRunning(const EGenericObject* vehicle) const override {
    const Vehicle* v = Find(vehicle);
    return v != nullptr && v->deconRunning;
  }
  EGenericObject* GetLightMast(const EGenericObject* vehicle) const override {
    const Vehicle* v = Find(vehicle);
    return v != nullptr ? v->lightMast : nullptr;
  }
  bool IsLightMastOn(const EGenericObject* vehicle) const override {
    const Vehicle* v = Find(vehicle);
    return v != nullptr && v->lightMastOn;
  }
  void SetLightMastOn(EGenericObject* vehicle, bool on) override {
    if (Vehicle* v = Find(vehicle)) v->lightMastOn = on;
    Record("lightMast", vehicle, on ? 1 : 0);
  }
  bool SetWaterCloud(EGenericObject* vehicle, bool on) override {
    Vehicle* v = Find(vehicle);
    // A refusal returns before Record, so unlike "lightMast" a "waterCloud" entry means that the
    // state was really set.
    if (v == nullptr || !v->hasWaterCloud) return false;
    v->waterCloud = on;
    Record("waterCloud", vehicle, on ? 1 : 0);
    return true;
  }
  // One game step of the vehicles' own update: 2.5 energy for every
  // vehicle whose being-repaired flag is set.
  void StepRepairs() {
    for (auto& entry : vehicles) {
      // Runs only when the test calls it, and does not stop at maxEnergy: from 95, three steps
      // give 102.5. It goes on until SetBeingRepaired clears the flag.
      if (entry.second.beingRepaired) entry.second.energy += 2.5f;
    }
  }

 private:
  void Record(const char* name, EGenericObject* vehicle, int value) {
    // The short form for calls with just a vehicle and a value. Door, boat and shooting calls fill
    // the remaining fields and push their entry themselves.
    calls.push_back({name, vehicle, value, 0.0f, nullptr});
  }
  static bool Erase(std::vector<int>& ids, int id) {
    for (auto it = ids.begin(); it != ids.end(); ++it) {
      if (*it == id) {
        // Erasing invalidates the iterator, so the loop must be left at once; only the first
        // matching id goes.
        ids.erase(it);
        return true;
      }
    }
    return false;
  }

  // --- Gangster behaviours ---
 public:
  // The damage each vehicle took, added up; the vehicles that are in the air.
  void Damage(EGenericObject* vehicle, float amount) override { damage[vehicle] += amount; }
  bool IsOnGround(const EGenericObject* vehicle) const override {
    // On the ground is the default, for unregistered objects too; a test puts a vehicle in the air
    // by inserting it into airborne.
    return airborne.count(vehicle) == 0;
  }
  std::map<const EGenericObject*, float> damage;
  std::set<const EGenericObject*> airborne;

  // --- Equipment use ---
 public:
  // "<animation>" per call, in order; the names set, by vehicle.
  void PlayChildAnimation(EGenericObject* vehicle, const char* animation) override {
    (void)vehicle;
    // A null name is kept as an empty string, so the list still has one entry per call.
    childAnimations.emplace_back(animation != nullptr ? animation : "");
  }
  void SetEnclosedPersonName(EGenericObject* vehicle, const char* name) override {
    // The last name wins. A null name leaves an empty entry, which differs from a vehicle never
    // named, as that one has no entry.
    enclosedNames[vehicle] = name != nullptr ? name : "";
  }
  std::vector<std::string> childAnimations;
  std::map<const EGenericObject*, std::string> enclosedNames;
};

}  // namespace objects_test
