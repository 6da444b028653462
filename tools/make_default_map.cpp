// Writes the base data's maps through the world model's own map writer,
// with the game objects made as the program makes them (the game objects'
// start-up over the base data, the scene's factory with the prototypes found
// by path):
// - the default map "Maps/default/default.txm", the map the editor opens at
//   its start and for each new map: a 513 x 513 heightmap, flat with a round
//   hill, the floor texture beside it, one plain object, a house and a
//   vehicle of the base data;
// - with "freeplay", the free-play map "Maps/freeplay.txm": flat, a closed
//   square boundary of 12800 (the incidents' area lies 2000 inside it), a
//   road entry and exit, a boat entry and an aircraft entry, clear weather,
//   no conditions, and the names free play looks for: the escape, car thief,
//   drowning and train paths; the train, a locomotive and a wagon on its
//   track (free play moves them to the track's start, 8000 further on,
//   when it begins); level crossing 0 with its gates, lights, the
//   road areas under the gates and the two pedestrian triggers; the two
//   traffic lights of group 1 at the junction in the middle, with their
//   stop areas and the trigger "traffic1" their failures switch on; the
//   car a thief takes, an accident car with its debris, the industry hall
//   of the contaminations, a gas tank, and the shop with two civilians
//   inside.
//
// Usage: make_default_map <base data folder> <output file> [freeplay]; the
// output's folder must exist. Exits 1, with "make_default_map: ..." on the
// error output, when a prototype is missing or the file cannot be written.
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <cstdio>
#include <string>
#include <vector>

#include "GameModes.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/xml/XmlFileAccess.h"
#include "ostra71/game/Ostra.h"
#include "world/mapactors/EMapFile.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ETrigger.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/scene/ESceneRegistries.h"
#include "objects/core/EGenericObject.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"

namespace {

constexpr int kSamples = EScene::kMaxHeightmapSize;
constexpr const char* kFloorTexture = "mod:/maps/default/default.tft";
// The hill: its middle (heightmap column and row; the terrain puts column
// c at x = (c - 256) x 64 and row r at y = (256 - r) x 64), its radius in
// samples and its top above the flat ground. It rises ahead of the
// editor's first camera, which stands over (0, 0).
constexpr double kHillColumn = 350.0;
constexpr double kHillRow = 256.0;
constexpr double kHillRadius = 48.0;
constexpr double kHillTop = 24000.0;

// One game object of a map: its prototype, where it stands and its name
// (none for null).
struct Placed {
  const char* prototype;
  float x, y;
  const char* name;
};
constexpr Placed kPlaced[] = {
    {"mod:Prototypes/Objects/Misc/bin.txp", 1400.0f, 300.0f, nullptr},
    {"mod:Prototypes/OpenHouses/Villa/villa_floor.txp", 2200.0f, -700.0f, nullptr},
    {"mod:Prototypes/Vehicles/Civil/taxi.txp", 1500.0f, -150.0f, nullptr},
};

// The free-play map's side; the railway runs north-south at x 8000 and
// crosses the east-west road (y = kFreeplayMid) there.
constexpr float kFreeplaySide = 12800.0f;
constexpr float kFreeplayMid = kFreeplaySide / 2.0f;
constexpr Placed kFreeplayPlaced[] = {
    // The locomotive first: the first train vehicle found leads.
    {"mod:Prototypes/Vehicles/Rail/locomotive.txp", 8000.0f, 4000.0f, "train"},
    {"mod:Prototypes/Vehicles/Rail/wagon.txp", 8000.0f, 4400.0f, "train"},
    {"mod:Prototypes/Objects/Rail/railgate.txp", 7800.0f, kFreeplayMid - 300.0f, "railgate_a_0"},
    {"mod:Prototypes/Objects/Rail/railgate.txp", 8200.0f, kFreeplayMid + 300.0f, "railgate_b_0"},
    {"mod:Prototypes/Objects/Rail/railgatelight.txp", 7750.0f, kFreeplayMid - 420.0f,
     "railgatelight_a_0"},
    {"mod:Prototypes/Objects/Rail/railgatelight.txp", 8250.0f, kFreeplayMid + 420.0f,
     "railgatelight_b_0"},
    {"mod:Prototypes/Vehicles/Civil/civilcar.txp", 4200.0f, kFreeplayMid + 300.0f, "stolencar"},
    {"mod:Prototypes/Vehicles/Civil/civilcar.txp", 10000.0f, 4000.0f, "ccar1"},
    {"mod:Prototypes/Objects/Freeplay/debris.txp", 10150.0f, 4000.0f, "ccard1"},
    {"mod:Prototypes/Houses/Freeplay/industry.txp", 3000.0f, 3000.0f, "industry_contam1"},
    {"mod:Prototypes/Objects/Freeplay/gastank.txp", 9500.0f, 9500.0f, "gastank1"},
    // The shop and the two civilians inside it (its hall reaches 300 to
    // either side in x and 200 in y).
    {"mod:Prototypes/OpenHouses/Shop/shop_floor.txp", 5000.0f, 8000.0f, "shop"},
    {"mod:Prototypes/Persons/Civil/civilman01.txp", 4850.0f, 8000.0f, nullptr},
    {"mod:Prototypes/Persons/Civil/civilman01.txp", 5150.0f, 8050.0f, nullptr},
    // The junction's traffic lights: group 1, members 1 and 2, 10 s each.
    {"mod:Prototypes/Objects/Traffic/trafficlight.txp", 6000.0f, kFreeplayMid - 250.0f,
     "traffic_1_1_10"},
    {"mod:Prototypes/Objects/Traffic/trafficlight.txp", 6800.0f, kFreeplayMid + 250.0f,
     "traffic_1_2_10"},
};

int Fail(const std::string& what) {
  std::fprintf(stderr, "make_default_map: %s\n", what.c_str());
  return 1;
}

std::vector<uint16_t> HillSamples() {
  std::vector<uint16_t> samples(static_cast<size_t>(kSamples) * kSamples);
  for (int row = 0; row < kSamples; ++row) {
    for (int column = 0; column < kSamples; ++column) {
      const double d = std::hypot(row - kHillRow, column - kHillColumn) / kHillRadius;
      const double lift = d < 1.0 ? kHillTop * 0.5 * (1.0 + std::cos(d * 3.14159265358979)) : 0.0;
      samples[static_cast<size_t>(row) * kSamples + column] =
          static_cast<uint16_t>(EScene::kFlatSample + std::lround(lift));
    }
  }
  return samples;
}

// The ground under (x, y): the heightmap sample the terrain mesh puts there.
float GroundAt(const EScene& scene, float x, float y) {
  const int i = static_cast<int>(x / 128.0f) + EScene::kTerrainCells / 2;
  const int j = static_cast<int>(y / 128.0f) + EScene::kTerrainCells / 2;
  const int row = kSamples - 1 - 2 * j;
  const int column = 2 * i;
  return EScene::SampleToHeight(scene.GetHeightmap()[static_cast<size_t>(row) * kSamples + column]);
}

// Makes the objects on the ground, named where the table names them.
int PlaceObjects(EScene& scene, const Placed* placed, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Placed& p = placed[i];
    EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(p.prototype);
    if (prototype == nullptr) return Fail(std::string("no prototype ") + p.prototype);
    ESceneObject* object = scene.CreateObject(prototype);
    if (object == nullptr) return Fail(std::string("cannot make ") + p.prototype);
    object->SetPosition(OstVector_cl(p.x, p.y, GroundAt(scene, p.x, p.y)));
    if (p.name != nullptr) static_cast<EGenericObject*>(object)->SetName(p.name);
  }
  return 0;
}

int WriteDefaultMap(EScene& scene) {
  const std::vector<uint16_t> samples = HillSamples();
  if (!scene.SetHeightmap(kSamples, kSamples, samples.data(), samples.size()))
    return Fail("the heightmap was refused");
  // The floor texture beside it (make_floor_texture writes it).
  scene.GetMapValues().floorTexture = kFloorTexture;
  return PlaceObjects(scene, kPlaced, std::size(kPlaced));
}

struct Corner {
  float x, y;
};

// Appends the corners to an empty polygon.
void Outline(EPolygon& polygon, std::initializer_list<Corner> corners, bool closed) {
  polygon.SetRecordUndo(false);
  for (const Corner& c : corners) polygon.AddPoint(c.x, c.y, 0.0f);
  polygon.SetClosed(closed);
}

// A square of the half size around (x, y).
void Square(EPolygon& polygon, float x, float y, float half) {
  Outline(polygon,
          {{x - half, y - half}, {x + half, y - half}, {x + half, y + half}, {x - half, y + half}},
          true);
}

int WriteFreeplayMap(EScene& scene) {
  constexpr float kSide = kFreeplaySide;
  constexpr float kMid = kFreeplayMid;
  const std::vector<uint16_t> flat(static_cast<size_t>(kSamples) * kSamples, EScene::kFlatSample);
  if (!scene.SetHeightmap(kSamples, kSamples, flat.data(), flat.size()))
    return Fail("the heightmap was refused");
  Outline(scene.GetBoundary(), {{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}}, true);
  scene.GetMapValues().fog = 0.0f;
  scene.GetMapValues().snow = 0.0f;
  struct Entry {
    int kind, vehicleClass;
    Corner at, direction;
  };
  for (const Entry& e :
       {Entry{EEntryExitPoint::kEntry, EEntryExitPoint::kRoadVehicles, {200, kMid}, {1, 0}},
        Entry{EEntryExitPoint::kExit, EEntryExitPoint::kRoadVehicles, {kSide - 200, kMid}, {1, 0}},
        Entry{EEntryExitPoint::kEntry, EEntryExitPoint::kBoats, {kMid, 200}, {0, 1}},
        Entry{EEntryExitPoint::kEntry, EEntryExitPoint::kAircraft, {kMid, kSide - 200}, {0, -1}}}) {
    EEntryExitPoint point;
    point.kind = e.kind;
    point.vehicleClass = e.vehicleClass;
    point.position = OstVector_cl(e.at.x, e.at.y, 0.0f);
    point.direction = OstVector_cl(e.direction.x, e.direction.y, 0.0f);
    scene.AddEntryExitPoint(point);
  }
  // The road under the gates, and the traffic lights' stop areas before
  // the junction.
  struct NamedArea {
    const char* name;
    Corner at;
    float half;
  };
  for (const NamedArea& a : {NamedArea{"railgatearea_a_0", {7800, kMid}, 150},
                             NamedArea{"railgatearea_b_0", {8200, kMid}, 150},
                             NamedArea{"traffic_1_1", {5900, kMid - 100}, 100},
                             NamedArea{"traffic_1_2", {6900, kMid + 100}, 100}}) {
    auto* area = static_cast<EVirtualObject*>(scene.CreateVirtualObject());
    if (area == nullptr) return Fail("cannot make a virtual object");
    EPolygon outline;
    Square(outline, a.at.x, a.at.y, a.half);
    area->SetPolygon(outline);
    area->SetName(a.name);
  }
  struct NamedPath {
    const char* name;
    std::initializer_list<Corner> points;
  };
  for (const NamedPath& p :
       {NamedPath{"escapepath1", {{kMid, kMid}, {kMid, 11000}, {11000, 11000}}},
        NamedPath{"escapepath2", {{kMid, kMid}, {2500, 2500}, {1000, 1000}}},
        NamedPath{"carthief1", {{4000, kMid}, {4000, 1000}, {11500, 1000}}},
        NamedPath{"drowning", {{3000, 9000}, {3000, 9800}}},
        NamedPath{"train", {{8000, 12000}, {8000, 800}}}}) {
    auto* path = static_cast<EPath*>(scene.CreatePath());
    if (path == nullptr) return Fail("cannot make a path");
    EPolygon outline;
    Outline(outline, p.points, false);
    path->SetPolygon(outline);
    path->SetName(p.name);
  }
  struct NamedTrigger {
    const char* name;
    Corner at;
    float half;
    int32_t filter;
  };
  for (const NamedTrigger& t :
       {NamedTrigger{"railtrigger_0", {7600, kMid}, 200, TRIGGER_FILTER_PERSONS},
        NamedTrigger{"railtrigger_0", {8400, kMid}, 200, TRIGGER_FILTER_PERSONS},
        NamedTrigger{"traffic1", {kMid, kMid}, 400, TRIGGER_FILTER_VEHICLES}}) {
    auto* trigger = static_cast<ETrigger*>(scene.CreateTrigger());
    if (trigger == nullptr) return Fail("cannot make a trigger");
    EPolygon outline;
    Square(outline, t.at.x, t.at.y, t.half);
    trigger->SetPolygon(outline);
    trigger->SetFilter(t.filter);
    trigger->RefreshMesh();
    trigger->SetName(t.name);
  }
  return PlaceObjects(scene, kFreeplayPlaced, std::size(kFreeplayPlaced));
}

int WriteMap(const std::string& output, bool freeplay) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return Fail("no scene");
  const int result = freeplay ? WriteFreeplayMap(*scene) : WriteDefaultMap(*scene);
  if (result != 0) return result;
  if (!SaveMapFile(("local:" + output).c_str())) return Fail("cannot write " + output);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool freeplay = argc == 4 && std::string(argv[3]) == "freeplay";
  if (argc != 3 && !freeplay) {
    std::fprintf(stderr, "usage: make_default_map <base data folder> <output file> [freeplay]\n");
    return 2;
  }
  const std::string base = argv[1];
  BLLogFile::SetPathSource(nullptr);
  BLResetFileSettings();
  // "base:" is the folder "base" beside the program folder named here.
  const std::string root = base.substr(0, base.find_last_of('/') + 1);
  BLGetFileSettings().execDir = root.c_str();
  auto* local = new FSDeviceLocal();
  auto* baseDevice = new BLFSDeviceBase();
  XmlFileAccess* previousXml = XmlSetFileAccess(&XmlFileSystemAccess());
  if (!Ostra::Init(nullptr)) return Fail("the engine does not start");
  CreateGameObjects();
  const int result = WriteMap(argv[2], freeplay);
  DestroyGameObjects();
  Ostra::DeInit();
  XmlSetFileAccess(previousXml);
  delete baseDevice;
  delete local;
  BLFileSystem::DestroyInstance();
  return result;
}
