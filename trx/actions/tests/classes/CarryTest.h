// What the carrying, hoisting, hose, pulling, leading and incident action
// tests share: the bookkeeping fixture's scene, game services, console and
// saving, with vehicles, physics and the actions' own services faked;
// prototypes the prototype manager knows by path (for prototype changes);
// and a queue run step by step.
#pragma once

#include "actions/base/EActionList.h"
#include "actions_test/FakeCarryActionServices.h"
#include "classes/BookkeepingFixture.h"
#include "objects_test/FakeObjectPhysicsServices.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/ESceneStream.h"

#include <memory>
#include <string>

namespace actions_test {

class CarryTest : public BookkeepingTest {
 protected:
  void TearDown() override {
    BookkeepingTest::TearDown();
    EPrototypeManager::DestroyInstance();
  }

  // A person prototype under the path, known to the prototype manager
  // (which owns it), with one-shot animations of the names.
  EPersonPrototype* AddPersonPrototype(const char* path,
                                       std::initializer_list<const char*> animations) {
    auto* made = new EPersonPrototype("Persons", path, path);
    for (const char* name : animations) {
      auto info = std::make_unique<EAnimationInfo>();
      info->name = name;
      info->mode = 0;
      made->animations[BLString(name)] = std::move(info);
    }
    EPrototypeManager::GetInstance()->GetFolder(1, "Persons")[BLString(path)] = made;
    return made;
  }
  RecordingPerson* AddPersonOf(EPrototype* of, const OstVector_cl& at) {
    auto* person = new RecordingPerson(of);
    scene.AddActor(person, false);
    person->SetPosition(at);
    person->played.clear();
    return person;
  }
  // A vehicle of the type at the position with transport places.
  RecordingObject* AddVehicle(VehicleType type, const OstVector_cl& at, int transportPlaces = 2) {
    RecordingObject* vehicle = Add(ACTOR_VEHICLE, at);
    vehicles.AddVehicle(vehicle, type).transportPlaces = transportPlaces;
    return vehicle;
  }
  // The queue saved and read back, in the scene's current version, into a
  // fresh list, which saves the same bytes again.
  void SaveAndLoadCurrent(EActionList& from, EActionList& into) {
    Save(from, "q.bin");
    {
      ESerializer in;
      ASSERT_TRUE(in.OpenRead(Url("q.bin").c_str(), nullptr, nullptr));
      in.SetVersion(static_cast<int>(kSceneStreamVersion));
      ASSERT_TRUE(into.SerializeFrom(in));
    }
    Save(into, "q2.bin");
    EXPECT_FALSE(Bytes("q.bin").empty());
    EXPECT_EQ(Bytes("q.bin"), Bytes("q2.bin"));
  }
  // One step of the object's queue; its result.
  static int Step(EGenericObject* object) {
    EActionList::ResetListCleared();
    return object->GetActionQueue().Update();
  }
  static bool Played(const RecordingPerson& person, const std::string& name) {
    for (const auto& played : person.played) {
      if (played.name == name) return true;
    }
    return false;
  }

  objects_test::FakeObjectVehicleServices vehicles;
  objects_test::FakeObjectPhysicsServices physics;
  objects_test::FakeObjectSoundServices sounds;
  FakeCarryActionServices carry;
};

}  // namespace actions_test
