// What the tests of the water jet's owners share: objects that record the
// energy they receive and whose position and 2D radius a test sets, fire
// objects with a position, an object they burn on and an extinguish point,
// and vehicles with water cannon and turntable ladder roles.
#pragma once

#include "classes/BookkeepingFixture.h"
#include "gfx/particles/ParticleManager.h"
#include "objects_test/FakeObjectFireServices.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "objects_test/FakeObjectVehicleServices.h"

#include <map>
#include <string>
#include <vector>

namespace actions_test {

// Test doubles and a fixture for running one action step at a time and reading back what the step
// did. ExtinguishTest creates persons and targets in the scene, the test fills in the fakes'
// per-object records, and Step runs the owner's action list once. The fire and vehicle fakes keep
// their records in maps keyed by object pointer. Reading a vehicle without a record gives
// defaults, while setting something on it creates the record. What the tested code writes, such as
// received energy, cannon state or samples, stays in public fields for the test to check.
struct ReceivedEnergy {
  EnergyType type;
  float amount;
};

// A recording object that is placed (bounds centre and 2D radius as the
// placement would cache them) and keeps the energy it receives.
template <class Base>
class Soaked : public Recording<Base> {
 public:
  using Recording<Base>::Recording;
  // Sets the position and the cached bounds together so that distance checks agree whichever they
  // read. The box is a square of side twice the radius: at (100, 0, 0) with radius 10 it spans x
  // 90 to 110, y -10 to 10 and z 0 to 10. The centre keeps the z of the position, so it lies at
  // the bottom of the box and not in its middle.
  void Place(const OstVector_cl& at, float radius2D) {
    this->SetPosition(at);
    this->m_boundsCentre = at;
    this->m_boundingRadius2D = radius2D;
    this->ResetBounds();
    this->AddBoxToBounds(OstBoundingBox_cl(at.x - radius2D, at.y - radius2D, at.z, at.x + radius2D,
                                           at.y + radius2D, at.z + 10.0f));
  }
  // The base class is not called, so the energy has no effect on the object; it is only listed, in
  // order of arrival. The actor that caused it is dropped.
  void ReceiveEnergy(EnergyType type, float amount, EActor*) override {
    received.push_back({type, amount});
  }
  void SetContainerForTest(int id) { this->m_containerId = id; }
  // Every approach point is this one once set.
  void SetApproach(const OstVector_cl& point) {
    // A flag, not a special vector value, marks the point as set, so (0, 0, 0) can be an approach
    // point as well.
    hasApproach = true;
    approach = point;
  }
  // Notes the requested kind before answering, so the list holds every request in call order,
  // whether the set point or the base class supplies the answer.
  OstVector_cl GetApproachPoint(EActor* initiator, int kind, int a, int b) override {
    asked.push_back(kind);
    return hasApproach ? approach : Recording<Base>::GetApproachPoint(initiator, kind, a, b);
  }
  bool hasApproach = false;
  OstVector_cl approach;
  std::vector<int> asked;
  // Grows the object's own fire list by one slot and fills it. This links object to fire only; the
  // way back, from fire to object, is the object argument of ExtinguishFires::AddAt, and neither
  // sets the other.
  void AddFire(EFireObject* fire) {
    BLArray<EFireObject*>& list = this->GetFireObjects();
    const int n = list.GetSize();
    list.SetSize(n + 1);
    list[n] = fire;
  }
  std::vector<ReceivedEnergy> received;
};
using SoakedObject = Soaked<EGenericObject>;
using SoakedPerson = Soaked<EPerson>;

// Fire objects with a position, the object they burn on, their live
// particles and an extinguish point (the position when none is set).
class ExtinguishFires : public objects_test::FakeObjectFireServices {
 public:
  struct Extra {
    EGenericObject* object = nullptr;
    int liveParticles = 0;
    // While this is false GetExtinguishPoint answers false, whatever flamePoint holds.
    bool hasFlamePoint = false;
    OstVector_cl flamePoint;
  };
  // Creates the fire through the base fake, then sets its position there and its object here. The
  // extra record is made even when object is null, so a test can go on to set particles or a flame
  // point on it.
  EFireObject* AddAt(const OstVector_cl& at, bool burning, bool inside = false,
                     EGenericObject* object = nullptr) {
    EFireObject* fire = Add(1.0f, burning, inside);
    Of(fire).position = at;
    extra[fire].object = object;
    return fire;
  }
  OstVector_cl GetPosition(const EFireObject* fire) const override { return Of(fire).position; }
  EGenericObject* GetGameObject(const EFireObject* fire) const override {
    auto it = extra.find(fire);
    return it != extra.end() ? it->second.object : nullptr;
  }
  int GetLiveParticleCount(const EFireObject* fire) const override {
    auto it = extra.find(fire);
    return it != extra.end() ? it->second.liveParticles : 0;
  }
  // Answers only for kind 27 and only when a flame point was set. In the other cases it returns
  // false and leaves out untouched, so the caller must fall back on a point of its own.
  bool GetExtinguishPoint(const EFireObject* fire, const EActor*, int kind,
                          OstVector_cl& out) const override {
    auto it = extra.find(fire);
    if (kind != 27 || it == extra.end() || !it->second.hasFlamePoint) return false;
    out = it->second.flamePoint;
    return true;
  }
  // Looks only in the actors map, which AddAt does not fill; a test has to enter the pair itself,
  // or the actor counts as no fire.
  EFireObject* FromActor(EActor* actor) const override {
    auto it = actors.find(actor);
    return it != actors.end() ? it->second : nullptr;
  }
  std::map<const EFireObject*, Extra> extra;
  std::map<const EActor*, EFireObject*> actors;
};

// Vehicles with the roles of the water cannons and the turntable ladder.
class ExtinguishVehicles : public objects_test::FakeObjectVehicleServices {
 public:
  // One record serves the vehicle cannon, the ladder with its own cannon, and the basket, so a
  // test can set up any mix of roles on one vehicle.
  struct Cannon {
    float range = 0.0f;
    float strength = 0.0f;
    CannonTarget target;
    bool onTarget = false;
    bool waterOn = false;
    EFireObject* ownFire = nullptr;
    // The ladder.
    LadderPose pose;
    float maxExtension = 0.0f;
    std::map<std::string, EGenericObject*> parts;
    EGenericObject* building = nullptr;
    bool cannonOn = false;
    // The fire the ladder's cannon is aimed at, kept apart from ownFire, which is the answer of
    // GetVehicleFireObject.
    EFireObject* cannonFire = nullptr;
    bool aimReset = false;
    // The basket and packing up.
    bool moving = false;
    bool basketUp = false;
    EGenericObject* basketPerson = nullptr;
    bool installed = false;
    bool supportsOut = false;
  };
  // Creates a default record on first use. The reference stays valid while other vehicles are
  // added, because std::map does not move its elements.
  Cannon& CannonOf(const EGenericObject* vehicle) { return cannons[vehicle]; }

  float GetCannonRange(const EGenericObject* v) const override { return Get(v).range; }
  float GetCannonStrength(const EGenericObject* v) const override { return Get(v).strength; }
  void SetCannonStrength(EGenericObject* v, float strength) override {
    cannons[v].strength = strength;
  }
  CannonTarget GetCannonTarget(const EGenericObject* v) const override { return Get(v).target; }
  void SetCannonTarget(EGenericObject* v, const CannonTarget& target) override {
    cannons[v].target = target;
  }
  bool IsCannonOnTarget(const EGenericObject* v) const override { return Get(v).onTarget; }
  void SetCannonOnTarget(EGenericObject* v, bool on) override { cannons[v].onTarget = on; }
  EFireObject* GetVehicleFireObject(const EGenericObject* v) const override {
    return Get(v).ownFire;
  }
  void SetWaterOn(EGenericObject* v, bool on) override { cannons[v].waterOn = on; }
  LadderPose GetLadderPose(const EGenericObject* v) const override { return Get(v).pose; }
  float GetLadderMaxExtension(const EGenericObject* v) const override {
    return Get(v).maxExtension;
  }
  // The full delta is applied at once and maxExtension is not enforced: 100 extended by 30 gives
  // 130 even with a maximum of 120. Keeping within the limit is left to the caller. Pitch and turn
  // add up in the same way.
  void ExtendLadder(EGenericObject* v, float delta) override { cannons[v].pose.extension += delta; }
  void PitchLadder(EGenericObject* v, float delta) override { cannons[v].pose.pitch += delta; }
  void TurnLadder(EGenericObject* v, float delta) override { cannons[v].pose.turn += delta; }
  // The name is turned into a std::string for the lookup, so it must not be null. A part the test
  // did not enter gives nullptr.
  EGenericObject* GetLadderPart(const EGenericObject* v, const char* name) const override {
    const Cannon& cannon = Get(v);
    auto it = cannon.parts.find(name);
    return it != cannon.parts.end() ? it->second : nullptr;
  }
  EGenericObject* GetLadderTargetBuilding(const EGenericObject* v) const override {
    return Get(v).building;
  }
  void SetLadderCannonOn(EGenericObject* v, bool on) override { cannons[v].cannonOn = on; }
  void SetLadderCannonTarget(EGenericObject* v, EFireObject* fire) override {
    cannons[v].cannonFire = fire;
  }
  // The rotation itself is not kept, only whether all nine elements equal those of a
  // default-constructed matrix. The comparison is exact, so a tiny rounding difference counts as
  // an aim, and a later aim sets aimReset back to false.
  void SetLadderCannonAim(EGenericObject* v, const OstMatrix3x3_cl& rotation) override {
    const OstMatrix3x3_cl identity;
    bool same = true;
    for (int i = 0; i < 9; ++i) same = same && rotation.m[i] == identity.m[i];
    cannons[v].aimReset = same;
  }

  bool IsLadderMoving(const EGenericObject* v) const override { return Get(v).moving; }
  void SetLadderMoving(EGenericObject* v, bool moving) override { cannons[v].moving = moving; }
  void SetBasketUp(EGenericObject* v, bool up) override { cannons[v].basketUp = up; }
  EGenericObject* GetBasketPerson(const EGenericObject* v) const override {
    return Get(v).basketPerson;
  }
  void SetBasketPerson(EGenericObject* v, EGenericObject* person) override {
    cannons[v].basketPerson = person;
  }
  bool IsLadderInstalled(const EGenericObject* v) const override { return Get(v).installed; }
  void SetLadderInstalled(EGenericObject* v, bool installed) override {
    cannons[v].installed = installed;
  }
  void SetLadderTargetBuilding(EGenericObject* v, EGenericObject* building) override {
    cannons[v].building = building;
  }
  bool AreCraneSupportsOut(const EGenericObject* v) const override { return Get(v).supportsOut; }
  void SetCraneSupportsOut(EGenericObject* v, bool out) override { cannons[v].supportsOut = out; }

  std::map<const EGenericObject*, Cannon> cannons;

 private:
  // Lets the const getters read without creating a record: an unknown vehicle gets one shared,
  // constant default, so its range is 0 and its pointers are null.
  const Cannon& Get(const EGenericObject* v) const {
    static const Cannon kNone;
    auto it = cannons.find(v);
    return it != cannons.end() ? it->second : kNone;
  }
};

// Sounds that, while fixedId is set, play every 3D sample under that id,
// so that a record whose handle is restarted on reading saves the same
// bytes again.
class ExtinguishSounds : public objects_test::FakeObjectSoundServices {
 public:
  // With a fixedId of 7, two plays both return 7 and samples holds only the second. At 0 or below
  // the base fake chooses the id.
  SampleId PlaySample3D(const char* path, const OstVector_cl& position, bool looping) override {
    if (fixedId <= 0) return FakeObjectSoundServices::PlaySample3D(path, position, looping);
    Sample& sample = samples[fixedId];
    // Clears the reused slot, so that a second path or other value from the sample before does not
    // show up in the new one.
    sample = Sample();
    // A std::string must not be built from a null pointer, so a null path is stored as an empty
    // one.
    sample.path = path != nullptr ? path : "";
    sample.position = position;
    sample.looping = looping;
    return fixedId;
  }
  // Both paths are kept in the one slot, so a test can check the follow-up sample too; looping
  // stays at its default.
  SampleId PlaySample3DAndReplace(const char* first, const char* second,
                                  const OstVector_cl& position) override {
    if (fixedId <= 0)
      return FakeObjectSoundServices::PlaySample3DAndReplace(first, second, position);
    Sample& sample = samples[fixedId];
    sample = Sample();
    sample.path = first != nullptr ? first : "";
    sample.secondPath = second != nullptr ? second : "";
    sample.position = position;
    return fixedId;
  }
  int fixedId = 0;
};

class ExtinguishTest : public BookkeepingTest {
 protected:
  void SetUp() override {
    BookkeepingTest::SetUp();
    fires.Install();
  }
  void TearDown() override {
    // The scene is emptied first, while the particle manager and the base fixture are still up.
    // Destroying the manager afterwards keeps its state from reaching the next test.
    scene.Clear();
    ParticleManager::DestroyInstance();
    BookkeepingTest::TearDown();
  }
  // The reset touches state shared by all action lists, so each step starts alike whatever the
  // previous step, or another object's list, left behind.
  static int Step(EGenericObject* object) {
    EActionList::ResetListCleared();
    return ListOf(object).Update();
  }
  SoakedPerson* AddFirefighter(uint32_t equipment, const OstVector_cl& at = OstVector_cl()) {
    auto* person = new SoakedPerson(&prototype);
    scene.AddActor(person, false);
    person->Place(at, 10.0f);
    person->SetEquipment(equipment);
    // Drops whatever was recorded during setup, so played holds only what the tested action
    // causes.
    person->played.clear();
    return person;
  }
  SoakedObject* AddTarget(ActorType type, const OstVector_cl& at, float radius2D) {
    auto* object = new SoakedObject(type, &prototype);
    scene.AddActor(object, false);
    object->Place(at, radius2D);
    object->played.clear();
    return object;
  }

  // The actor entered into the grid's cells at its place now.
  void Grid(EActor* actor) {
    // Removing first keeps an entry from an earlier place from staying beside the new one. Call
    // this after Place when a test depends on grid searches.
    scene.GetGrid().RemoveActor(actor, true);
    scene.GetGrid().AddActor(actor);
  }

  ExtinguishFires fires;
  ExtinguishVehicles vehicles;
  ExtinguishSounds sounds;
};

}  // namespace actions_test
