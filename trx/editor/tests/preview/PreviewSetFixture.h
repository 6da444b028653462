// The fixture prototypes of the preview set tests, over the editor's test
// fixture (the headless engine, the build tree's base data): a box object
// with half and fully burned models, a box without them, a particle
// prototype of the base data's "default" effect, a prototype whose model is
// missing, our patrol car (its body, two wheels, two doors and its light
// bar at their offsets) and our villa (its floor, the ceiling and a wall).
// The models are the engine tests' models under "mod:Models/".
#pragma once

#include "editor/preview/EPreviewViewFlags.h"
#include "editor_test/EditorTest.h"
#include "gfx/engine/GameModule.h"
#include "gfx/particles/ParticleManager.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostra71/game/Ostra.h"
#include "ostra71_test/ModelFixture.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EShaderCache.h"

#include <memory>

namespace preview_test {

class FakeViewFlags : public EPreviewViewFlags {
 public:
  FakeViewFlags() { EPreviewViewFlags::Set(this); }
  ~FakeViewFlags() override { EPreviewViewFlags::Set(nullptr); }
  FakeViewFlags(const FakeViewFlags&) = delete;
  FakeViewFlags& operator=(const FakeViewFlags&) = delete;
  uint32_t GetViewFlags() const override { return flags; }
  uint32_t flags = 0;
};

// The prototypes themselves, for any engine fixture: Make after the
// engine is up, Drop before it goes (parents first).
struct PreviewPrototypes {
  void Make() {
    box = Object("Box", "mod:Models/box.o3o");
    box->halfBurnedModelName = "mod:Models/wreck01.o3o";
    box->fullBurnedModelName = "mod:Models/vehicle_wheel.o3o";
    plainBox = Object("Plain box", "mod:Models/box.o3o");
    wreck = Object("Wreck", "mod:Models/wreck01.o3o");
    particle = Object("Smoke", "default");
    particle->particle = true;
    missing = Object("Missing", "mod:Models/missing.o3o");
    wheel = Object("Patrol car wheel", "mod:Models/vehicle_wheel.o3o");
    door = Object("Patrol car door", "mod:Models/vehicle_door.o3o");
    lightBar = Object("Patrol car light bar", "mod:Models/box.o3o");
    car = std::make_unique<EVehiclePrototype>("Vehicles", "Patrol car",
                                              "mod:Prototypes/Vehicles/Police/patrol_car.txp");
    car->modelName = "mod:Models/vehicle.o3o";
    car->halfBurnedModelName = "mod:Models/wreck01.o3o";
    car->AddWheel(wheel.get())->SetPosition(OstVector_cl(60, 80, 20));
    car->AddWheel(wheel.get())->SetPosition(OstVector_cl(60, -80, 20));
    car->AddDoor(door.get())->SetPosition(OstVector_cl(-60, 0, 60));
    EPrototypeDoor* rear = car->AddDoor(door.get());
    rear->SetPosition(OstVector_cl(-100, 0, 30));
    rear->SetRotation(OstMatrix3x3_cl(0, 1, 0, -1, 0, 0, 0, 0, 1));
    car->AddSuperstructure(lightBar.get())->SetPosition(OstVector_cl(0, 0, 150));
    ceiling = Object("Villa ceiling", "mod:Models/box.o3o");
    wall = Object("Villa wall", "mod:Models/wreck01.o3o");
    villa = std::make_unique<EHousePrototype>("OpenHouses", "Villa",
                                              "mod:Prototypes/OpenHouses/Villa/villa_floor.txp");
    villa->modelName = "mod:Models/box.o3o";
    villa->SetCeiling(ceiling.get());
    villa->ceiling->SetPosition(OstVector_cl(0, 0, 300));
    villa->AddWall(wall.get());
  }
  void Drop() {
    villa.reset();
    car.reset();
    for (auto* p : {&wall, &ceiling, &lightBar, &door, &wheel, &missing, &particle, &wreck,
                    &plainBox, &box}) {
      p->reset();
    }
  }
  static std::unique_ptr<EPrototype> Object(const char* name, const char* model) {
    auto p = std::make_unique<EPrototype>(0, "Objects", name, "mod:Prototypes/Objects/x.txp");
    p->modelName = model;
    return p;
  }
  // The models the prototypes name, as the engine tests have them.
  static bool PutModels(image_test::MemoryStreamManager& files) {
    for (const char* model :
         {"box.o3o", "vehicle.o3o", "vehicle_door.o3o", "vehicle_wheel.o3o", "wreck01.o3o"}) {
      const std::vector<unsigned char> bytes = ostra_test::ReadBuiltModel(model);
      if (bytes.empty()) return false;
      files.files[std::string("mod:Models/") + model] = bytes;
    }
    return true;
  }

  std::unique_ptr<EPrototype> box, plainBox, wreck, particle, missing;
  std::unique_ptr<EPrototype> wheel, door, lightBar, ceiling, wall;
  std::unique_ptr<EVehiclePrototype> car;
  std::unique_ptr<EHousePrototype> villa;
};

class PreviewSetTest : public editor_test::EditorTest, protected PreviewPrototypes {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PutModels(*files.get()));
    EditorTest::SetUp();
    mod = std::make_unique<BLFSDeviceMod>();
    registered = Ostra::GetTypeManager()->RegisterModule(&g_FerrowynGameModule) == 1;
    Make();
  }
  void TearDown() override {
    Drop();
    ParticleManager::DestroyInstance();
    EShaderCache::DestroyInstance();
    if (registered) Ostra::GetTypeManager()->UnregisterModule(&g_FerrowynGameModule);
    mod.reset();
    EditorTest::TearDown();
  }

  std::unique_ptr<BLFSDeviceMod> mod;
  bool registered = false;
  FakeViewFlags viewFlags;
};

}  // namespace preview_test
