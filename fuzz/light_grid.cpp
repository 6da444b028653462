// Loads arbitrary bytes as the ".grid" file of a map with a fixed box and
// looks the light and occlusion up around and outside it. A damaged file
// must be refused without reading past the bytes or allocating from its
// cell size; a loaded one must answer every lookup within its cells.
#include "LocalFuzzFile.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFileSystem.h"
#include "framework/lightgrid/EMapGrid.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_light_grid_fuzz", "m.grid");
  input.Write(data, size);
  // A box of 4 x 3 x 2 cells of 100 units.
  const OstVector_cl lo(-200, -150, 0), hi(200, 150, 200);
  EMapGrid grid;
  std::string map = input.Url();
  map.resize(map.size() - 5);  // the map's name, without ".grid"
  const bool loaded = grid.Load(map.c_str(), lo, hi);
  if (loaded != grid.HasCells()) std::abort();
  if (loaded && grid.GetCells().size() != static_cast<size_t>(grid.GetNumX()) * grid.GetNumY() *
                                              grid.GetNumZ() * EMapGrid::kCellBytes)
    std::abort();
  const OstVector_cl points[] = {OstVector_cl(0, 0, 100), OstVector_cl(-199, 149, 1),
                                 OstVector_cl(250, -170, 300), OstVector_cl(1e30f, -1e30f, 0)};
  for (const OstVector_cl& p : points) {
    uint8_t ar, ag, ab, lr, lg, lb;
    OstVector_cl dir, occlusion;
    grid.SampleLight(p, ar, ag, ab, dir, lr, lg, lb);
    grid.GetOcclusion(p, occlusion);
    uint8_t r, g, b;
    grid.GetLitColour(p, OstVector_cl(0, 0, 1), r, g, b, 0.5f);
  }
  return 0;
}
