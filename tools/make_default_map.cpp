// Writes the base data's default map "Maps/default/default.txm", the map
// the editor opens at its start and for each new map: a 513 x 513
// heightmap, flat with a round hill, the floor texture beside
// it, one plain object, a house and a vehicle of the base data. The game objects are made as the
// program makes them (the game objects' start-up over the base data, the
// scene's factory with the prototypes found by path) and the file is
// written by the world model's own map writer.
//
// Usage: make_default_map <base data folder> <output file>; the output's
// folder must exist. Exits 1, with "make_default_map: ..." on the error
// output, when a prototype is missing or the file cannot be written.
#include <cmath>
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

// One game object of the map: its prototype and where it stands.
struct Placed {
  const char* prototype;
  float x, y;
};
constexpr Placed kPlaced[] = {
    {"mod:Prototypes/Objects/Misc/bin.txp", 1400.0f, 300.0f},
    {"mod:Prototypes/OpenHouses/Villa/villa_floor.txp", 2200.0f, -700.0f},
    {"mod:Prototypes/Vehicles/Civil/taxi.txp", 1500.0f, -150.0f},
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

int WriteMap(const std::string& output) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return Fail("no scene");
  const std::vector<uint16_t> samples = HillSamples();
  if (!scene->SetHeightmap(kSamples, kSamples, samples.data(), samples.size()))
    return Fail("the heightmap was refused");
  // The floor texture beside it (make_floor_texture writes it).
  scene->GetMapValues().floorTexture = kFloorTexture;
  for (const Placed& placed : kPlaced) {
    EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(placed.prototype);
    if (prototype == nullptr) return Fail(std::string("no prototype ") + placed.prototype);
    ESceneObject* object = scene->CreateObject(prototype);
    if (object == nullptr) return Fail(std::string("cannot make ") + placed.prototype);
    object->SetPosition(OstVector_cl(placed.x, placed.y, GroundAt(*scene, placed.x, placed.y)));
  }
  if (!SaveMapFile(("local:" + output).c_str())) return Fail("cannot write " + output);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_default_map <base data folder> <output file>\n");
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
  const int result = WriteMap(argv[2]);
  DestroyGameObjects();
  Ostra::DeInit();
  XmlSetFileAccess(previousXml);
  delete baseDevice;
  delete local;
  BLFileSystem::DestroyInstance();
  return result;
}
