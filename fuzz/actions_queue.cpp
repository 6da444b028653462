// Reads arbitrary bytes as the saved state of an action queue, with the test
// action classes registered: a queue is either read whole or refused whole,
// and nothing reads past the stream or keeps a half-read action. A queue
// that was read is saved, read again and stepped once.
#include "LocalFuzzFile.h"
#include "SavedActionFuzz.h"
#include "actions/base/EActionList.h"
#include "actions_test/EventLog.h"
#include "actions_test/TestActions.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool ReadQueue(const char* url, EActionList& list) {
  ESerializer in;
  if (!saved_action_fuzz::OpenPastHeader(in, url)) return false;
  const bool read = list.SerializeFrom(in);
  // A refused queue is left empty.
  if (!read && !list.IsEmpty()) std::abort();
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  saved_action_fuzz::StartUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_actions_fuzz");
  static const std::string copyUrl = std::string(input.Url()) + ".copy";
  input.Write(data, size);
  {
    EActionList list;
    if (ReadQueue(input.Url(), list)) {
      const int count = list.GetCount();
      {
        ESerializer out;
        if (out.OpenWrite(copyUrl.c_str(), nullptr, 0)) list.SerializeTo(out);
      }
      EActionList again;
      if (!ReadQueue(copyUrl.c_str(), again) || again.GetCount() != count) std::abort();
      list.Update();
    }
  }
  actions_test::ClearEventLog();
  return 0;
}
