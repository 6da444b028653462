// Reads arbitrary bytes as the saved record of a route-following action
// (EActionFindPath, after the file header): a record is read whole or
// refused, nothing reads past the stream, an entry count outside 0 .. 3
// never reaches the three index slots. A record that was read is saved,
// read again and must give the same state.
#include "LocalFuzzFile.h"
#include "SavedActionFuzz.h"
#include "actions/classes/EActionFindPath.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool ReadRecord(const char* url, EActionFindPath& action) {
  ESerializer in;
  if (!saved_action_fuzz::OpenPastHeader(in, url)) return false;
  const bool read = action.SerializeFrom(in);
  if (read && (action.GetEntryCount() < 0 || action.GetEntryCount() > 3)) std::abort();
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  saved_action_fuzz::StartUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_findpath_fuzz");
  static const std::string copyUrl = std::string(input.Url()) + ".copy";
  input.Write(data, size);
  EActionFindPath action;
  if (!ReadRecord(input.Url(), action)) return 0;
  {
    ESerializer out;
    if (!out.OpenWrite(copyUrl.c_str(), nullptr, 0) || !action.SerializeTo(out)) return 0;
  }
  EActionFindPath again;
  if (!ReadRecord(copyUrl.c_str(), again)) std::abort();
  if (again.GetState() != action.GetState() || again.GetEntryCount() != action.GetEntryCount() ||
      again.GetAttempts() != action.GetAttempts()) {
    std::abort();
  }
  for (int i = 0; i < 3; ++i) {
    if (again.GetPath(i).GetCount() != action.GetPath(i).GetCount()) std::abort();
  }
  return 0;
}
