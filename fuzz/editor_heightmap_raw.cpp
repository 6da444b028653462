// Reads arbitrary bytes as a raw heightmap file against heightmaps of 33 x
// 33 and 513 x 513 samples. Nothing may crash; a refused file leaves every
// sample as it was, and only a file of exactly width x height x 2 bytes is
// taken, its samples then the file's little-endian words, which written
// again give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "baselib/core/BLLogFile.h"
#include "editor/core/EEditor.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void ReadAgainst(const fuzz_files::LocalFuzzFile& source, const uint8_t* data, size_t size,
                 int side) {
  const size_t count = static_cast<size_t>(side) * side;
  std::vector<uint16_t> before(count);
  for (size_t i = 0; i < count; ++i) before[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
  std::vector<uint16_t> samples = before;
  const bool taken = ReadHeightmapRawFile(source.Url(), side, side, samples);
  Check(taken == (size == count * 2));
  if (!taken) {
    Check(samples == before);
    return;
  }
  Check(samples.size() == count);
  for (size_t i = 0; i < count; ++i)
    Check(samples[i] == static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
  const std::string again = source.Path() + ".out";
  Check(WriteHeightmapRawFile(("local:" + again).c_str(), samples));
  std::ifstream in(again, std::ios::binary);
  const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
  Check(written == std::vector<uint8_t>(data, data + size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // What the code under test prints about an input goes nowhere: no console
  // lines, no log file in the run's folder.
  static fuzz_files::QuietConsole quietConsole;
  static const bool quiet = (BLLogFile::SetPathSource(nullptr), BLSetConsole(&quietConsole), true);
  (void)quiet;
  static const fuzz_files::LocalFuzzFile source("editor_heightmap_raw", "in.raw");
  source.Write(data, size);
  ReadAgainst(source, data, size, 33);
  ReadAgainst(source, data, size, 513);
  return 0;
}
