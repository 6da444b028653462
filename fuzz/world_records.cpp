// Reads arbitrary bytes as the map record and then as the save record of
// one of the world's record classes: the first byte picks the class, the
// rest is the record, read the way a map and a save game are read. Nothing
// may read past a buffer or allocate from a damaged count or length. A
// class joins with one line in kClasses.
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "baselib/files/BLFileSystem.h"
#include "world/actors/EActor.h"
#include "world/mapactors/EForceField.h"
#include "world/mapactors/EForceVolume.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/mapactors/EStoppingPoint.h"
#include "world/mapactors/ETrigger.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using Make = std::unique_ptr<EActor> (*)();

template <class T>
std::unique_ptr<EActor> MakeActor() {
  return std::make_unique<T>();
}

// The mission conditions' map block and save record, read through the one
// conditions object the way an actor's records are read.
class MissionConditionsRecord : public EActor {
 public:
  MissionConditionsRecord() : EActor(ACTOR_UNKNOWN) {}
  ~MissionConditionsRecord() override { EMissionConditions::DestroyInstance(); }
  bool Read(BLFile* file) override { return GetMissionConditions()->Read(file); }
  bool SerializeFrom(ESerializer& in) override { return GetMissionConditions()->SerializeFrom(in); }
};

constexpr Make kClasses[] = {
    MakeActor<EPath>,
    MakeActor<EStoppingPoint>,
    MakeActor<EWaitingPoint>,
    MakeActor<ESpawnPoint>,
    MakeActor<ETrigger>,
    MakeActor<EVirtualObject>,
    MakeActor<EForceField>,
    MakeActor<EForceVolume>,
    MakeActor<MissionConditionsRecord>,  // not an actor: the conditions block
};
constexpr size_t kNumClasses = sizeof(kClasses) / sizeof(kClasses[0]);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_files::StartQuietly();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const fuzz_files::LocalFuzzFile input("tarvex_records_fuzz");
  const Make make = kClasses[data[0] % kNumClasses];
  input.Write(data + 1, size - 1);

  BLFileSystem* fs = BLFileSystem::GetInstance();
  if (BLFile* file = fs->Open(input.Url(), BLFM_READ)) {
    std::unique_ptr<EActor> actor = make();
    actor->Read(file);
    fs->Close(file);
  }
  ESerializer in;
  uint8_t* header = nullptr;
  int headerSize = 0;
  if (in.OpenRead(input.Url(), &header, &headerSize)) {
    delete[] header;
    in.SetVersion(260);
    std::unique_ptr<EActor> actor = make();
    actor->SerializeFrom(in);
  }
  return 0;
}
