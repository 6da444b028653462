// Opens arbitrary bytes as a serializer file and reads them as the mission's
// save record: its counters, objectives and timers blocks, the stored
// callback records and the countdown. An odd input size reads into a
// script's mission whose class has some of the stored methods (so the
// stored flags decide the binding), an even one into a plain mission. A
// read must never pass the file's end, trust a stored count or call a
// script method the script lacks; whatever it reads is written again.
#include "Game/mission/EMission.h"
#include "Game/mission/EMissionScriptHost.h"
#include "QuietConsole.h"
#include "SerializerFuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The script class has GetMissionState, OnTimer and SerializeFrom; the
// script's own record is one int.
class FuzzHost : public EMissionScriptHost {
 public:
  bool AttachScript(EMission&, const char*, const char*) override { return true; }
  bool HasClassMethod(const EMission&, const char* method) const override {
    return std::strcmp(method, "GetMissionState") == 0 || std::strcmp(method, "OnTimer") == 0 ||
           std::strcmp(method, "SerializeFrom") == 0;
  }
  void BindEntryPoints(EMission&, EMissionEntryPoints* points) override {
    points->getMissionState = [](void*) { return 0; };
    points->onTimer = [](void*, const char*, float) {};
    points->serializeFrom = [](void*, ESerializer* in) {
      int32_t value = 0;
      in->ReadInt(&value);
      return !in->Failed();
    };
  }
};

FuzzHost g_host;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_files::StartQuietly();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::SerializerFuzzFile file("tarvex_game_mission_record_fuzz");
  ESerializer in;
  if (!file.OpenRead(in, data, size)) return 0;
  EMissionScriptHost::Set(size % 2 != 0 ? &g_host : nullptr);
  EMission* mission = size % 2 != 0 ? new EMission("CLASS_Fuzz", "fuzz") : new EMission();
  if (mission->SerializeFrom(in)) {
    ESerializer out;
    if (file.OpenWrite(out) && !mission->SerializeTo(out)) std::abort();
    // A read record is consistent: every stored state is one the Game knows.
    if (mission->GetCachedState() < EMission::kRunning ||
        mission->GetCachedState() > EMission::kFailed || mission->GetCountDownTicks() < 0)
      std::abort();
  }
  delete mission;
  EMissionScriptHost::Set(nullptr);
  return 0;
}
