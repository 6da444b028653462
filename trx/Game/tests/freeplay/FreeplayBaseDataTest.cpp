// The base data's pieces of free play as the prototype reader and the
// material table read them: the train, the level crossing's gate and
// light, the civil car the car thief and the accidents take, the accident
// debris, the gas tank of the gas explosions, the contamination's hall,
// the junction's traffic light and the shop with its civilians.
#include "FreeplayDataFixture.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/PersonEnums.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EMaterial.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/ESceneSpecTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class FreeplayBaseData : public freeplay_test::DataFolderTest {
 protected:
  // The source tree's data folder holds base/ as the build copies it.
  void SetUp() override { UseDataFolder(TARVEX_SOURCE_DATA_DIR "/../"); }
  EPrototype* Find(const char* path) {
    return EPrototypeManager::GetInstance()->FindPrototype(path);
  }
  void ExpectNoErrors() {
    for (const std::string& line : console.lines) EXPECT_NE(line[0], '?') << line;
  }
};

TEST_F(FreeplayBaseData, TheTrainAndTheCarsAreVehiclesAndTheCarHasItsDriver) {
  for (const char* path :
       {"mod:Prototypes/Vehicles/Rail/locomotive.txp", "mod:Prototypes/Vehicles/Rail/wagon.txp"}) {
    SCOPED_TRACE(path);
    EXPECT_NE(dynamic_cast<EVehiclePrototype*>(Find(path)), nullptr);
  }
  auto* car = dynamic_cast<EVehiclePrototype*>(Find("mod:Prototypes/Vehicles/Civil/civilcar.txp"));
  ASSERT_NE(car, nullptr);
  EXPECT_STREQ(car->material.GetText(), "Car");
  EXPECT_NE(Find(car->driver.GetText()), nullptr) << car->driver.GetText();
  ExpectNoErrors();
}

TEST_F(FreeplayBaseData, TheCrossingsGatePlaysItsAnimationsAndItsLightHasARedLamp) {
  EPrototype* gate = Find("mod:Prototypes/Objects/Rail/railgate.txp");
  ASSERT_NE(gate, nullptr);
  for (const char* animation : {"Opened", "Close", "Open"})
    EXPECT_NE(gate->animations.find(animation), gate->animations.end()) << animation;
  EPrototype* light = Find("mod:Prototypes/Objects/Rail/railgatelight.txp");
  ASSERT_NE(light, nullptr);
  ASSERT_EQ(light->lights.size(), 1u);
  EXPECT_EQ(light->lights.front()->lightType, LIGHT_TRAFFIC_RED);
  EXPECT_NE(Find("mod:Prototypes/Objects/Freeplay/debris.txp"), nullptr);
  EXPECT_NE(Find("mod:Prototypes/Houses/Freeplay/industry.txp"), nullptr);
  ExpectNoErrors();
}

TEST_F(FreeplayBaseData, TheGasTanksOneFireChildIsOfTheGasMaterialWhichExplodes) {
  EPrototype* tank = Find("mod:Prototypes/Objects/Freeplay/gastank.txp");
  ASSERT_NE(tank, nullptr);
  ASSERT_EQ(tank->fireChildren.size(), 1u);
  const BLString& material = tank->fireChildren[0]->GetInfo()->material;
  EXPECT_STREQ(material.GetText(), "gasexplosion");
  ESceneSpecTables tables;
  tables.LoadMaterials();
  const EMaterial* gas = tables.FindMaterial(material.GetText());
  ASSERT_NE(gas, nullptr);
  EXPECT_TRUE(gas->explode);
  ExpectNoErrors();
}

TEST_F(FreeplayBaseData, TheTrafficLightHasItsThreeLampsAndTheShopItsEntranceAndCivilians) {
  EPrototype* light = Find("mod:Prototypes/Objects/Traffic/trafficlight.txp");
  ASSERT_NE(light, nullptr);
  std::vector<int> kinds;
  for (const auto& lamp : light->lights) kinds.push_back(lamp->lightType);
  EXPECT_EQ(kinds,
            (std::vector<int>{LIGHT_TRAFFIC_GREEN, LIGHT_TRAFFIC_YELLOW, LIGHT_TRAFFIC_RED}));
  auto* shop =
      dynamic_cast<EHousePrototype*>(Find("mod:Prototypes/OpenHouses/Shop/shop_floor.txp"));
  ASSERT_NE(shop, nullptr);
  const EPrototypeDoor* entrance = shop->FindEntranceDoor();
  ASSERT_NE(entrance, nullptr);
  EXPECT_NE(Find(entrance->filename.GetText()), nullptr) << entrance->filename.GetText();
  auto* man = dynamic_cast<EPersonPrototype*>(Find("mod:Prototypes/Persons/Civil/civilman01.txp"));
  ASSERT_NE(man, nullptr);
  EXPECT_STREQ(man->name.GetText(), "Civil Man 01");  // one of the civilians' names
  EXPECT_EQ(man->role, ROLE_CIVILIAN);
  ExpectNoErrors();
}

}  // namespace
