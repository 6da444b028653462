// The input of a fuzz target that reads a serializer file (a save record):
// each input written to the target's scratch file and opened as a serializer
// with its header dropped, and a second scratch file beside it for what the
// target writes again.
#pragma once

#include "LocalFuzzFile.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_files {

class SerializerFuzzFile {
 public:
  explicit SerializerFuzzFile(const char* prefix)
      : input_(prefix), output_(std::string(input_.Url()) + ".out") {}
  // False where the bytes do not open as a serializer file.
  bool OpenRead(ESerializer& in, const uint8_t* data, size_t size) const {
    input_.Write(data, size);
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(input_.Url(), &header, &headerSize)) return false;
    delete[] header;
    return true;
  }
  bool OpenWrite(ESerializer& out) const { return out.OpenWrite(output_.c_str(), nullptr, 0); }

 private:
  LocalFuzzFile input_;
  std::string output_;
};

}  // namespace fuzz_files
