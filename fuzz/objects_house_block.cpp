// Arbitrary bytes as a house's or an open house's map-file block, or as an
// open house's save state; the first byte chooses which (0 house block, 1
// open-house block, 2 open-house save state), the rest is the input. A
// block or state that was read is written, read into a second house and
// written again, which must give the same bytes (a state from its second
// save on); one that was refused leaves its house unregistered.
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "objects/houses/EHouse.h"
#include "objects/houses/EOpenHouse.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneStream.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

fuzz_files::QuietConsole* g_console = nullptr;
EHousePrototype* g_openPrototype = nullptr;

// An open house of two doors in one group (the first the entrance), a
// single door and a wall.
EHousePrototype* MakeOpenHousePrototype(const char* path) {
  auto* house = new EHousePrototype("OpenHouses", "house", path);
  for (int id = 1; id <= 3; ++id) {
    EPrototypeDoor* door = house->AddDoor(nullptr);
    door->id = id;
    door->groupId = id < 3 ? 7 : 0;
    door->entrance = id == 1;
    door->actionType = id == 3 ? 16 : 0;
  }
  house->AddWall(nullptr)->id = 4;
  return house;
}

std::vector<char> Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ReadBlock(const char* url, EGenericObject& object) {
  BLFile* in = BLFileSystem::GetInstance()->Open(url, BLFM_READ);
  if (in == nullptr) return false;
  const bool read = object.Read(in);
  BLFileSystem::GetInstance()->Close(in);
  return read;
}

bool WriteBlock(const char* url, EGenericObject& object) {
  BLFile* out = BLFileSystem::GetInstance()->Open(url, BLFM_WRITE);
  if (out == nullptr) return false;
  const bool written = object.Write(out);
  BLFileSystem::GetInstance()->Close(out);
  return written;
}

bool SaveState(const char* url, EGenericObject& object) {
  ESerializer out;
  if (!out.OpenWrite(url, nullptr, 0)) return false;
  out.SetVersion(static_cast<int>(kSceneStreamVersion));
  return object.SerializeTo(out);
}

bool LoadState(const char* url, EGenericObject& object) {
  ESerializer in;
  uint8_t* header = nullptr;
  int headerSize = 0;
  if (!in.OpenRead(url, &header, &headerSize)) return false;
  delete[] header;
  in.SetVersion(static_cast<int>(kSceneStreamVersion));
  return object.SerializeFrom(in);
}

// The block of a new house of the type: read, written, read again and
// written again; the scene owns the houses that were read.
template <class House>
void RoundTripBlock(EScene& scene, const char* url, const std::string& first,
                    const std::string& second) {
  auto* house = new House();
  if (!ReadBlock(url, *house)) {
    if (scene.GetGameObject(house->GetID()) == house) std::abort();
    delete house;
    return;
  }
  if (!WriteBlock(("local:" + first).c_str(), *house)) std::abort();
  scene.RemoveActor(house);
  auto* again = new House();
  if (!ReadBlock(("local:" + first).c_str(), *again)) std::abort();
  if (!WriteBlock(("local:" + second).c_str(), *again)) std::abort();
  if (Contents(first) != Contents(second)) std::abort();
}

// Loading plays the open doors into their pose again, which sets their
// movement times: the state is stable from the second save on.
void RoundTripState(const char* url, const std::string& first, const std::string& second) {
  EOpenHouse house(g_openPrototype);
  if (!LoadState(url, house)) return;
  if (!SaveState(("local:" + first).c_str(), house)) std::abort();
  EOpenHouse again(g_openPrototype);
  if (!LoadState(("local:" + first).c_str(), again)) std::abort();
  if (!SaveState(("local:" + second).c_str(), again)) std::abort();
  EOpenHouse third(g_openPrototype);
  if (!LoadState(("local:" + second).c_str(), third)) std::abort();
  if (!SaveState(("local:" + first).c_str(), third)) std::abort();
  if (Contents(first) != Contents(second)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  g_console = new fuzz_files::QuietConsole();
  BLSetConsole(g_console);
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  const char* openPath = "mod:Prototypes/OpenHouses/house.txp";
  g_openPrototype = MakeOpenHousePrototype(openPath);
  manager->GetFolder(5, "OpenHouses")[BLString(openPath)] = g_openPrototype;
  const char* shedPath = "mod:Prototypes/Houses/shed.txp";
  manager->GetFolder(2, "Houses")[BLString(shedPath)] =
      new EPrototype(2, "Houses", "shed", shedPath);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_objects_house_fuzz");
  static const std::string first = input.Path() + ".first";
  static const std::string second = input.Path() + ".second";
  static EScene scene;
  if (size == 0) return 0;
  EScene::SetInstance(&scene);
  input.Write(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      RoundTripBlock<EHouse>(scene, input.Url(), first, second);
      break;
    case 1:
      RoundTripBlock<EOpenHouse>(scene, input.Url(), first, second);
      break;
    default:
      RoundTripState(input.Url(), first, second);
      break;
  }
  scene.Clear();
  EScene::SetInstance(nullptr);
  return 0;
}
