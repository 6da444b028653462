// The demo mission through the game's own loaders: the campaign starts it
// ("mission 1"), the Game loads the map the world model wrote and the
// mission script the script host compiles, and the test plays it by
// driving the game objects through the script API and the Game: units
// ordered from the squad catalogue arrive at the map's entry point, the
// players' commands are the mod's command scripts run by
// Game::ExecuteCommand. The mission's logic decides success and failure;
// the test checks what the game shows. Seeded (BLSrand(1)) on the test's
// clocks, so each run is the same.
#include "DemoGame.h"

#include "Game/game/Game.h"
#include "Game/mods/EModManager.h"
#include "Game/squad/ESquadArrivals.h"
#include "Game/squad/ESquadVehicleCatalogue.h"
#include "baselib/math/BLRand.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/text/BLString.h"
#include "baselib/xml/StringTableManager.h"
#include "input/backend/ScriptedInputBackend.h"
#include "input/manager/Input.h"
#include "input/manager/InputManager.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/persons/EPerson.h"
#include "physics/PHGeom.h"
#include "physics/PHRigidBody.h"
#include "platform_test/ReadFile.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "ostra71/game/Ostra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace demo_test {
namespace {

constexpr const char* kEngine = "mod:Prototypes/Vehicles/Demo/demo_engine.txp";
constexpr const char* kAmbulance = "mod:Prototypes/Vehicles/Demo/demo_ambulance.txp";
constexpr const char* kDoctorCar = "mod:Prototypes/Vehicles/Demo/demo_doctorcar.txp";
constexpr const char* kFirefighter = "mod:Prototypes/Persons/Demo/demo_firefighter.txp";
constexpr const char* kParamedic = "mod:Prototypes/Persons/Demo/demo_paramedic.txp";
constexpr const char* kDoctor = "mod:Prototypes/Persons/Demo/demo_doctor.txp";

// The scene's game objects of a prototype, in id order.
std::vector<int> ObjectsOf(const char* prototype) {
  std::vector<int> ids;
  EScene* scene = EScene::GetInstance();
  for (auto* node = scene->GetGameObjects().GetFirst(); node != nullptr;
       node = scene->GetGameObjects().GetNext(node)) {
    const auto* object = static_cast<const EGenericObject*>(node->GetValue());
    const EPrototype* p = object->GetPrototype();
    if (p != nullptr && BLStrICmp(p->file.GetText(), prototype) == 0) ids.push_back(node->GetKey());
  }
  return ids;
}

// An order as the vehicle browser places it: the catalogue's vehicle with
// its crew.
void Order(const char* prototype) {
  const ESquadVehicle* vehicle = ESquadVehicleCatalogue::GetInstance()->FindVehicle(prototype);
  ASSERT_NE(vehicle, nullptr) << prototype;
  ESquadOrder order;
  order.prototype = vehicle->prototype;
  order.seats = vehicle->seats;
  order.transportPlaces = vehicle->transportPlaces;
  order.speed = static_cast<float>(vehicle->speed);
  order.price = vehicle->price;
  for (const ESquadCrew& crew : vehicle->crews) order.crew.push_back(crew.prototype);
  DemoWorld::Get().GetGame()->GetSquadArrivals().Order(order);
}

// Runs the statements on the handle "u" (of the type: "Person",
// "Vehicle", "GameObject" ...) of the game object and answers what they
// return; "t" is the actor of the target id.
double On(const char* type, int id, const std::string& body, int target = -1) {
  return DemoWorld::Get().Eval("[]() { Actor a = Game::GetActor(" + std::to_string(id) +
                               "); Actor t = Game::GetActor(" + std::to_string(target) + "); " +
                               type + " u(&a); " + body + " }()");
}

// Whether the condition on the object's handle "u" (of the type) holds.
bool Is(const char* type, int id, const std::string& condition) {
  return On(type, id, "return (" + condition + ") ? 1 : 0;") == 1.0;
}

// Frames until the condition holds, at most the count; whether it held.
// It is asked once a second of game time, every 20 frames (asking the
// script host compiles the question and costs more than a frame).
template <typename Condition>
bool FramesUntil(int most, Condition condition) {
  for (int f = 0; f < most; f += 20) {
    if (condition()) return true;
    DemoWorld::Get().Frames(20);
  }
  return condition();
}

// Frames until the condition on the object's handle holds, at most the
// count.
bool UntilOn(int most, const char* type, int id, const std::string& condition) {
  return FramesUntil(most, [&] { return Is(type, id, condition); });
}

// The id of the game object named, -1 if there is none.
int Named(const char* name) {
  return static_cast<int>(DemoWorld::Get().Eval(
      std::string("[]() { GameObjectList l = Game::GetGameObjects(\"") + name +
      "\"); return l.GetNumObjects() == 1 ? l.GetObject(0)->GetID() : -1; }()"));
}

// A unit's command on the target, as the player gives it (the commands the
// mod's command scripts define); whether the game took it.
bool Command(const char* command, int unit, int target) {
  return On("GameObject", unit,
            std::string("return Game::ExecuteCommand(\"") + command + "\", &u, &t);",
            target) == 1.0;
}

class DemoMission : public testing::Test {
 protected:
  // The modification is a copy: the quick save writes into its folder.
  // The keys come from a keyboard of the input's scripted back end, read
  // by the input manager as the program reads the platform's.
  static void SetUpTestSuite() {
    s_folder = new DemoFolder(true);
    Input::SetBackendFactory([] {
      auto backend = std::make_unique<inputbackend::ScriptedInputBackend>();
      s_keyboard = &backend->AddKeyboard("Scripted Keyboard");
      return backend;
    });
    s_started = Input::Initialize(false) && DemoWorld::Get().Start(s_folder->Root());
    InputManager::GetInstance()->AcquireDevices();
  }
  static void TearDownTestSuite() {
    DemoWorld::Get().Stop();
    Input::Shutdown();
    Input::SetBackendFactory({});
    s_keyboard = nullptr;
    delete s_folder;
    s_folder = nullptr;
  }

  // Each test starts the campaign's mission afresh.
  void SetUp() override {
    ASSERT_TRUE(s_started) << testing::PrintToString(World().Console().lines);
    // The result of the test before paused the game; the campaign's start
    // plays on.
    World().Screens() = ResultScreens();
    World().Console().lines.clear();
    ASSERT_TRUE(World().Run("mission 1")) << testing::PrintToString(World().Console().lines);
    World().Frames(2);
  }

  static DemoWorld& World() { return DemoWorld::Get(); }
  static double Eval(const std::string& expression) { return World().Eval(expression); }

  static inline bool s_started = false;

 public:
  static inline DemoFolder* s_folder = nullptr;
  static inline inputbackend::ScriptedInputBackend::ScriptedDevice* s_keyboard = nullptr;
};

// The result of a play: the state when the game showed the success.
struct PlayResult {
  std::vector<std::string> state;
};

PlayResult s_plainPlay;

// A key of the keyboard (its scan code) pressed and released over two
// frames, as a player taps it.
void Tap(int scanCode) {
  for (int32_t data : {0x80, 0}) {
    inputbackend::ScriptedInputBackend::Push(*DemoMission::s_keyboard, scanCode, data);
    DemoWorld::Get().Frames(1);
  }
}
constexpr int kKeyF5 = 63;
constexpr int kKeyF9 = 67;

// What a save must carry: every game object by name and prototype (the ids
// run on), where it stands, whether it burns, its first action and the
// number of its actions, and a person's life, equipment, house and car;
// then the game's step count.
std::vector<std::string> GameState() {
  std::vector<std::string> lines;
  EScene* scene = EScene::GetInstance();
  for (auto* node = scene->GetGameObjects().GetFirst(); node != nullptr;
       node = scene->GetGameObjects().GetNext(node)) {
    const auto* object = static_cast<const EGenericObject*>(node->GetValue());
    const OstVector_cl at = object->GetObjectPosition();
    const EPrototype* p = object->GetPrototype();
    const EActionQueue& actions = object->GetActionQueue();
    char line[512];
    const OstVector_cl centre = object->GetPosition();
    int n = std::snprintf(
        line, sizeof line,
        "%s %s %.2f %.2f %.2f centre %.2f %.2f %.2f model %d burning %d actions %d %s",
        object->GetName().GetText(), p != nullptr ? p->file.GetText() : "-", at.x, at.y, at.z,
        centre.x, centre.y, centre.z, object->GetEntity() != nullptr ? 1 : 0,
        object->IsBurning() ? 1 : 0, actions.GetCount(),
        actions.IsEmpty() ? "-" : actions.GetFirstClassName());
    if (const auto* person = dynamic_cast<const EPerson*>(object)) {
      std::snprintf(line + n, sizeof line - n, " life %.2f equipment %u house %s car %s",
                    person->GetLife(), person->GetHeldEquipment(),
                    person->GetEnteredHouse() != nullptr ? "yes" : "no",
                    person->GetVehicle() != nullptr ? "yes" : "no");
    }
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  lines.push_back("step " + std::to_string(DemoWorld::Get().GetGame()->GetGameStepCount()));
  return lines;
}

// The game lists the modification by its info file, with its icon, as the
// mods menu shows it; the editor finds the tag marker tx_tagmarker names.
TEST_F(DemoMission, TheGameListsTheModWithItsIconAndFindsItsTagMarker) {
  EModManager* mods = EModManager::GetInstance();
  mods->Rescan();
  const EModInfo* info = mods->FindFolder("Demo");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(BLString("%S", info->name.GetText()), BLString("Demo"));
  EXPECT_EQ(BLString("%S", info->author.GetText()), BLString("Tarvex"));
  // A DDS surface of 64 x 64 pixels, 24 bits each.
  bool read = false;
  const std::string icon = test_support::ReadFile(info->preview.GetText(), &read);
  ASSERT_TRUE(read) << info->preview.GetText();
  ASSERT_EQ(icon.size(), 128u + 64u * 64u * 3u);
  EXPECT_EQ(icon.substr(0, 4), "DDS ");

  EPrototype* marker =
      EPrototypeManager::GetInstance()->FindPrototype("mod:Prototypes/Objects/Misc/3dcursor.txp");
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(
      std::filesystem::is_regular_file(s_folder->ModPath("Models/Objects/Misc/3dcursor.o3o")));
}

TEST_F(DemoMission, StartsWithTheHouseBurningAndTwoResidentsTrappedInside) {
  const int house = Named("demo_house");
  ASSERT_NE(house, -1);
  EXPECT_TRUE(Is("GameObject", house, "u.IsBurning()"));
  for (const char* resident : {"demo_trapped", "demo_injured"}) {
    SCOPED_TRACE(resident);
    const int id = Named(resident);
    ASSERT_NE(id, -1);
    EXPECT_TRUE(Is("Person", id, "u.GetEnteredHouseID() == " + std::to_string(house)));
  }
  EXPECT_TRUE(Is("Person", Named("demo_injured"), "u.IsInjured()"));
  for (const char* objective : {"DEMO_OBJ_FIRE", "DEMO_OBJ_RESCUE", "DEMO_OBJ_TREAT"}) {
    EXPECT_EQ(Eval(std::string("Mission::HasObjective(\"") + objective + "\")"), 1.0) << objective;
  }
  // The map's objects, the world model's records.
  EXPECT_EQ(ObjectsOf("mod:Prototypes/Houses/Demo/plainhouse.txp").size(), 3u);
  EXPECT_EQ(ObjectsOf("mod:Prototypes/Objects/Demo/tree.txp").size(), 4u);
  EXPECT_NE(Named("hydrant_1"), -1);
  World().Frames(20);
  EXPECT_EQ(World().Screens().succeeded + World().Screens().failed, 0);
}

// The map loads into the terrain the program sets up from the engine's
// heightfield, and its ground is where its objects stand.
TEST_F(DemoMission, TheMapsGroundIsTheTerrainItsObjectsStandOn) {
  EXPECT_FALSE(World().Logged("?Invalid map size"));
  EXPECT_FALSE(World().Logged("?Load scene failed"));
  const EScene* scene = EScene::GetInstance();
  ASSERT_EQ(scene->GetHeightmapWidth(), 513);
  ASSERT_EQ(scene->GetHeightmapHeight(), 513);
  for (const char* name : {"demo_house", "house_3", "tree_1", "hydrant_1", "parked_2"}) {
    SCOPED_TRACE(name);
    const int id = Named(name);
    ASSERT_NE(id, -1);
    const auto* object = static_cast<const EGenericObject*>(scene->GetActor(id));
    const OstVector_cl at = object->GetStoredPosition();
    // The mesh vertex nearest the object: 128 units a cell, (0, 0) at the
    // middle of the 256 cells.
    const int i = static_cast<int>(std::lround(at.x / 128.0f)) + EScene::kTerrainCells / 2;
    const int j = static_cast<int>(std::lround(at.y / 128.0f)) + EScene::kTerrainCells / 2;
    EXPECT_FLOAT_EQ(scene->GetTerrainVertex(i, j)[2], 0.0f);
    EXPECT_NEAR(at.z, 0.0f, 1.0f);
    EXPECT_NEAR(object->GetBounds().minZ, 0.0f, 1.0f);
  }
}

// Every physics description the prototypes carry, as the prototype reader
// reads it with the program's physics serializer: a description that does
// not read (a missing attribute, a wrong element) loses its bodies or
// geometries.
TEST_F(DemoMission, ThePrototypesPhysicsDescriptionsAreRead) {
  const std::string vehicles = "mod:Prototypes/Vehicles/Demo/";
  const std::string persons = "mod:Prototypes/Persons/Demo/";
  const std::string house = "mod:Prototypes/OpenHouses/Demo/demohouse_";
  const struct {
    std::string prototype;
    int bodies;
    int geometries;
    bool isStatic;
    int routerGeometries;
  } kCases[] = {
      {kEngine, 1, 1, false, 1},
      {kAmbulance, 1, 1, false, 1},
      {kDoctorCar, 1, 1, false, 1},
      {vehicles + "demo_police.txp", 1, 1, false, 1},
      {vehicles + "demo_civilcar.txp", 1, 1, false, 1},
      {kFirefighter, 5, 5, false, 5},
      {kParamedic, 5, 5, false, 5},
      {kDoctor, 5, 5, false, 5},
      {persons + "demo_officer.txp", 5, 5, false, 5},
      {persons + "demo_civilian.txp", 5, 5, false, 5},
      {persons + "demo_injured.txp", 5, 5, false, 5},
      // The floors are walked on: no obstacles for the route finder.
      {house + "floor.txp", 1, 1, true, 0},
      {house + "wall.txp", 1, 6, true, 6},
      {house + "wall_upper.txp", 1, 5, true, 4},
      {house + "ceiling.txp", 1, 1, true, 1},
      {house + "door.txp", 1, 1, true, 1},
      {"mod:Prototypes/Houses/Demo/plainhouse.txp", 1, 1, true, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.prototype);
    const EPrototype* prototype =
        EPrototypeManager::GetInstance()->FindPrototype(c.prototype.c_str());
    ASSERT_NE(prototype, nullptr);
    ASSERT_NE(prototype->physicsObject, nullptr);
    const EPhysicsObject& physics = *prototype->physicsObject;
    ASSERT_EQ(physics.GetBodyCount(), c.bodies);
    int geometries = 0;
    int routerGeometries = 0;
    for (int b = 0; b < physics.GetBodyCount(); ++b) {
      for (int g = 0; g < physics.GetBody(b)->GetGeomCount(); ++g) {
        ++geometries;
        if (physics.GetRouterCollision(b, g)) ++routerGeometries;
      }
    }
    EXPECT_EQ(geometries, c.geometries);
    EXPECT_EQ(routerGeometries, c.routerGeometries);
    EXPECT_EQ(physics.IsStatic(), c.isStatic);
    // Nothing is simulated when the map loads.
    EXPECT_FALSE(physics.enabled);
  }
}

// A vehicle's physics box is its body: the size of the model, standing on
// the ground the model stands on.
TEST_F(DemoMission, AVehiclesPhysicsBoxIsItsModel) {
  const EScene* scene = EScene::GetInstance();
  for (const char* name : {"parked_1", "parked_2"}) {
    SCOPED_TRACE(name);
    const auto* car = static_cast<const EGenericObject*>(scene->GetActor(Named(name)));
    ASSERT_NE(car, nullptr);
    const EPhysicsObject* physics = car->GetPrototype()->physicsObject.get();
    ASSERT_NE(physics, nullptr);
    ASSERT_EQ(physics->GetBodyCount(), 1);
    ASSERT_EQ(physics->GetBody(0)->GetGeomCount(), 1);
    const PHGeom* geom = physics->GetBody(0)->GetGeom(0);
    ASSERT_EQ(geom->GetClass(), PHGeom::kBox);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    static_cast<const PHGeomBox*>(geom)->GetSize(x, y, z);
    const OstBoundingBox_cl& bounds = car->GetBounds();
    EXPECT_NEAR(x, bounds.maxX - bounds.minX, 1.0f);
    EXPECT_NEAR(y, bounds.maxY - bounds.minY, 1.0f);
    EXPECT_NEAR(z, bounds.maxZ - bounds.minZ, 1.0f);
    const OstVector_cl middle = physics->GetBody(0)->GetPosition() + geom->GetLocalPosition() +
                                physics->GetModelOffset() + car->GetStoredPosition();
    EXPECT_NEAR(middle.z, (bounds.minZ + bounds.maxZ) * 0.5f, 1.0f);
  }
}

// A person knocked down becomes the ragdoll its description gives, fitted
// to the person's skeleton where the person stands.
TEST_F(DemoMission, APersonsPhysicsIsARagdollFittedToItsSkeleton) {
  EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(
      "mod:Prototypes/Persons/Demo/demo_civilian.txp");
  ASSERT_NE(prototype, nullptr);
  auto* person = static_cast<EGenericObject*>(EScene::GetInstance()->CreateObject(prototype));
  ASSERT_NE(person, nullptr);
  person->SetPositionAndRotation(OstVector_cl(1500.0f, 2800.0f, 0.0f), OstMatrix3x3_cl());
  World().Frames(1);
  ASSERT_TRUE(person->EnablePhysicsSimulation(false, true));
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  const PHObject* ragdoll = person->GetPhysicsObject();
  ASSERT_EQ(physics->GetKind(ragdoll), EObjectPhysicsServices::kRigidBodies);
  // Pelvis, spine, head, right hand, left hand.
  ASSERT_EQ(physics->GetBodyCount(ragdoll), 5);
  std::vector<OstVector_cl> at;
  for (int b = 0; b < 5; ++b) {
    SCOPED_TRACE(b);
    at.push_back(physics->GetBodyPosition(ragdoll, b));
    EXPECT_NEAR(at.back().x, 1500.0f, 50.0f);
    EXPECT_NEAR(at.back().y, 2800.0f, 50.0f);
    EXPECT_GE(at.back().z, 50.0f);
    EXPECT_LE(at.back().z, 200.0f);
  }
  EXPECT_LT(at[0].z, at[1].z);
  EXPECT_LT(at[1].z, at[2].z);
  EXPECT_LT(at[3].y, 2800.0f);
  EXPECT_GT(at[4].y, 2800.0f);
  EXPECT_TRUE(person->DisablePhysicsSimulation(true));
  EScene::GetInstance()->DeleteActor(person);
}

// The modification's texts follow the program's language through the
// program's string-table list: "de" finds the German list in the language
// folder, which names the modification's German table first; a language
// without a list of its own reads the English tables. The program's texts
// are read after the modification's in every case.
TEST_F(DemoMission, TheModsStringsFollowTheLanguage) {
  BLFileSettings& settings = BLGetFileSettings();
  const BLString language = settings.language;
  const struct {
    const char* language;
    const char16_t* mission;
    const char16_t* objective;
    std::vector<std::string> tables;
  } kCases[] = {
      {"de",
       u"Hausbrand",
       u"L\u00f6sche das brennende Haus",
       {"Loaded mod:lang/de/Specs/strings.xml", "Loaded mod:Specs/strings.xml",
        "Loaded base:Specs/strings.xml"}},
      {"en",
       u"House fire",
       u"Extinguish the burning house",
       {"Loaded mod:Specs/strings.xml", "Loaded base:Specs/strings.xml"}},
      {"fr",
       u"House fire",
       u"Extinguish the burning house",
       {"Loaded mod:Specs/strings.xml", "Loaded base:Specs/strings.xml"}},
  };
  StringTableManager& strings = StringTableManager::GetInstance();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.language);
    settings.language = c.language;
    World().Console().lines.clear();
    ASSERT_TRUE(World().Run("switchmod Demo"));
    std::vector<std::string> tables;
    for (const std::string& line : World().Console().lines) {
      const size_t at = std::min(line.find("Loaded "), line.find("Failed to load "));
      if (at != std::string::npos && line.find("strings.xml") != std::string::npos)
        tables.push_back(line.substr(at));
    }
    EXPECT_EQ(tables, c.tables);
    EXPECT_EQ(std::u16string(strings.GetString(u"DEMO_MISSION")), c.mission);
    EXPECT_EQ(std::u16string(strings.GetString(u"DEMO_OBJ_FIRE")), c.objective);
    // A text only the program's table has.
    EXPECT_NE(strings.FindString(u"APP_NAME"), nullptr);
  }
  settings.language = language;
  // The other tests see the keys, as with no table loaded.
  strings.Clear();
}

// Plays the mission from its start to the success as a player does: orders
// the units, drives them to the house and gives the crews their commands.
// Half way (the firefighters at the fire with their hoses) F5 saves the
// game; with reload the mission is then started afresh and F9 loads the
// save, which must give back the state saved, before the play goes on.
void PlayToTheResult(bool reload, PlayResult* result) {
  // Each play from a start with both random generators seeded.
  BLSrand(1);
  Ostra::Game.SetRandSeed(1);
  ASSERT_TRUE(DemoWorld::Get().Run("mission 1"));
  DemoWorld::Get().Frames(2);
  Order(kEngine);
  Order(kAmbulance);
  Order(kDoctorCar);
  // They arrive at the entry point, each after its travel time over the
  // in-game map's road path at its own speed (the doctor's car first).
  ASSERT_TRUE(FramesUntil(2000, [&] {
    return ObjectsOf(kDoctor).size() == 1 && ObjectsOf(kEngine).size() == 1 &&
           ObjectsOf(kAmbulance).size() == 1;
  }));
  const int engine = ObjectsOf(kEngine).at(0);
  const int ambulance = ObjectsOf(kAmbulance).at(0);
  const int doctorCar = ObjectsOf(kDoctorCar).at(0);
  const std::vector<int> firefighters = ObjectsOf(kFirefighter);
  const std::vector<int> paramedics = ObjectsOf(kParamedic);
  const int doctor = ObjectsOf(kDoctor).at(0);
  ASSERT_EQ(firefighters.size(), 2u);
  ASSERT_EQ(paramedics.size(), 2u);
  const int house = Named("demo_house");
  const int trapped = Named("demo_trapped");
  const int injured = Named("demo_injured");

  // The vehicles drive to the house and the crews get out.
  const struct {
    int vehicle;
    float x, y;
  } kParking[] = {
      {engine, 3300.0f, 3500.0f}, {ambulance, 3250.0f, 3200.0f}, {doctorCar, 2700.0f, 3250.0f}};
  for (const auto& p : kParking) {
    On("Vehicle", p.vehicle,
       "u.PushActionMove(ACTION_NEWLIST, " + std::to_string(p.x) + "f, " + std::to_string(p.y) +
           "f, 0.0f); return 1;");
  }
  for (const auto& p : kParking)
    ASSERT_TRUE(UntilOn(2000, "GameObject", p.vehicle, "!u.HasAnyAction()")) << p.vehicle;
  std::vector<int> crew = firefighters;
  crew.insert(crew.end(), paramedics.begin(), paramedics.end());
  crew.push_back(doctor);
  for (int id : crew) {
    On("Person", id,
       "Actor car = Game::GetActor(u.GetEnteredCarID()); "
       "u.PushActionLeaveCar(ACTION_NEWLIST, &car); return 1;");
  }
  for (int id : crew) ASSERT_TRUE(UntilOn(200, "Person", id, "u.GetEnteredCarID() == -1")) << id;

  // The firefighters take their hoses from the engine's locker and put the
  // fire out with them.
  for (int id : firefighters) {
    EXPECT_TRUE(Is("Person", id, "u.GetEquipment() == EQUIP_NONE")) << id;
    ASSERT_TRUE(Command("Extinguish", id, house));
  }
  for (int id : firefighters)
    ASSERT_TRUE(UntilOn(400, "Person", id, "u.GetEquipment() == EQUIP_FIREHOSE")) << id;
  // Half way: the hoses in hand, the house still burning.
  ASSERT_TRUE(Is("GameObject", house, "u.IsBurning()"));
  DemoWorld::Get().Console().lines.clear();
  const std::string quicksave = DemoMission::s_folder->ModPath("Save/quicksave.txs");
  std::error_code error;
  std::filesystem::remove(quicksave, error);
  Tap(kKeyF5);
  // The modification's own quick save.
  ASSERT_TRUE(std::filesystem::exists(quicksave))
      << testing::PrintToString(DemoWorld::Get().Console().lines);
  const std::vector<std::string> saved = GameState();
  if (reload) {
    ASSERT_TRUE(DemoWorld::Get().Run("mission 1"));
    DemoWorld::Get().Frames(2);
    ASSERT_NE(GameState(), saved);
    DemoWorld::Get().Console().lines.clear();
    Tap(kKeyF9);
    EXPECT_FALSE(DemoWorld::Get().Logged("couldnt load game!"))
        << testing::PrintToString(DemoWorld::Get().Console().lines);
    EXPECT_EQ(GameState(), saved);
  }
  ASSERT_TRUE(UntilOn(3000, "GameObject", house, "!u.IsBurning()"));
  EXPECT_EQ(DemoWorld::Get().Eval("Mission::IsObjectiveAccomplished(\"DEMO_OBJ_FIRE\")"), 1.0);

  // They enter the house and lead both residents out.
  ASSERT_TRUE(Command("EnterHouse", firefighters[0], house));
  ASSERT_TRUE(UntilOn(1000, "Person", firefighters[0],
                      "u.GetEnteredHouseID() == " + std::to_string(house)));
  ASSERT_TRUE(Command("Rescue", firefighters[0], trapped));
  ASSERT_TRUE(UntilOn(1000, "Person", trapped, "u.GetEnteredHouseID() == -1"));
  ASSERT_TRUE(Command("EnterHouse", firefighters[1], house));
  ASSERT_TRUE(UntilOn(1000, "Person", firefighters[1],
                      "u.GetEnteredHouseID() == " + std::to_string(house)));
  ASSERT_TRUE(Command("Rescue", firefighters[1], injured));
  ASSERT_TRUE(UntilOn(1000, "Person", injured, "u.GetEnteredHouseID() == -1"));
  EXPECT_EQ(DemoWorld::Get().Eval("Mission::IsObjectiveAccomplished(\"DEMO_OBJ_RESCUE\")"), 1.0);

  // The doctor treats the injured one; a paramedic carries him to the
  // ambulance.
  ASSERT_TRUE(Command("Treat", doctor, injured));
  ASSERT_TRUE(UntilOn(2000, "Person", injured, "u.IsHealing() && u.GetLife() == u.GetMaxLife()"));
  ASSERT_TRUE(Command("Carry", paramedics[0], injured));
  ASSERT_TRUE(UntilOn(1000, "Person", paramedics[0], "u.IsCarryingAnything()"));
  ASSERT_TRUE(Command("Transport", paramedics[0], ambulance));
  ASSERT_TRUE(
      UntilOn(1000, "Person", injured, "u.GetEnteredCarID() == " + std::to_string(ambulance)));
  // The mission's logic sees it done: the game shows the success.
  ASSERT_TRUE(FramesUntil(100, [] { return DemoWorld::Get().Screens().succeeded == 1; }));
  EXPECT_EQ(DemoWorld::Get().Eval("Mission::IsObjectiveAccomplished(\"DEMO_OBJ_TREAT\")"), 1.0);
  EXPECT_EQ(DemoWorld::Get().Screens().failed, 0);
  result->state = GameState();
}

TEST_F(DemoMission, ThePlayersUnitsPutTheFireOutAndSaveBothResidents) {
  PlayToTheResult(false, &s_plainPlay);
}

// A quick save half way, a new start and the quick load play on to the
// same success, at the same step, as the play without them.
TEST_F(DemoMission, AQuickSaveHalfWayLoadsBackIntoTheSamePlay) {
  if (s_plainPlay.state.empty()) {
    PlayToTheResult(false, &s_plainPlay);
    ASSERT_FALSE(s_plainPlay.state.empty());
    World().Screens() = ResultScreens();
  }
  PlayResult loaded;
  PlayToTheResult(true, &loaded);
  EXPECT_EQ(loaded.state, s_plainPlay.state);
}

// Where every game object stands (by name and prototype, as the ids run
// on from one start to the next), after the fire engine is ordered and 160
// frames (8 s of game: it arrives and drives on) have run from a start with
// both random generators seeded.
std::vector<std::string> PlayFromTheStart() {
  BLSrand(1);
  Ostra::Game.SetRandSeed(1);
  DemoWorld::Get().Run("mission 1");
  Order(kEngine);
  // The engine's travel time over the in-game map's road path, and a while
  // on the map.
  FramesUntil(2000, [] { return ObjectsOf(kFirefighter).size() == 2; });
  DemoWorld::Get().Frames(100);
  std::vector<std::string> places;
  EScene* scene = EScene::GetInstance();
  for (auto* node = scene->GetGameObjects().GetFirst(); node != nullptr;
       node = scene->GetGameObjects().GetNext(node)) {
    const auto* object = static_cast<const EGenericObject*>(node->GetValue());
    const OstVector_cl at = object->GetObjectPosition();
    const EPrototype* p = object->GetPrototype();
    char line[256];
    std::snprintf(line, sizeof line, "%s %s %.3f %.3f %.3f", object->GetName().GetText(),
                  p != nullptr ? p->file.GetText() : "-", at.x, at.y, at.z);
    places.push_back(line);
  }
  std::sort(places.begin(), places.end());
  return places;
}

TEST_F(DemoMission, TwoSeededRunsFromTheStartAreTheSame) {
  const std::vector<std::string> first = PlayFromTheStart();
  EXPECT_EQ(first.size(), 16u);  // the map's 11, the 2 residents, the engine and its crew
  EXPECT_EQ(PlayFromTheStart(), first);
}

// A resident dies: the mission fails and says why.
TEST_F(DemoMission, FailsWhenATrappedResidentDies) {
  On("Person", Named("demo_trapped"), "u.Kill(INJUREREASON_FIRE); return 1;");
  ASSERT_TRUE(FramesUntil(100, [] { return DemoWorld::Get().Screens().failed == 1; }));
  EXPECT_EQ(World().Screens().failReason, "DEMO_FAIL_DEATH");
  EXPECT_EQ(World().Screens().succeeded, 0);
}

// The time limit runs out (the count-down set short) before the work is
// done: the mission fails for the time.
TEST_F(DemoMission, FailsWhenTheTimeRunsOut) {
  Eval("[]() { Mission::StartCountDown(2); return 1; }()");
  World().Frames(20);
  EXPECT_EQ(World().Screens().failed, 0);
  ASSERT_TRUE(FramesUntil(100, [] { return DemoWorld::Get().Screens().failed == 1; }));
  EXPECT_EQ(World().Screens().failReason, "DEMO_FAIL_TIME");
  EXPECT_EQ(World().Screens().succeeded, 0);
}

}  // namespace
}  // namespace demo_test
