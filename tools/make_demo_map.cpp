// Writes the demo modification's maps "Maps/demo.txm" (the mission's) and
// "Maps/freeplay.txm" (the same town for free play) through the world
// model's own map writer (SaveMapFile), from a scene this tool fills with
// the game's own actors: so the files are maps of the current version, with
// the object records the game objects write themselves.
//
// The map: one block of a small town, 6400 units square (a boundary polygon
// 100 inside the edge), flat at height 0 over the whole terrain, with the
// floor texture "mod:/Maps/demo/demo.tft". An east-west street (y 3200) meets a north-south one (x
// 3200) at a junction; the burning two-storey house "demo_house" stands at the junction's
// north-east corner (3900, 3900), with the trigger "house_trigger" around it (600 square, persons
// and vehicles); three plain houses "house_1" .. "house_3" complete the block; four trees "tree_1"
// .. "tree_4" line the streets, the hydrant "hydrant_1" stands at the corner (3500, 3450), two
// parked civil cars "parked_1", "parked_2" at the east street's kerb. The units arrive at the entry
// point on the west edge of the east-west street (and leave at its exit point); the paths
// "street_ew" and "street_ns" run along the streets, "escape" away from the house; the waiting
// point "bystanders" across the street from the house, where onlookers gather; the stopping point
// "halt_house" (a car halt) in front of the house on "street_ew".
//
// The free-play map is the mission's town with what free play looks for
// added: passers-by walk from spawn points along "walk_ns" and "walk_ew"
// and cars drive along "drive_ew" (each path removes who reaches its end);
// the escape paths "escapepath1" and "escapepath2" lead out of the town from
// the junction, the car thief's "carthief1" along the west street; the
// civil car "stolencar" stands at the west street's kerb, the accident car
// "ccar1" with its debris "ccard1" at the south street's and the gas tank
// "gastank1" between house_2 and the south street; the track "train" runs along the north edge
// (the town has no trains or level crossings, no water and no shop).
//
// Usage: make_demo_map <data folder> (the build tree's data/, holding
// base/ and mods/Demo/ with its prototypes); writes mods/Demo/Maps/demo.txm
// and mods/Demo/Maps/freeplay.txm.
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/xml/XmlFileAccess.h"
#include "framework/game/GameFramework.h"
#include "gfx/manager/GFX.h"
#include "ostra71/game/Ostra.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObject.h"
#include "objects/houses/EHouse.h"
#include "objects/persons/EPerson.h"
#include "vehicles/roles/VehicleRegistration.h"
#include "world/mapactors/EMapFile.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/mapactors/EStoppingPoint.h"
#include "world/mapactors/ETrigger.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/mapactors/EVolumeActorCreators.h"
#include "world/mapactors/MapActorCreators.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneRegistries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr float kSide = 6400.0f;
constexpr float kMid = kSide / 2.0f;
// The ground the map's objects and points stand on.
constexpr float kGround = 0.0f;
// The terrain: as many samples as the program's terrain has (the engine
// heightfield's 513 x 513, which a map's heightmap must not exceed), all
// at the ground's height (sample 20000 is -782, each step 1/16 unit).
constexpr int kSamples = EScene::kMaxHeightmapSize;
constexpr uint16_t kGroundSample =
    static_cast<uint16_t>(EScene::kFlatSample + (kGround + 782.0f) * 16.0f);

// The map's camera: its place on the x axis, its height and its pitch
// (degrees down from the horizontal); the map screen's base.
constexpr float kCameraX = 1000.0f;
constexpr float kCameraHeight = 3500.0f;
constexpr float kCameraPitch = 50.0f;
constexpr float kMapScreenBaseX = 219.0f;
constexpr float kMapScreenBaseY = 70.0f;

struct Point {
  float x, y;
};

struct Placed {
  const char* prototype;
  const char* name;
  Point at;
  float yawDegrees;
};

// Every game object of the map.
const std::vector<Placed>& Objects() {
  static const std::vector<Placed> objects = {
      {"mod:Prototypes/OpenHouses/Demo/demohouse_floor.txp", "demo_house", {3900, 3900}, 0},
      {"mod:Prototypes/Houses/Demo/plainhouse.txp", "house_1", {2400, 3950}, 0},
      {"mod:Prototypes/Houses/Demo/plainhouse.txp", "house_2", {2400, 2450}, 0},
      {"mod:Prototypes/Houses/Demo/plainhouse.txp", "house_3", {4000, 2450}, 90},
      {"mod:Prototypes/Objects/Demo/tree.txp", "tree_1", {1500, 3500}, 0},
      {"mod:Prototypes/Objects/Demo/tree.txp", "tree_2", {5000, 3500}, 0},
      {"mod:Prototypes/Objects/Demo/tree.txp", "tree_3", {2900, 5000}, 0},
      {"mod:Prototypes/Objects/Demo/tree.txp", "tree_4", {3500, 1500}, 0},
      {"mod:Prototypes/Objects/Demo/hydrant.txp", "hydrant_1", {3500, 3450}, 0},
      {"mod:Prototypes/Vehicles/Demo/demo_civilcar.txp", "parked_1", {4800, 3400}, 0},
      {"mod:Prototypes/Vehicles/Demo/demo_civilcar.txp", "parked_2", {5400, 3400}, 0},
  };
  return objects;
}

// The game objects free play adds.
const std::vector<Placed>& FreeplayObjects() {
  static const std::vector<Placed> objects = {
      {"mod:Prototypes/Vehicles/Civil/civilcar.txp", "stolencar", {2600, 3400}, 0},
      {"mod:Prototypes/Vehicles/Civil/civilcar.txp", "ccar1", {3400, 2300}, 90},
      {"mod:Prototypes/Objects/Freeplay/debris.txp", "ccard1", {3400, 2620}, 0},
      {"mod:Prototypes/Objects/Freeplay/gastank.txp", "gastank1", {2920, 2200}, 0},
  };
  return objects;
}

OstMatrix3x3_cl TurnAboutZ(float degrees) {
  const float r = degrees * 3.14159265f / 180.0f;
  OstMatrix3x3_cl m;
  const float c = std::cos(r);
  const float s = std::sin(r);
  const float values[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) m.m[i] = values[i];
  return m;
}

// Appends the points to an empty polygon.
void Fill(EPolygon& polygon, const std::vector<Point>& points, bool closed) {
  polygon.SetRecordUndo(false);
  for (const Point& p : points) polygon.AddPoint(p.x, p.y, kGround);
  polygon.SetClosed(closed);
}

std::vector<Point> Square(Point centre, float half) {
  return {{centre.x - half, centre.y - half},
          {centre.x + half, centre.y - half},
          {centre.x + half, centre.y + half},
          {centre.x - half, centre.y + half}};
}

EPath* AddPath(EScene& scene, const char* name, const std::vector<Point>& points) {
  auto* path = static_cast<EPath*>(scene.CreatePath());
  if (path == nullptr) return nullptr;
  EPolygon polygon;
  Fill(polygon, points, false);
  path->SetPolygon(polygon);
  path->SetName(name);
  return path;
}

bool Fail(const char* what) {
  std::fprintf(stderr, "make_demo_map: %s\n", what);
  return false;
}

// Makes the objects, named, on the ground.
bool PlaceObjects(EScene& scene, const std::vector<Placed>& objects) {
  EPrototypeManager* prototypes = EPrototypeManager::GetInstance();
  for (const Placed& placed : objects) {
    EPrototype* prototype = prototypes->FindPrototype(placed.prototype);
    if (prototype == nullptr) {
      std::fprintf(stderr, "make_demo_map: no prototype %s\n", placed.prototype);
      return false;
    }
    // The tool runs no command scripts, so none of the commands a
    // prototype names is known here: the object is made without them, as
    // its record has always been written, instead of asking for each name
    // and logging it as unknown.
    std::vector<BLString> commands;
    commands.swap(prototype->commands);
    ESceneObject* made = scene.CreateObject(prototype);
    commands.swap(prototype->commands);
    if (made == nullptr) {
      std::fprintf(stderr, "make_demo_map: cannot make %s\n", placed.name);
      return false;
    }
    auto* object = static_cast<EGenericObject*>(made);
    object->SetName(placed.name);
    object->SetPositionAndRotation(OstVector_cl(placed.at.x, placed.at.y, kGround),
                                   TurnAboutZ(placed.yawDegrees));
  }
  return true;
}

bool FillScene(EScene& scene) {
  const std::vector<uint16_t> samples(static_cast<size_t>(kSamples) * kSamples, kGroundSample);
  if (!scene.SetHeightmap(kSamples, kSamples, samples.data(), samples.size()))
    return Fail("the heightmap was refused");
  Fill(scene.GetBoundary(), Square({kMid, kMid}, kMid - 100.0f), true);
  scene.GetMapValues().floorTexture = "mod:/Maps/demo/demo.tft";
  // The view the editor opens the map with: from the west, above the
  // east-west street, looking down on the town.
  scene.GetMapValues().cameraPosition = OstVector_cl(kCameraX, kMid, kCameraHeight);
  scene.GetMapValues().cameraOrientation = OstVector_cl(0.0f, kCameraPitch, 0.0f);
  // How the mission's result rates the play (Min, Max and Factor in percent
  // of each, the factors summing to 100): the injured resident is one of
  // two injuries allowed, a death or the house burnt down costs most; the
  // time from 2 to 15 minutes (the time limit), the budget spent from 1,000
  // to the mission's 20,000. No medal.
  const int32_t scoring[EMapSceneValues::kScoringCount] = {0,    2,     15,  // injuries
                                                           0,    1,     30,  // deaths
                                                           0,    1,     15,  // burnt houses
                                                           0,    2,     5,   // burnt vehicles
                                                           0,    4,     5,   // burnt objects
                                                           2,    15,    15,  // time (minutes)
                                                           1000, 20000, 15,  // budget
                                                           0,    0};         // medal type and score
  std::copy_n(scoring, EMapSceneValues::kScoringCount, scene.GetMapValues().scoring);
  // The map screen's base where the program's default puts it
  // (tx_defaultbasepos_x and _y): a map read with none gets that one, so
  // the editor saves it.
  scene.GetMapScreenData().basePosition = {kMapScreenBaseX, kMapScreenBaseY};
  scene.SetTime(14, 30, 0);

  EEntryExitPoint entry;
  entry.kind = EEntryExitPoint::kEntry;
  entry.position = OstVector_cl(200.0f, kMid - 150.0f, kGround);
  entry.direction = OstVector_cl(1.0f, 0.0f, 0.0f);
  scene.AddEntryExitPoint(entry);
  EEntryExitPoint exit = entry;
  exit.kind = EEntryExitPoint::kExit;
  exit.position = OstVector_cl(200.0f, kMid + 150.0f, kGround);
  exit.direction = OstVector_cl(-1.0f, 0.0f, 0.0f);
  scene.AddEntryExitPoint(exit);

  EPath* street = AddPath(scene, "street_ew", {{200, kMid}, {kMid, kMid}, {kSide - 200, kMid}});
  if (street == nullptr ||
      AddPath(scene, "street_ns", {{kMid, 200}, {kMid, kSide - 200}}) == nullptr ||
      AddPath(scene, "escape", {{3900, 3400}, {kMid, kMid}, {kMid, 5800}}) == nullptr) {
    return Fail("cannot make the paths");
  }

  auto* trigger = static_cast<ETrigger*>(scene.CreateTrigger());
  if (trigger == nullptr) return Fail("cannot make the trigger");
  EPolygon area;
  Fill(area, Square({3900, 3900}, 600.0f), true);
  trigger->SetPolygon(area);
  trigger->SetHeight(800.0f);
  trigger->SetFilter(TRIGGER_FILTER_PERSONS | TRIGGER_FILTER_VEHICLES);
  trigger->RefreshMesh();
  trigger->SetName("house_trigger");

  auto* waiting = static_cast<EWaitingPoint*>(scene.CreateWaitingPoint());
  if (waiting == nullptr) return Fail("cannot make the waiting point");
  waiting->SetPosition(OstVector_cl(3900.0f, 2950.0f, kGround));
  waiting->SetDirection(OstVector_cl(0.0f, 1.0f, 0.0f));
  waiting->SetRadius(150.0f);
  waiting->SetCatchmentRadius(1200.0f);
  waiting->SetName("bystanders");

  auto* halt = static_cast<EStoppingPoint*>(scene.CreateStoppingPoint());
  if (halt == nullptr) return Fail("cannot make the stopping point");
  halt->SetKind(SPK_CAR_HALT);
  halt->SetPosition(OstVector_cl(3900.0f, kMid + 100.0f, kGround));
  halt->SetPath(street);
  halt->SetName("halt_house");

  return PlaceObjects(scene, Objects());
}

// A spawn point of the kind on the path's first node: every interval
// (give or take the variation) one of the prototype, which walks or drives
// along the path.
bool AddSpawnPoint(EScene& scene, const char* name, int32_t kind, EPath* path, EPath* escape,
                   const char* prototype, float interval, float speed) {
  EPrototype* made = EPrototypeManager::GetInstance()->FindPrototype(prototype);
  if (made == nullptr) {
    std::fprintf(stderr, "make_demo_map: no prototype %s\n", prototype);
    return false;
  }
  auto* point = static_cast<ESpawnPoint*>(scene.CreateSpawnPoint());
  if (point == nullptr || path == nullptr) return Fail("cannot make a spawn point");
  const EPolygonPoint* first = path->GetPolygon().GetPoints().GetHead()->GetValue();
  point->SetKind(kind);
  point->SetPosition(OstVector_cl(first->x, first->y, kGround));
  point->SetStandardPath(path);
  point->SetEscapePath(escape);
  point->SetOnPath(true);
  point->SetInterval(interval);
  point->SetVariation(interval / 2.0f);
  point->SetCountdown(interval / 4.0f);
  point->SetInitialSpeed(speed);
  point->AddEntry(made, 1.0f);
  point->SetName(name);
  return true;
}

// A path whose walkers and drivers leave the map at its end.
EPath* AddThroughPath(EScene& scene, const char* name, const std::vector<Point>& points) {
  EPath* path = AddPath(scene, name, points);
  if (path != nullptr) path->SetOnFinishDeleteObject(true);
  return path;
}

bool AddFreeplayPoints(EScene& scene) {
  // The pavements beside the streets and the east-bound lane.
  EPath* walkNs = AddThroughPath(scene, "walk_ns", {{kMid - 150, 200}, {kMid - 150, kSide - 200}});
  EPath* walkEw = AddThroughPath(scene, "walk_ew", {{kSide - 200, kMid - 240}, {200, kMid - 240}});
  EPath* drive = AddThroughPath(scene, "drive_ew", {{200, kMid - 60}, {kSide - 200, kMid - 60}});
  EPath* escape = AddPath(scene, "escapepath1", {{kMid, kMid}, {kMid, 400}});
  if (walkNs == nullptr || walkEw == nullptr || drive == nullptr || escape == nullptr ||
      AddPath(scene, "escapepath2", {{kMid, kMid}, {kSide - 400, kMid}}) == nullptr ||
      AddPath(scene, "carthief1", {{2600, kMid - 60}, {400, kMid - 60}}) == nullptr ||
      AddPath(scene, "train", {{kSide - 200, 6000}, {200, 6000}}) == nullptr) {
    return Fail("cannot make the free-play paths");
  }
  constexpr const char* kPasserby = "mod:Prototypes/Persons/Freeplay/passerby.txp";
  constexpr const char* kCar = "mod:Prototypes/Vehicles/Demo/demo_civilcar.txp";
  return AddSpawnPoint(scene, "passersby_ns", SPAWN_PERSON, walkNs, escape, kPasserby, 40.0f,
                       5.0f) &&
         AddSpawnPoint(scene, "passersby_ew", SPAWN_PERSON, walkEw, escape, kPasserby, 40.0f,
                       5.0f) &&
         AddSpawnPoint(scene, "traffic_ew", SPAWN_VEHICLE, drive, nullptr, kCar, 30.0f, 5.0f) &&
         PlaceObjects(scene, FreeplayObjects());
}

bool Save(EScene& scene, const std::filesystem::path& file) {
  const std::string target = "local:" + file.string();
  if (SaveMapFile(target.c_str(), scene, *EMissionConditions::GetMissionConditions())) return true;
  std::fprintf(stderr, "make_demo_map: cannot write %s\n", target.c_str());
  return false;
}

void QuietFiles(const char*) {}

// The game's code reports its errors on the console, in lines that begin
// with "?": the tool has no log file, so they go to the standard error.
void ReportErrorLine(const BLString& line) {
  if (line.Length() > 0 && line.GetText()[0] == '?') std::fprintf(stderr, "%s\n", line.GetText());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_map <data folder>\n");
    return 2;
  }
  const std::filesystem::path data = std::filesystem::absolute(argv[1]);
  const std::filesystem::path maps = data / "mods" / "Demo" / "Maps";
  std::error_code error;
  std::filesystem::create_directories(maps, error);
  if (error) {
    std::fprintf(stderr, "make_demo_map: cannot write %s: %s\n", maps.c_str(),
                 error.message().c_str());
    return 1;
  }
  BLLogFile::SetPathSource(nullptr);
  BLSetFilePrint(QuietFiles);
  BLGetConsole()->SetOutputCallback(ReportErrorLine);
  BLFileSettings& settings = BLGetFileSettings();
  settings.execDir = (data.string() + "/").c_str();
  settings.mod = "Demo";
  bool written = false;
  {
    FSDeviceLocal local;
    BLFSDeviceBase base;
    BLFSDeviceMod mod;
    // The prototypes are read through the devices, and the objects get
    // their models (and with them their bounds and their owned fire
    // objects) from the engine's headless back end, as the program gives
    // them: the map holds what the editor writes when it saves it
    // unchanged.
    XmlSetFileAccess(&XmlFileSystemAccess());
    Ostra::File.SetDataDirectory("mod:", "base:basedata\\");
    InitGFX(nullptr);
    GameFramework::Init();
    RegisterMapActorCreators();
    RegisterVolumeActorCreators();
    EObject::RegisterObjectCreators();
    EPerson::RegisterPersonCreators();
    EHouse::RegisterHouseCreators();
    RegisterVehicles();
    EPrototypeManager::GetInstance()->Rescan();
    auto scene = std::make_unique<EScene>();
    EScene::SetInstance(scene.get());
    // The mission's map, then the same town with free play's points.
    written = FillScene(*scene) && Save(*scene, maps / "demo.txm") && AddFreeplayPoints(*scene) &&
              Save(*scene, maps / "freeplay.txm");
    scene->Clear();
    EScene::SetInstance(nullptr);
    scene.reset();
    EMissionConditions::DestroyInstance();
    EPrototypeManager::DestroyInstance();
    GameFramework::Destroy();
    DestroyGFX();
  }
  XmlSetFileAccess(nullptr);
  BLFileSystem::DestroyInstance();
  return written ? 0 : 1;
}
