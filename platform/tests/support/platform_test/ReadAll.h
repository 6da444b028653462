// Reads a file (VFile) or an input stream (IVFileInStream) to its end in small
// pieces: an odd size, so that reads cross the readers' internal block
// boundaries.
#pragma once

#include <cstddef>
#include <string>

namespace test_support {

template <typename Source>
std::string ReadAll(Source* source) {
  std::string out;
  char buf[37];
  for (;;) {
    const auto n = source->Read(buf, static_cast<int>(sizeof(buf)));
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace test_support
