// The base data's free-play map as the build writes it, read with the game
// objects' creators over the build's base data: its entries, boundary and
// weather, the named paths, areas and triggers, and the named objects free
// play's incidents and railway look for, each of its prototype (what the
// prototypes hold is FreeplayBaseDataTest's).
#include "FreeplayDataFixture.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObject.h"
#include "objects/houses/EHouse.h"
#include "objects/persons/EPerson.h"
#include "vehicles/roles/VehicleRegistration.h"
#include "world/mapactors/EMapFile.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/EVolumeActorCreators.h"
#include "world/mapactors/MapActorCreators.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneRegistries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class FreeplayMap : public freeplay_test::DataFolderTest {
 protected:
  void SetUp() override {
    RegisterMapActorCreators();
    RegisterVolumeActorCreators();
    EObject::RegisterObjectCreators();
    EPerson::RegisterPersonCreators();
    EHouse::RegisterHouseCreators();
    RegisterVehicles();
    // The build's data folder holds base/ with the written maps and models.
    UseDataFolder(TARVEX_BUILD_DATA_DIR "/");
    scene = std::make_unique<EScene>();
    EScene::SetInstance(scene.get());
  }
  void TearDown() override {
    scene->Clear();
    EScene::SetInstance(nullptr);
    scene.reset();
    EMissionConditions::DestroyInstance();
    DataFolderTest::TearDown();
  }
  std::string LastLine() const { return console.lines.empty() ? "" : console.lines.back(); }

  std::unique_ptr<EScene> scene;
};

TEST_F(FreeplayMap, HoldsThePointsAreasAndObjectsFreePlayLooksFor) {
  const std::string path = TARVEX_BUILD_DATA_DIR "/base/Maps/freeplay.txm";
  ASSERT_TRUE(std::filesystem::exists(path)) << path << " (written by make_default_map)";
  // The program's terrain: the engine heightfield's size, flat.
  const std::vector<uint16_t> flat(513 * 513, EScene::kFlatSample);
  ASSERT_TRUE(scene->SetHeightmap(513, 513, flat.data(), flat.size()));
  ASSERT_TRUE(
      LoadMapFile("mod:Maps/freeplay.txm", *scene, *EMissionConditions::GetMissionConditions()))
      << LastLine();
  // Without an engine the objects' models and animations stay unloaded;
  // what the map read itself reports would stand here.
  for (const std::string& line : console.lines)
    EXPECT_EQ(line.find("map"), std::string::npos) << line;

  int entries[3] = {0, 0, 0};
  int exits = 0;
  for (const EEntryExitPoint* point : scene->GetEntryExitPoints()) {
    ASSERT_GE(point->vehicleClass, 0);
    ASSERT_LE(point->vehicleClass, 2);
    if (point->kind == EEntryExitPoint::kEntry) ++entries[point->vehicleClass];
    if (point->kind == EEntryExitPoint::kExit) ++exits;
  }
  EXPECT_EQ(entries[EEntryExitPoint::kRoadVehicles], 1);
  EXPECT_EQ(entries[EEntryExitPoint::kBoats], 1);
  EXPECT_EQ(entries[EEntryExitPoint::kAircraft], 1);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(scene->GetBoundary().GetNumPoints(), 4);
  EXPECT_EQ(scene->GetMapValues().fog, 0.0f);
  EXPECT_EQ(scene->GetMapValues().snow, 0.0f);
  for (const char* name : {"escapepath1", "carthief1", "drowning", "train"}) {
    const auto* found = dynamic_cast<const EPath*>(scene->FindPath(name));
    ASSERT_NE(found, nullptr) << name;
    EXPECT_GE(found->GetPolygon().GetNumPoints(), 2) << name;
  }
  std::vector<std::string> names;
  for (ActorType type : {ACTOR_VIRTUAL, ACTOR_TRIGGER}) {
    std::vector<EActor*> actors;
    scene->GetActors(type, actors);
    for (const EActor* actor : actors) names.push_back(actor->GetName().GetText());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"railgatearea_a_0", "railgatearea_b_0",
                                             "railtrigger_0", "railtrigger_0", "traffica"}));

  // Each named object of the map and the prototype it is of.
  std::map<std::string, std::string> objects;
  std::vector<EActor*> actors;
  for (ActorType type : {ACTOR_OBJECT, ACTOR_HOUSE, ACTOR_VEHICLE}) {
    std::vector<EActor*> ofType;
    scene->GetActors(type, ofType);
    actors.insert(actors.end(), ofType.begin(), ofType.end());
  }
  for (EActor* actor : actors) {
    auto* object = dynamic_cast<EGenericObject*>(actor);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->GetPrototype(), nullptr) << object->GetName().GetText();
    objects[object->GetName().GetText()] = object->GetPrototype()->file.GetText();
  }
  const std::map<std::string, std::string> expected = {
      {"railgate_a_0", "Objects/Rail/railgate.txp"},
      {"railgate_b_0", "Objects/Rail/railgate.txp"},
      {"railgatelight_a_0", "Objects/Rail/railgatelight.txp"},
      {"railgatelight_b_0", "Objects/Rail/railgatelight.txp"},
      {"stolencar", "Vehicles/Civil/civilcar.txp"},
      {"ccar1", "Vehicles/Civil/civilcar.txp"},
      {"ccard1", "Objects/Freeplay/debris.txp"},
      {"industry_contam1", "Houses/Freeplay/industry.txp"},
      {"gastank1", "Objects/Freeplay/gastank.txp"},
  };
  ASSERT_EQ(objects.size(), expected.size());
  for (const auto& [name, file] : expected) {
    ASSERT_EQ(objects.count(name), 1u) << name;
    EXPECT_NE(objects[name].find(file), std::string::npos) << name << ": " << objects[name];
  }
}

}  // namespace
