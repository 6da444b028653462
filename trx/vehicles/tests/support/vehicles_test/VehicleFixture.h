// What the vehicles' tests share: the engine on a fake clock over the
// generated models (the test vehicle, its animated door, its wheel and the
// default wreck under their "mod:" names), a current scene whose fire
// objects are actors of the fake fire subsystem, the recording fakes of the
// game, the screen quads, the lights and the route finder, the vehicles
// registered, and in-memory prototypes of a vehicle and of persons.
#pragma once

#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects_test/FakeActionQueue.h"
#include "objects_test/FakeObjectFireServices.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectLightServices.h"
#include "objects_test/FakeObjectRouteServices.h"
#include "objects_test/FakePersonServices.h"
#include "ostra71_test/ModelFixture.h"
#include "vehicles/base/EVehicleRoleRegistry.h"
#include "vehicles/roles/VehicleRegistration.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/actors/EActor.h"
#include "world/grid/EGrid.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vehicles_test {

constexpr const char* kVehicleModel = "mod:Models/vehicle.o3o";
constexpr const char* kDoorModel = "mod:Models/vehicle_door.o3o";
constexpr const char* kWheelModel = "mod:Models/vehicle_wheel.o3o";
constexpr const char* kVehicleFile = "mod:Prototypes/Vehicles/Test/car.txp";

// A vehicle whose protected state the tests reach.
class TestVehicle : public EVehicle {
 public:
  using EVehicle::EVehicle;
  using EVehicle::m_doorParts;
  using EVehicle::m_entity;
  using EVehicle::m_flags;
  using EVehicle::m_legacyState;
  using EVehicle::m_lights;
  using EVehicle::m_maxPassengers;
  using EVehicle::m_passengers;
  using EVehicle::m_physicsObject;
  using EVehicle::m_position;
  using EVehicle::m_rotation;
  using EVehicle::m_smokeEffect;
  using EVehicle::m_smokeEffectName;
  using EVehicle::m_superstructureParts;
  using EVehicle::m_terrainClass;
  using EVehicle::m_wheelParts;
};

// A fire object as the scene holds it: an actor of ACTOR_FIREOBJECT.
class TestFireActor : public EActor {
 public:
  TestFireActor() : EActor(ACTOR_FIREOBJECT) {}
};

// The fake fire subsystem whose fire objects are scene actors: the scene's
// factory makes a TestFireActor for ACTOR_FIREOBJECT, and each is one fire
// object of the fake. Material and radii are recorded per fire object.
class VehicleFireServices : public objects_test::FakeObjectFireServices {
 public:
  struct Extra {
    std::string material;
    float innerRadius = 0.0f;
    float outerRadius = 0.0f;
  };
  EFireObject* FromActor(EActor* actor) const override {
    auto it = byActor.find(actor);
    return it != byActor.end() ? it->second : nullptr;
  }
  // The scene's id of the fire object's actor while the scene holds it
  // (an actor the scene deleted is never looked at).
  int GetSceneId(const EFireObject* fire) const override {
    EScene* scene = EScene::GetInstance();
    const EScene::ActorMap* fires =
        scene != nullptr ? scene->GetActorMap(ACTOR_FIREOBJECT) : nullptr;
    if (fire == nullptr || fires == nullptr) return -1;
    for (auto* node = fires->GetFirst(); node != nullptr; node = fires->GetNext(node)) {
      if (FromActor(node->GetValue()) == fire) return node->GetKey();
    }
    return -1;
  }
  EFireObject* FindBySceneId(int id) const override {
    EScene* scene = EScene::GetInstance();
    return scene != nullptr ? FromActor(scene->GetFireObject(id)) : nullptr;
  }
  void SetMaterial(EFireObject* fire, const char* material) override {
    extras[fire].material = material != nullptr ? material : "";
  }
  void SetInnerRadius(EFireObject* fire, float radius) override {
    extras[fire].innerRadius = radius;
  }
  void SetOuterRadius(EFireObject* fire, float radius) override {
    extras[fire].outerRadius = radius;
  }
  float GetInnerRadius(const EFireObject* fire) const override {
    auto it = extras.find(fire);
    return it != extras.end() ? it->second.innerRadius : 0.0f;
  }
  // The actor the scene's factory makes, entered as a new fire object.
  EActor* MakeActor() {
    auto* actor = new TestFireActor();
    byActor[actor] = Add(1.0f);
    return actor;
  }
  std::map<const EActor*, EFireObject*> byActor;
  std::map<const EFireObject*, Extra> extras;
};

// The fake lights, counting every switch a light is given.
class CountingLightServices : public objects_test::FakeObjectLightServices {
 public:
  void SetLightEnabled(Handle light, bool on) override {
    ++switchCalls;
    FakeObjectLightServices::SetLightEnabled(light, on);
  }
  void SetLightSwitches(Handle light, const EObjectLightSwitches& switches) override {
    ++switchCalls;
    FakeObjectLightServices::SetLightSwitches(light, switches);
  }
  int switchCalls = 0;
};

class VehicleTest : public ostra_test::ModelTest {
 protected:
  void SetUp() override {
    for (const char* file : {"vehicle_door.o3o", "vehicle_wheel.o3o", "wreck01.o3o"}) {
      const std::vector<unsigned char> bytes = ostra_test::ReadBuiltModel(file);
      ASSERT_FALSE(bytes.empty()) << file;
      files_->files[std::string("mod:Models/") + file] = bytes;
    }
    files_->files[EVehicle::kDefaultWreckModel] = ostra_test::ReadBuiltModel("wreck01.o3o");
    ostra_test::ModelTest::SetUp();
    m_previousConsole = BLGetConsole();
    BLSetConsole(&console);
    game.Install();
    fire.Install();
    quads.Install();
    m_previousFireCreator = EScene::RegisterActorCreator(
        ACTOR_FIREOBJECT, [this]() -> EActor* { return fire.MakeActor(); });
    RegisterVehicles();
    scene = std::make_unique<EScene>();
    EScene::SetInstance(scene.get());
    personPrototype.modelName = "mod:Models/person.o3o";
    personPrototype.role = ROLE_CIVILIAN;
  }
  void TearDown() override {
    scene->Clear();
    EScene::SetInstance(nullptr);
    scene.reset();
    EObjectVehicleServices::Set(nullptr);
    EVehicleRoleRegistry::Clear();
    EScene::RegisterActorCreator(ACTOR_FIREOBJECT, m_previousFireCreator);
    EPrototypeManager::DestroyInstance();
    EGenericObject::ReleaseRingQuads();
    ParticleManager::DestroyInstance();
    BLSetConsole(m_previousConsole);
    ostra_test::ModelTest::TearDown();
  }

  // A vehicle prototype of the type on the test vehicle's model, known to
  // the prototype manager (which owns it): the first under kVehicleFile,
  // later ones under files of their own.
  EVehiclePrototype& VehiclePrototype(int taskType = VT_NOSQUAD) {
    const std::string file =
        m_vehicles == 0 ? std::string(kVehicleFile)
                        : "mod:Prototypes/Vehicles/Test/car" + std::to_string(m_vehicles) + ".txp";
    ++m_vehicles;
    auto* p = new EVehiclePrototype("Test", "car", file.c_str());
    p->modelName = kVehicleModel;
    p->taskType = taskType;
    p->material = "Car";
    EPrototypeManager::GetInstance()->GetFolder(3, "Test")[BLString(file.c_str())] = p;
    return *p;
  }
  // A door of the prototype: id, action type, door type, group, offset.
  EPrototypeDoor& AddDoor(EVehiclePrototype& vehicle, int id, int actionType, int doorType = 0,
                          int group = 0, const OstVector_cl& offset = OstVector_cl()) {
    EPrototypeDoor* door = vehicle.AddDoor(PartPrototype(kDoorModel));
    door->id = id;
    door->actionType = actionType;
    door->doorType = doorType;
    door->groupId = group;
    door->position = offset;
    return *door;
  }
  // A part prototype of the model, owned by the prototype manager.
  EPrototype* PartPrototype(const char* model) {
    const std::string file =
        "mod:Prototypes/Vehicles/Parts/part" + std::to_string(m_parts++) + ".txp";
    auto* p = new EPrototype(4, "Parts", "part", file.c_str());
    p->modelName = model;
    EPrototypeManager::GetInstance()->GetFolder(4, "Parts")[BLString(file.c_str())] = p;
    return p;
  }

  // A vehicle of the prototype (null: none), registered with the scene.
  TestVehicle* AddVehicle(EVehiclePrototype* prototype, int seats = 3, int transports = 2,
                          const OstVector_cl& at = OstVector_cl()) {
    auto* vehicle = new TestVehicle(prototype, seats, transports);
    scene->AddActor(vehicle, false);
    vehicle->SetPosition(at);
    return vehicle;
  }
  // A person of the role, named, registered with the scene.
  EPerson* AddPerson(PersonRole role = ROLE_CIVILIAN, const char* name = "person",
                     const OstVector_cl& at = OstVector_cl()) {
    auto* person = new EPerson(&personPrototype);
    person->SetRole(role, false);
    person->SetName(name);
    scene->AddActor(person, false);
    person->SetPosition(at);
    return person;
  }

  test_support::RecordingConsole console;
  objects_test::ScopedFakeActionQueues queues;
  objects_test::FakeObjectGameServices game;
  VehicleFireServices fire;
  objects_test::FakePersonServices quads;
  CountingLightServices lights;
  objects_test::FakeObjectRouteServices route;
  EPersonPrototype personPrototype{"Civil", "walker", "mod:Prototypes/Persons/Civil/walker.txp"};
  std::unique_ptr<EScene> scene;

 private:
  BLConsole* m_previousConsole = nullptr;
  EActorCreator m_previousFireCreator;
  int m_parts = 0;
  int m_vehicles = 0;
};

}  // namespace vehicles_test
