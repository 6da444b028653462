// What the fuzz targets of saved actions and save records share: the
// start-up (no log file, a console that drops what the code prints),
// opening a saved file past its header, and an object's record written to
// and read from a file at the scene stream's version.
#pragma once

#include "QuietConsole.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "world/scene/ESceneStream.h"
#include "world/serializer/ESerializer.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// The object's save record read from the file past its header; false when
// the file cannot be opened or the record is refused.
template <class Object>
bool Restore(const char* url, Object& object) {
  ESerializer in;
  if (!OpenPastHeader(in, url)) return false;
  in.SetVersion(static_cast<int>(kSceneStreamVersion));
  return object.SerializeFrom(in);
}

// The object's save record written to the file (an empty header).
template <class Object>
bool Save(const char* url, Object& object) {
  ESerializer out;
  if (!out.OpenWrite(url, nullptr, 0)) return false;
  out.SetVersion(static_cast<int>(kSceneStreamVersion));
  return object.SerializeTo(out);
}

// The bytes of a local file.
inline std::vector<char> Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace saved_action_fuzz
