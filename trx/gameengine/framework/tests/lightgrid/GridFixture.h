// The light grid's tests: a program folder with the "base:" device over it
// (where the grid files are written and read), a console that keeps every
// line, and helpers that build ".grid" files byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "baselib/console/BLConsole.h"
#include "framework/lightgrid/EMapGrid.h"
#include "gfx_test/BaseDataFolder.h"
#include "baselib_test/RecordingConsole.h"

namespace grid_test {

using Bytes = std::vector<uint8_t>;

using test_support::RecordingConsole;

inline void Put32(Bytes& b, uint32_t v) {
  for (int s = 0; s < 32; s += 8) b.push_back(static_cast<uint8_t>(v >> s));
}
inline void PutFloat(Bytes& b, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  Put32(b, bits);
}

// A header of the version and cell size, then the cells.
inline Bytes GridFile(int version, float cx, float cy, float cz, const Bytes& cells) {
  Bytes b;
  Put32(b, static_cast<uint32_t>(version));
  PutFloat(b, cx);
  PutFloat(b, cy);
  PutFloat(b, cz);
  b.insert(b.end(), cells.begin(), cells.end());
  return b;
}

// The folder and the console; Make and Remove around each test.
class GridFolder {
 public:
  void Make() {
    BLSetConsole(&console);
    folder.Make("grid");
    std::filesystem::create_directories(folder.Root() + "/base/maps");
    console.lines.clear();  // the devices' registration
  }
  void Remove() {
    folder.Remove();
    BLSetConsole(nullptr);
  }
  // The host file of "base:maps/<name>".
  std::string HostPath(const std::string& name) const {
    return folder.Root() + "/base/maps/" + name;
  }
  void WriteHost(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(HostPath(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  Bytes ReadHost(const std::string& name) const {
    std::ifstream in(HostPath(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  RecordingConsole console;
  gfx_test::BaseDataFolder folder;
};

class GridTest : public testing::Test, public GridFolder {
 protected:
  void SetUp() override { Make(); }
  void TearDown() override { Remove(); }
};

}  // namespace grid_test
