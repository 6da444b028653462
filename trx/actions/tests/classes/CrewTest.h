// What the crew, installation and flight action tests share: the
// bookkeeping fixture's scene, step time, route finder, console and saving,
// with fake vehicles that also answer the ladder, crane, bridge layer and
// helicopter parts, sounds, and vehicles whose approach points say which
// kind was asked for.
#pragma once

#include "actions/base/EActionList.h"
#include "classes/BookkeepingFixture.h"
#include "objects/persons/RoleInfo.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "objects_test/FakeObjectVehicleServices.h"

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace actions_test {

// The fake vehicles with the installation parts: a ladder's parts, the
// crane's supports, bridge install points with their box, and a bridge
// layer whose role advances its installation state itself (1 to 2 to 0,
// 3 to 0, 4 to 5 to 6 to 0, 7 to 0) one call of AdvanceRole at a time.
class CrewVehicles : public objects_test::FakeObjectVehicleServices {
 public:
  struct InstallPoint {
    OstVector_cl centre{0.0f, 0.0f, 0.0f};
    OstMatrix3x3_cl rotation;
    float firstExtent = 176.0f;
    bool occupied = false;
    bool areaFree = true;
    bool installed = false;
  };

  bool IsLadderInstalled(const EGenericObject* v) const override {
    return ladderInstalled.count(v);
  }
  void SetLadderInstalled(EGenericObject* v, bool on) override {
    if (on) ladderInstalled.insert(v);
  }
  void SetLadderTargetBuilding(EGenericObject*, EGenericObject* building) override {
    ladderBuilding = building;
  }
  EGenericObject* GetLadderPart(const EGenericObject*, int index) const override {
    return index >= 0 && index < 3 ? ladderParts[index] : nullptr;
  }
  bool AreCraneSupportsOut(const EGenericObject* v) const override { return supportsOut.count(v); }
  void SetCraneSupportsOut(EGenericObject* v, bool on) override {
    if (on) supportsOut.insert(v);
  }

  bool HasBridge(const EActor* p) const override {
    auto it = points.find(p);
    return it != points.end() && it->second.installed;
  }
  bool IsBridgeOccupied(const EActor* p) const override {
    auto it = points.find(p);
    return it != points.end() && it->second.occupied;
  }
  void SetBridgeOccupied(EActor* p, bool on) override { points[p].occupied = on; }
  bool IsBridgeAreaFree(const EActor* p) const override {
    auto it = points.find(p);
    return it == points.end() || it->second.areaFree;
  }
  void SetBridgeInstalled(EActor* p) override { points[p].installed = true; }
  bool GetBridgeInstallBox(const EActor* p, OstVector_cl& centre, OstMatrix3x3_cl& rotation,
                           float& firstExtent) const override {
    auto it = points.find(p);
    if (it == points.end()) return false;
    centre = it->second.centre;
    rotation = it->second.rotation;
    firstExtent = it->second.firstExtent;
    return true;
  }
  int GetInstallState(const EGenericObject*) const override { return installState; }
  void SetInstallState(EGenericObject*, int state) override { installState = state; }
  void PreparePontoon(EGenericObject*) override { ++prepared; }
  void PlacePontoon(EGenericObject*) override { ++placed; }
  void ReleaseCrane(EGenericObject*) override { ++releases; }
  void EnableInstallCommands(EGenericObject*, bool on) override { commandsEnabled.push_back(on); }
  void SetInstallPoint(EGenericObject*, EActor* p) override { installPoint = p; }
  void SetBridgeLayerInstalled(EGenericObject*, bool on) override { bridgeLayerInstalled = on; }
  void PlayRotorSound(EGenericObject*, const char* file) override { rotorSounds.push_back(file); }
  void StartRotorDust(EGenericObject*) override { ++rotorDust; }

  // The bridge layer role's own update, once.
  void AdvanceRole() {
    switch (installState) {
      case 1:
        installState = 2;
        break;
      case 2:
        installState = 0;
        break;
      case 3:
        installState = 0;
        break;
      case 4:
        installState = 5;
        break;
      case 5:
        installState = 6;
        break;
      case 6:
        installState = 0;
        break;
      case 7:
        installState = 0;
        break;
      default:
        break;
    }
  }

  std::set<const EGenericObject*> ladderInstalled;
  EGenericObject* ladderBuilding = nullptr;
  EGenericObject* ladderParts[3] = {nullptr, nullptr, nullptr};
  std::set<const EGenericObject*> supportsOut;
  std::map<const EActor*, InstallPoint> points;
  int installState = 0;
  int prepared = 0;
  int placed = 0;
  int releases = 0;
  std::vector<bool> commandsEnabled;
  EActor* installPoint = nullptr;
  bool bridgeLayerInstalled = false;
  std::vector<std::string> rotorSounds;
  int rotorDust = 0;
};

// A vehicle whose approach point of kind k lies at x = 1000 + k, so a test
// reads the kind it was asked for from where the person ends up.
class TestVehicle : public RecordingObject {
 public:
  using RecordingObject::RecordingObject;
  OstVector_cl GetApproachPoint(EActor* initiator, int kind, int, int) override {
    (void)initiator;
    kinds.push_back(kind);
    return OstVector_cl(1000.0f + static_cast<float>(kind), 0.0f, 0.0f);
  }
  std::vector<int> kinds;
};

// The unit commands the tests give: each stands for itself by its address
// in this table, and the fixture's command-name source names it.
inline const char* const kCrewCommands[] = {"SendDog", "Heal"};

inline const char* CrewCommandName(const ECommandScript* command) {
  const auto* entry = reinterpret_cast<const char* const*>(command);
  for (const char* const& name : kCrewCommands) {
    if (&name == entry) return name;
  }
  return nullptr;
}

// A person that can be given those commands.
class CrewPerson : public RecordingPerson {
 public:
  using RecordingPerson::RecordingPerson;
  void Give(const char* command) {
    for (const char* const& name : kCrewCommands) {
      if (std::string(name) == command) {
        auto* script = reinterpret_cast<ECommandScript*>(const_cast<char**>(&name));
        m_commands.Add(CommandRecord{script, true});
      }
    }
  }
};

class CrewTest : public BookkeepingTest {
 protected:
  void SetUp() override {
    BookkeepingTest::SetUp();
    EGenericObject::SetCommandNameSource(&CrewCommandName);
    // "paramedicput" marks a paramedic, "bark" a dog.
    medicPrototype.animations[BLString("paramedicput")] = std::make_unique<EAnimationInfo>();
    dogPrototype.animations[BLString("bark")] = std::make_unique<EAnimationInfo>();
  }

  void TearDown() override {
    BookkeepingTest::TearDown();
    EGenericObject::SetCommandNameSource(nullptr);
  }

  TestVehicle* AddVehicle(VehicleType type, const OstVector_cl& at = OstVector_cl(0, 0, 0)) {
    auto* vehicle = new TestVehicle(ACTOR_VEHICLE, &prototype);
    scene.AddActor(vehicle, false);
    vehicle->SetPosition(at);
    vehicle->played.clear();
    CrewVehicles::Vehicle& record = vehicles.AddVehicle(vehicle, type);
    record.seats = 4;
    record.transportPlaces = 2;
    return vehicle;
  }
  CrewPerson* AddPersonOf(EPersonPrototype& of, const OstVector_cl& at = OstVector_cl(0, 0, 0)) {
    auto* person = new CrewPerson(&of);
    scene.AddActor(person, false);
    person->SetPosition(at);
    person->played.clear();
    return person;
  }
  // A squad dog lying in the vehicle's transport places.
  CrewPerson* AddDogIn(EGenericObject* vehicle) {
    CrewPerson* dog = AddPersonOf(dogPrototype);
    dog->SetRoleInfo(RoleInfo::Create(dog, ROLE_SQUAD));
    vehicles.AddTransport(vehicle, dog);
    return dog;
  }
  static int Step(EGenericObject* object) {
    EActionList::ResetListCleared();
    return object->GetActionQueue().Update();
  }
  int Played(const std::string& file) const {
    int n = 0;
    for (const auto& entry : sounds.samples) n += entry.second.path == file ? 1 : 0;
    return n;
  }
  bool HasLine(const std::string& line) const { return console.Count(line) > 0; }

  CrewVehicles vehicles;
  objects_test::FakeObjectSoundServices sounds;
  EPersonPrototype medicPrototype{"Persons", "medic", "mod:Prototypes/Persons/medic.txp"};
  EPersonPrototype dogPrototype{"Persons", "dog", "mod:Prototypes/Persons/dog.txp"};
};

}  // namespace actions_test
