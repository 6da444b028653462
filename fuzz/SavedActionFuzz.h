// What the fuzz targets of saved actions share: the start-up (no log file,
// a console that drops what the code prints) and opening a saved file past
// its header.
#pragma once

#include "QuietConsole.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "world/serializer/ESerializer.h"

#include <cstdint>

namespace saved_action_fuzz {

// Called from LLVMFuzzerInitialize.
inline void StartUp() {
  BLLogFile::SetPathSource(nullptr);
  static fuzz_files::QuietConsole* console = new fuzz_files::QuietConsole();
  BLSetConsole(console);
}

// Opens the saved file for reading and drops its header; false when it
// cannot be opened.
inline bool OpenPastHeader(ESerializer& in, const char* url) {
  uint8_t* header = nullptr;
  int headerSize = 0;
  if (!in.OpenRead(url, &header, &headerSize)) return false;
  delete[] header;
  return true;
}

}  // namespace saved_action_fuzz
