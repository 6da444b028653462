// Arbitrary bytes as a vehicle's save record, against a vehicle prototype
// the test registers: a save stream holding a game object's record of that
// prototype (made once at start), then the input as the vehicle's fields.
// A record is read or refused; a read one holds at most 64 seats and
// transport places, as many as its maxima. A read record is saved, read
// into a second vehicle, saved, read into a third and saved again: the
// second and the third save the same bytes.
#include "LocalFuzzFile.h"
#include "SavedActionFuzz.h"
#include "gfx/particles/ParticleManager.h"
#include "vehicles/roles/VehicleRegistration.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/prototypes/EVehiclePrototype.h"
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

constexpr const char* kPrototypeFile = "mod:Prototypes/Vehicles/Test/car.txp";

EVehiclePrototype* g_prototype = nullptr;
// The stream's start and the game object's record.
std::vector<uint8_t> g_objectRecord;

bool Restore(const char* url, EVehicle& vehicle) {
  ESerializer in;
  if (!saved_action_fuzz::OpenPastHeader(in, url)) return false;
  in.SetVersion(static_cast<int>(kSceneStreamVersion));
  return vehicle.SerializeFrom(in);
}

template <class Object>
bool Save(const char* url, Object& object) {
  ESerializer out;
  if (!out.OpenWrite(url, nullptr, 0)) return false;
  out.SetVersion(static_cast<int>(kSceneStreamVersion));
  return object.SerializeTo(out);
}

std::vector<char> Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CheckPlaces(const EVehicle& vehicle) {
  for (int max : {vehicle.GetMaxPassengers(), vehicle.GetMaxTransports()}) {
    if (max < 0 || max > EVehicle::kMaxPlaces) std::abort();
  }
  if (vehicle.GetFreePassengers() < 0 || vehicle.GetFreeTransports() < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  saved_action_fuzz::StartUp();
  g_prototype = new EVehiclePrototype("Test", "car", kPrototypeFile);
  g_prototype->taskType = VT_POLICE_STW;
  // Not a grid obstacle: every move would scan the whole grid for it.
  g_prototype->collision = false;
  EPrototypeManager::GetInstance()->GetFolder(3, "Test")[BLString(kPrototypeFile)] = g_prototype;
  RegisterVehicles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_vehicle_record_fuzz");
  static const std::string first = input.Path() + ".first";
  static const std::string second = input.Path() + ".second";
  static EScene scene;
  EScene::SetInstance(&scene);
  if (g_objectRecord.empty()) {
    EGenericObject object(ACTOR_VEHICLE, g_prototype);
    if (!Save(("local:" + first).c_str(), object)) std::abort();
    const std::vector<char> bytes = Contents(first);
    g_objectRecord.assign(bytes.begin(), bytes.end());
  }
  std::vector<uint8_t> record = g_objectRecord;
  record.insert(record.end(), data, data + size);
  input.Write(record.data(), record.size());
  {
    EVehicle vehicle(g_prototype, 0, 0);
    if (Restore(input.Url(), vehicle)) {
      CheckPlaces(vehicle);
      EVehicle again(g_prototype, 0, 0);
      EVehicle third(g_prototype, 0, 0);
      if (!Save(("local:" + first).c_str(), vehicle)) std::abort();
      if (!Restore(("local:" + first).c_str(), again)) std::abort();
      if (!Save(("local:" + second).c_str(), again)) std::abort();
      if (!Restore(("local:" + second).c_str(), third)) std::abort();
      if (!Save(("local:" + first).c_str(), third)) std::abort();
      if (Contents(first) != Contents(second)) std::abort();
    }
  }
  // The vehicles never joined the scene; it stays empty.
  if (scene.GetAllActors().GetCount() != 0) scene.Clear();
  EScene::SetInstance(nullptr);
  // The effect templates a record named go with the effects.
  ParticleManager::GetInstance()->DestroyAll();
  return 0;
}
