// The base data's free-play map as the build writes it, read with the game
// objects' creators over the build's base data: its entries, boundary and
// weather, the named paths, areas and triggers, and the named objects free
// play's incidents and railway look for, each of its prototype (what the
// prototypes hold is FreeplayBaseDataTest's); then, read in a game with
// the engine, the shop's civilians and the junction's traffic lights as
// free play uses them, and the models, effects and sounds of the base data
// that free play's objects and incidents ask for.
#include "FreeplayDataFixture.h"
#include "Game/freeplay/EFPEvent.h"
#include "Game/freeplay/EFreeplay.h"
#include "baselib/math/BLRand.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObject.h"
#include "objects/core/ObjectEnums.h"
#include "objects/houses/EHouse.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "objects_test/FakeObjectGameServices.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "gfx/engine/VVFileManager.h"
#include "gfx/particles/ParticleEffectTemplate.h"
#include "ostra71/game/Ostra.h"
#include "world/mapactors/ETrigger.h"
#include "world/scene/ESceneNeighbours.h"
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

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The scene's side of a running game.
class RunningGame : public ESceneNeighbours {
 public:
  bool IsGameRunning() const override { return true; }
};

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
    ESceneNeighbours::Set(nullptr);
    EObjectGameServices::Set(nullptr);
    if (engine) {
      Ostra::DeInit();
      Ostra::File.SetManager(previousFiles);
      previousFiles->Release();
      gameFiles->Release();
    }
    EMissionConditions::DestroyInstance();
    DataFolderTest::TearDown();
  }
  // No line of a kind from the first one on: "?" for errors, "!" for a
  // model that did not load.
  void ExpectNoLinesStartingWith(char mark, size_t first) const {
    for (size_t i = first; i < console.lines.size(); ++i)
      EXPECT_NE(console.lines[i][0], mark) << console.lines[i];
  }
  std::string LastLine() const { return console.lines.empty() ? "" : console.lines.back(); }
  // Reads the map on the program's terrain: the engine heightfield's
  // size, flat.
  bool LoadFreeplayMap() {
    const std::vector<uint16_t> flat(513 * 513, EScene::kFlatSample);
    return scene->SetHeightmap(513, 513, flat.data(), flat.size()) &&
           LoadMapFile("mod:Maps/freeplay.txm", *scene,
                       *EMissionConditions::GetMissionConditions());
  }
  EActor* Named(ActorType type, const char* name) const {
    std::vector<EActor*> actors;
    scene->GetActors(type, actors);
    for (EActor* actor : actors)
      if (actor->GetName() == BLString(name)) return actor;
    return nullptr;
  }

  // The engine, reading the models of the base data.
  bool StartEngine() {
    gameFiles = new VVFileManager(nullptr);
    gameFiles->AddRef();
    gameFiles->SetDataDirectory(0, "base:");
    previousFiles = Ostra::File.GetManager();
    previousFiles->AddRef();
    Ostra::File.SetManager(gameFiles);
    engine = true;
    return Ostra::Init(nullptr);
  }

  std::unique_ptr<EScene> scene;
  bool engine = false;
  VVFileManager* gameFiles = nullptr;
  IVFileStreamManager* previousFiles = nullptr;
  objects_test::FakeObjectGameServices game;
  RunningGame running;
};

TEST_F(FreeplayMap, HoldsThePointsAreasAndObjectsFreePlayLooksFor) {
  const std::string path = TARVEX_BUILD_DATA_DIR "/base/Maps/freeplay.txm";
  ASSERT_TRUE(std::filesystem::exists(path)) << path << " (written by make_default_map)";
  ASSERT_TRUE(LoadFreeplayMap()) << LastLine();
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
  EXPECT_EQ(names, (std::vector<std::string>{"railgatearea_a_0", "railgatearea_b_0", "traffic_1_1",
                                             "traffic_1_2", "railtrigger_0", "railtrigger_0",
                                             "traffic1"}));

  // Each named object of the map and the prototype it is of.
  std::multimap<std::string, std::string> objects;
  std::vector<EActor*> actors;
  for (ActorType type : {ACTOR_OBJECT, ACTOR_HOUSE, ACTOR_OPEN_HOUSE, ACTOR_VEHICLE}) {
    std::vector<EActor*> ofType;
    scene->GetActors(type, ofType);
    actors.insert(actors.end(), ofType.begin(), ofType.end());
  }
  for (EActor* actor : actors) {
    auto* object = dynamic_cast<EGenericObject*>(actor);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->GetPrototype(), nullptr) << object->GetName().GetText();
    objects.emplace(object->GetName().GetText(), object->GetPrototype()->file.GetText());
  }
  const std::multimap<std::string, std::string> expected = {
      {"train", "Vehicles/Rail/locomotive.txp"},
      {"train", "Vehicles/Rail/wagon.txp"},
      {"railgate_a_0", "Objects/Rail/railgate.txp"},
      {"railgate_b_0", "Objects/Rail/railgate.txp"},
      {"railgatelight_a_0", "Objects/Rail/railgatelight.txp"},
      {"railgatelight_b_0", "Objects/Rail/railgatelight.txp"},
      {"stolencar", "Vehicles/Civil/civilcar.txp"},
      {"ccar1", "Vehicles/Civil/civilcar.txp"},
      {"ccard1", "Objects/Freeplay/debris.txp"},
      {"industry_contam1", "Houses/Freeplay/industry.txp"},
      {"gastank1", "Objects/Freeplay/gastank.txp"},
      {"traffic_1_1_10", "Objects/Traffic/trafficlight.txp"},
      {"traffic_1_2_10", "Objects/Traffic/trafficlight.txp"},
      {"shop", "OpenHouses/Shop/shop_floor.txp"},
  };
  ASSERT_EQ(objects.size(), expected.size());
  // Both in the order of their names and, for one name, of their ids.
  auto wanted = expected.begin();
  for (auto found = objects.begin(); found != objects.end(); ++found, ++wanted) {
    EXPECT_EQ(found->first, wanted->first);
    EXPECT_NE(found->second.find(wanted->second), std::string::npos)
        << found->first << ": " << found->second;
  }
}

// Each piece of the base data free play's objects and incidents ask for
// reads as the game reads it: the prototypes' models (and the gate's
// animations), the shooters'
// pistol, the particle effects of shots and lightning, the lightning's
// particle prototypes and the sounds of explosions and rain.
TEST_F(FreeplayMap, TheBaseDataHoldsTheModelsEffectsAndSoundsFreePlayAsksFor) {
  ASSERT_TRUE(StartEngine());
  // The scene the fixture made before the engine ran could not read the
  // adult animation set yet; what the pieces print comes after.
  const size_t first = console.lines.size();
  enum Kind { kPrototype, kModel, kEffect, kParticlePrototype, kSound };
  struct Piece {
    const char* path;
    Kind kind;
  };
  const Piece pieces[] = {
      {"mod:Prototypes/Vehicles/Civil/civilcar.txp", kPrototype},
      {"mod:Prototypes/Objects/Freeplay/debris.txp", kPrototype},
      {"mod:Prototypes/Objects/Freeplay/gastank.txp", kPrototype},
      {"mod:Prototypes/Vehicles/Rail/locomotive.txp", kPrototype},
      {"mod:Prototypes/Vehicles/Rail/wagon.txp", kPrototype},
      {"mod:Prototypes/Objects/Rail/railgate.txp", kPrototype},
      {"mod:Prototypes/Objects/Rail/railgatelight.txp", kPrototype},
      {"mod:Prototypes/Objects/Traffic/trafficlight.txp", kPrototype},
      {"mod:Prototypes/Houses/Freeplay/industry.txp", kPrototype},
      {"mod:Prototypes/Persons/Civil/civilman01.txp", kPrototype},
      {"mod:/Models/Objects/Equipment/gun.O3O", kModel},
      {"mod:Emitters/bulletimpact01.xml", kEffect},
      {"mod:Emitters/bloodsplash01.xml", kEffect},
      {"mod:Prototypes/Objects/Particles/lightning01.txp", kParticlePrototype},
      {"mod:Prototypes/Objects/Particles/lightning02.txp", kParticlePrototype},
      {"mod:Audio/FX/destruction/explosion04.wav", kSound},
      {"mod:Audio/FX/weather/rain.wav", kSound},
  };
  for (const Piece& piece : pieces) {
    SCOPED_TRACE(piece.path);
    switch (piece.kind) {
      case kPrototype: {
        EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(piece.path);
        ASSERT_NE(prototype, nullptr);
        ASSERT_NE(prototype->entity, nullptr);
        // As an object of it does: its animations meet the model's sequences.
        prototype->SetupModel(prototype->entity, false);
        break;
      }
      case kModel: {
        OstBaseEntity_cl* entity = Ostra::Game.CreateEntity(
            "OstBaseEntity_cl", OstVector_cl(0.0f, 0.0f, 0.0f), nullptr, piece.path);
        ASSERT_NE(entity, nullptr);
        Ostra::Game.RemoveEntityAndFreeModel(entity);
        break;
      }
      case kEffect: {
        ParticleEffectTemplate effect;
        ASSERT_TRUE(effect.Load(piece.path));
        EXPECT_GT(effect.GetLayerCount(), 0);
        break;
      }
      case kParticlePrototype: {
        // Its model names the effect below "mod:Emitters/".
        EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(piece.path);
        ASSERT_NE(prototype, nullptr);
        EXPECT_TRUE(prototype->particle);
        ParticleEffectTemplate effect;
        ASSERT_TRUE(effect.Load(BLString("mod:Emitters/%s.xml", prototype->modelName.GetText())));
        EXPECT_GT(effect.GetLayerCount(), 0);
        break;
      }
      case kSound: {
        // 16-bit PCM whose data chunk fills the rest of the file.
        BLFile* file = BLFileSystem::GetInstance()->Open(piece.path, BLFM_READ);
        ASSERT_NE(file, nullptr);
        uint8_t header[44] = {};
        const int got = file->Read(header, 44);
        const int size = file->GetSize();
        BLFileSystem::GetInstance()->Close(file);
        ASSERT_EQ(got, 44);
        auto u16 = [&header](int at) {
          return static_cast<uint32_t>(header[at] | header[at + 1] << 8);
        };
        auto u32 = [&u16](int at) { return u16(at) | u16(at + 2) << 16; };
        EXPECT_EQ(std::memcmp(header, "RIFF", 4), 0);
        EXPECT_EQ(std::memcmp(header + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(u16(20), 1u);   // PCM
        EXPECT_EQ(u16(34), 16u);  // bits
        EXPECT_EQ(std::memcmp(header + 36, "data", 4), 0);
        EXPECT_GT(u32(40), 0u);
        EXPECT_EQ(u32(40), static_cast<uint32_t>(size - 44));
        break;
      }
    }
  }
  ExpectNoLinesStartingWith('?', first);
  ExpectNoLinesStartingWith('!', first);
}

// In a game, with the engine's models: the railway has its train and a
// whole crossing; the shop holds its two civilians and one of them robs
// it; the junction's lights form their group with their stop areas, and a
// failure makes the group blink and switches on the trigger "traffic1"
// until a repair.
TEST_F(FreeplayMap, InAGameFreePlayFindsItsRailwayRobsTheShopAndSwitchesTheLights) {
  ASSERT_TRUE(StartEngine());
  game.gameRunning = true;
  game.Install();
  ESceneNeighbours::Set(&running);
  ASSERT_TRUE(LoadFreeplayMap()) << LastLine();

  auto* shop = dynamic_cast<EOpenHouse*>(Named(ACTOR_OPEN_HOUSE, "shop"));
  ASSERT_NE(shop, nullptr);
  ASSERT_EQ(shop->NumNonSquadPersonsInside(), 2);
  std::vector<EPerson*> inside;
  for (EGenericObject* object : shop->GetNonSquadPersonsInside()) {
    inside.push_back(dynamic_cast<EPerson*>(object));
    ASSERT_NE(inside.back(), nullptr);
    EXPECT_EQ(inside.back()->GetRole(), ROLE_CIVILIAN);
  }
  const ETrafficLightGroup* group = scene->FindTrafficLightGroup(1);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->lights.size(), 2u);
  std::vector<EGenericObject*> lights;
  for (const auto& [index, light] : group->lights) {
    lights.push_back(static_cast<EGenericObject*>(light));
    EXPECT_TRUE(lights.back()->HasVirtualObject()) << index;
  }
  auto* trigger = dynamic_cast<ETrigger*>(Named(ACTOR_TRIGGER, "traffic1"));
  ASSERT_NE(trigger, nullptr);

  EFreeplay freeplay;
  freeplay.LoadParameters();
  for (const auto& event : freeplay.GetEvents()) event->Reset(freeplay.GetParameters());
  // The railway: the locomotive leads its wagon, crossing 0 is whole.
  freeplay.SetupRailway();
  ASSERT_EQ(freeplay.GetTrainVehicles().size(), 2u);
  const EGenericObject* locomotive = freeplay.GetLocomotive();
  ASSERT_NE(locomotive, nullptr);
  EXPECT_NE(std::string(locomotive->GetPrototype()->file.GetText()).find("locomotive"),
            std::string::npos);
  ASSERT_EQ(freeplay.GetCrossingCount(), 1);
  const EFreeplayCrossing& crossing = freeplay.GetCrossing(0);
  for (int id : {crossing.gateA, crossing.gateB, crossing.lightA, crossing.lightB, crossing.areaA,
                 crossing.areaB, crossing.triggers[0], crossing.triggers[1]})
    EXPECT_NE(scene->GetActor(id), nullptr) << id;
  freeplay.InitTrafficLights();
  EXPECT_FALSE(trigger->IsActive());
  BLSrand(3);
  OstVector_cl at(0.0f, 0.0f, 0.0f);
  ASSERT_TRUE(freeplay.FindEvent(kFPShopLifting)->TryStart(freeplay, at)) << LastLine();
  const bool firstRobs = inside[0]->GetRole() == ROLE_GANGSTER;
  EPerson* thief = firstRobs ? inside[0] : inside[1];
  EPerson* keeper = firstRobs ? inside[1] : inside[0];
  EXPECT_EQ(thief->GetRole(), ROLE_GANGSTER);
  EXPECT_EQ(keeper->GetRole(), ROLE_CIVILIAN);
  EXPECT_TRUE(thief->IsFleeing());
  EXPECT_TRUE(keeper->HasAnyAction());  // waits, runs out, waves for help
  EXPECT_EQ(console.Count("?open house has NO entrance door!"), 0);

  ASSERT_TRUE(freeplay.FindEvent(kFPTrafficLightFailure)->TryStart(freeplay, at));
  EXPECT_TRUE(trigger->IsActive());
  for (EGenericObject* light : lights) {
    EXPECT_EQ(light->GetTrafficLightPhase(), 3);
    EXPECT_NE(light->GetObjectFlags() & OF_USABLE, 0u);
  }
  ASSERT_TRUE(freeplay.RepairTrafficLight(lights[1]));
  EXPECT_FALSE(trigger->IsActive());
  for (EGenericObject* light : lights) {
    EXPECT_NE(light->GetTrafficLightPhase(), 3);
    EXPECT_EQ(light->GetObjectFlags() & OF_USABLE, 0u);
  }
}

}  // namespace
