// What the infobar's tests share: a scene of persons and fake vehicles, the
// game's answers (a mission with money and time, the catalogue's unit names
// spelled out), fixture portraits read through the "mod:" device, and the
// infobar's built pictures under the names the code and the layout use.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Gui/controls/UIStaticBitmap.h"
#include "baselib/files/BLFSDevices.h"
#include "gfx/draw/Bitmap.h"
#include "gui_test/GuiFixture.h"
#include "objects/core/EGenericObject.h"
#include "screens/CommandHooks.h"
#include "objects/persons/EPerson.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/scene/EScene.h"

namespace infobar_test {

class CatalogueGame : public gui_test::RecordingGame {
 public:
  BLString ESquadVehicleCatalogueGetUnitName(int type, const char* prototype) override {
    return BLString("UNIT_%d_%s", type, prototype);
  }
  bool GameHasMission() override { return true; }
  int EMissionGetMoney() override { return 1234; }
  int GameGetTicks() override { return 20 * 125; }
  bool EFreeplayIsRunning() override { return freeplay; }
  bool freeplay = false;
};

inline std::string BitmapName(const UIStaticBitmap* element) {
  return element != nullptr && element->GetBitmap() != nullptr
             ? element->GetBitmap()->GetName().GetText()
             : std::string();
}

inline bool Awake(const UIElement* element) {
  return element != nullptr && !element->IsSleeping();
}

class InfobarScene {
 public:
  // The fixture's files go below folder (a GuiTest's base folder) and its
  // pictures into pictures.
  void SetUp(const std::string& baseFolder, image_test::MemoryStreamManager& pictures) {
    gui_test::PutBuiltPictures("UI/Game/Infobar", pictures);
    // Fixture portraits: a fire engine and one civilian kind with both
    // pictures, the fire hose, and an entry without a prototype.
    std::filesystem::create_directories(baseFolder + "/Specs");
    std::ofstream(baseFolder + "/Specs/portraits.xml")
        << "<portraits>"
           "<portrait prototype='Tank fire engine' big='UI/Game/Infobar/portrait_fire.tga' "
           "text='ENGINE'/>"
           "<portrait prototype='Known' big='UI/Game/Infobar/portrait_civil.tga' "
           "small='UI/Game/Infobar/small_civil.tga' text='KNOWN'/>"
           "<portrait prototype='FIREHOSE' big='UI/Game/Infobar/equipment.tga' text='HOSE'/>"
           "<portrait big='UI/Game/Infobar/equipment.tga'/>"
           "</portraits>";
    mod = std::make_unique<BLFSDeviceMod>();
    screens_test::InstallRegistryCommandHooks();
    dive = std::make_unique<ECommandScript>("Dive");
    UIGameServices::Set(&game);
    EScene::SetInstance(&scene);
    for (int kind = 0; kind < 4; ++kind) {
      kinds[kind] = std::make_unique<EPersonPrototype>("Persons", "Nobody", "nobody.txp");
      kinds[kind]->gender = kind;
    }
    known = std::make_unique<EPersonPrototype>("Persons", "Known", "mod:Prototypes/known.txp");
    engine = std::make_unique<EPrototype>(2, "Vehicles", "Tank fire engine", "tlf.txp");
  }
  void TearDown() {
    scene.Clear();
    EScene::SetInstance(nullptr);
    mod.reset();
    dive.reset();
  }

  EPerson* AddPerson(const EPrototype* prototype) {
    auto* person = new EPerson(const_cast<EPrototype*>(prototype));
    scene.AddActor(person, false);
    return person;
  }
  EPerson* AddSquad(const EPrototype* prototype) {
    EPerson* person = AddPerson(prototype);
    person->SetRole(ROLE_SQUAD, false);
    person->SetClassified(true);
    return person;
  }
  EGenericObject* AddVehicle(VehicleType type, int passengers) {
    auto* vehicle = new EGenericObject(ACTOR_VEHICLE, engine.get());
    scene.AddActor(vehicle, false);
    auto& record = vehicles.AddVehicle(vehicle, type);
    for (int i = 0; i < passengers; ++i)
      record.passengers.push_back(AddPerson(known.get())->GetID());
    return vehicle;
  }
  static void Injure(EPerson* person, float lifeRatio) {
    person->SetState(PERSONSTATE_INJURED);
    person->SetLife(person->GetMaxLife() * lifeRatio);
  }

  CatalogueGame game;
  EScene scene;
  objects_test::FakeObjectVehicleServices vehicles;
  std::unique_ptr<BLFSDeviceMod> mod;
  std::unique_ptr<EPersonPrototype> kinds[4];
  std::unique_ptr<EPersonPrototype> known;
  std::unique_ptr<EPrototype> engine;
  // The command that makes a person a diver.
  std::unique_ptr<ECommandScript> dive;
};

}  // namespace infobar_test
