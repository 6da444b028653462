// Arbitrary bytes as a vehicle's save record. The first byte chooses one of
// the test's vehicle prototypes, one per role type with a class of its own
// (the turntable ladder, the cannons, the helicopters, the water cannon
// vehicle, the civil roles, the getaway car, the boats, the aircraft, the
// rescue and decontamination units, the crane and the bridge layer) and
// one of the base role; the rest follows a save stream holding
// a game object's record of that prototype (made once per prototype) as the
// vehicle's fields, whose role type and role record come from the input
// too. No game runs, so no role starts and makes its parts: each reads its
// record without them. A record is read or refused; a read one holds at
// most 64 seats and transport places, as many as its maxima. A read record
// is saved, read into a second vehicle, saved, read into a third and saved
// again: the second and the third save the same bytes.
#include "LocalFuzzFile.h"
#include "SavedActionFuzz.h"
#include "gfx/particles/ParticleManager.h"
#include "vehicles/roles/VehicleRegistration.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/prototypes/EPrototype.h"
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

using saved_action_fuzz::Contents;
using saved_action_fuzz::Restore;
using saved_action_fuzz::Save;

// The prototypes' types: the base role's first, then every type whose role
// record is a class's own (new types go at the end, so that the seeds'
// first bytes keep their prototypes).
constexpr int32_t kRoleTypes[] = {
    VT_POLICE_STW,
    VT_FIREFIGHTERS_DLK,
    VT_FIREFIGHTERS_TLF,
    VT_FIREFIGHTERS_FLB,
    VT_FIREFIGHTERS_LPF,
    VT_POLICE_PHC,
    VT_POLICE_WAW,
    VT_AMBULANCE_RHC,
    VT_TAXI,
    VT_BUS,
    VT_DRIVERCAR,
    VT_GANGSTER_GETAWAY,
    VT_FIREFIGHTERS_FMB,
    VT_FIREFIGHTERS_TFMB,
    VT_FIREFIGHTERS_LF,
    VT_FIREFIGHTERS_RW,
    VT_FIREFIGHTERS_DEKONP,
    VT_THW_FGRR_BKF,
    VT_THW_FGRB_BLF,
};
// The bridge layer's record names its pontoon prototype, which must be
// known.
constexpr const char* kPontoonFile = "mod:Prototypes/Vehicles/THW/fgrb_ponton_super.txp";
constexpr size_t kPrototypeCount = sizeof(kRoleTypes) / sizeof(kRoleTypes[0]);

EVehiclePrototype* g_prototypes[kPrototypeCount] = {};
// Per prototype: the stream's start and the game object's record.
std::vector<uint8_t> g_objectRecords[kPrototypeCount];

void CheckPlaces(const EVehicle& vehicle) {
  for (int max : {vehicle.GetMaxPassengers(), vehicle.GetMaxTransports()}) {
    if (max < 0 || max > EVehicle::kMaxPlaces) std::abort();
  }
  if (vehicle.GetFreePassengers() < 0 || vehicle.GetFreeTransports() < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  saved_action_fuzz::StartUp();
  for (size_t i = 0; i < kPrototypeCount; ++i) {
    const std::string file = "mod:Prototypes/Vehicles/Test/car" + std::to_string(i) + ".txp";
    auto* prototype = new EVehiclePrototype("Test", "car", file.c_str());
    prototype->taskType = kRoleTypes[i];
    // Not a grid obstacle: every move would scan the whole grid for it.
    prototype->collision = false;
    EPrototypeManager::GetInstance()->GetFolder(3, "Test")[BLString(file.c_str())] = prototype;
    g_prototypes[i] = prototype;
  }
  EPrototypeManager::GetInstance()->GetFolder(4, "Superstructures")[BLString(kPontoonFile)] =
      new EPrototype(4, "Superstructures", "fgrb_ponton_super", kPontoonFile);
  RegisterVehicles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_vehicle_record_fuzz");
  static const std::string first = input.Path() + ".first";
  static const std::string second = input.Path() + ".second";
  static EScene scene;
  if (size == 0) return 0;
  EScene::SetInstance(&scene);
  const size_t chosen = data[0] % kPrototypeCount;
  EVehiclePrototype* prototype = g_prototypes[chosen];
  std::vector<uint8_t>& objectRecord = g_objectRecords[chosen];
  if (objectRecord.empty()) {
    EGenericObject object(ACTOR_VEHICLE, prototype);
    if (!Save(("local:" + first).c_str(), object)) std::abort();
    const std::vector<char> bytes = Contents(first);
    objectRecord.assign(bytes.begin(), bytes.end());
  }
  std::vector<uint8_t> record = objectRecord;
  record.insert(record.end(), data + 1, data + size);
  input.Write(record.data(), record.size());
  {
    EVehicle vehicle(prototype, 0, 0);
    if (Restore(input.Url(), vehicle)) {
      CheckPlaces(vehicle);
      EVehicle again(prototype, 0, 0);
      EVehicle third(prototype, 0, 0);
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
