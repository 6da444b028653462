// Arbitrary bytes as a vehicle's map-file block, against a vehicle
// prototype the test registers: the game object's block of today naming the
// prototype, then a version from the input's first two bytes (0 to 300) and
// the rest of the input as the vehicle's fields. A block is read or refused;
// a refused vehicle is not in the scene, a read one is. A read block is
// written (always as version 262), read into a second vehicle and written
// again, which must give the same bytes.
#include "LocalFuzzFile.h"
#include "SavedActionFuzz.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "vehicles/roles/VehicleRegistration.h"
#include "vehicles/vehicle/EVehicle.h"
#include "vehicles_test/VehicleBlocks.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EScene.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* kPrototypeFile = "mod:Prototypes/Vehicles/Test/car.txp";
constexpr int32_t kVehicleId = 5;

bool ReadBlock(const char* url, EVehicle& vehicle) {
  BLFile* in = BLFileSystem::GetInstance()->Open(url, BLFM_READ);
  if (in == nullptr) return false;
  const bool read = vehicle.Read(in);
  BLFileSystem::GetInstance()->Close(in);
  return read;
}

bool WriteBlock(const char* url, EVehicle& vehicle) {
  BLFile* out = BLFileSystem::GetInstance()->Open(url, BLFM_WRITE);
  if (out == nullptr) return false;
  const bool written = vehicle.Write(out);
  BLFileSystem::GetInstance()->Close(out);
  return written;
}

std::vector<char> Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The vehicle is read: the scene holds it; refused: the scene holds no
// actor of its id, and it is deleted here.
bool ReadIntoScene(EScene& scene, const char* url, EVehicle*& vehicle) {
  vehicle = new EVehicle(EVehicle::kDefaultPassengers, EVehicle::kDefaultTransports);
  const bool read = ReadBlock(url, *vehicle);
  const bool registered = scene.GetActor(kVehicleId) == vehicle;
  if (read != registered) std::abort();
  if (!read) {
    if (scene.GetActor(kVehicleId) != nullptr) std::abort();
    delete vehicle;
    vehicle = nullptr;
  }
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  saved_action_fuzz::StartUp();
  auto* prototype = new EVehiclePrototype("Test", "car", kPrototypeFile);
  prototype->taskType = VT_POLICE_STW;
  // Not a grid obstacle: every move would scan the whole grid for it.
  prototype->collision = false;
  prototype->dirtSpot = true;
  EPrototypeManager::GetInstance()->GetFolder(3, "Test")[BLString(kPrototypeFile)] = prototype;
  RegisterVehicles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_vehicle_block_fuzz");
  static const std::string first = input.Path() + ".first";
  static const std::string second = input.Path() + ".second";
  static EScene scene;
  if (size < 2) return 0;
  EScene::SetInstance(&scene);
  uint16_t raw = 0;
  std::memcpy(&raw, data, 2);
  vehicles_test::BlockBytes block = vehicles_test::VehicleObjectPart(kVehicleId, kPrototypeFile);
  block.I32(raw % 301);
  block.Raw(data + 2, static_cast<int>(size - 2));
  input.Write(block.data.data(), block.data.size());

  EVehicle* vehicle = nullptr;
  if (ReadIntoScene(scene, input.Url(), vehicle)) {
    if (vehicle->GetMaxPassengers() != EVehicle::kDefaultPassengers) std::abort();
    if (!WriteBlock(("local:" + first).c_str(), *vehicle)) std::abort();
    scene.DestroyActor(vehicle);
    EVehicle* again = nullptr;
    if (!ReadIntoScene(scene, ("local:" + first).c_str(), again)) std::abort();
    if (!WriteBlock(("local:" + second).c_str(), *again)) std::abort();
    if (Contents(first) != Contents(second)) std::abort();
    scene.DestroyActor(again);
  }
  // Nothing else joined the scene; clearing it (and its grid) each time
  // would cost most of the run.
  if (scene.GetAllActors().GetCount() != 0) std::abort();
  EScene::SetInstance(nullptr);
  return 0;
}
