// Reads arbitrary bytes as a whole map file through LoadMapFile into a
// scene with a small heightmap and the map actors' creators registered.
// Nothing may read past a buffer, allocate from a damaged count or leave an
// actor that belongs to no map.
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "baselib/core/BLLogFile.h"
#include "world/mapactors/EMapFile.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/mapactors/EVolumeActorCreators.h"
#include "world/mapactors/MapActorCreators.h"
#include "world/scene/EScene.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  RegisterMapActorCreators();
  RegisterVolumeActorCreators();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz_files::QuietConsole console;
  BLSetConsole(&console);
  static const fuzz_files::LocalFuzzFile input("tarvex_map_file_fuzz");
  static EScene* scene = [] {
    auto* made = new EScene();
    const std::vector<uint16_t> samples(9, 20000);
    made->SetHeightmap(3, 3, samples.data(), samples.size());
    EScene::SetInstance(made);
    return made;
  }();
  input.Write(data, size);
  // The next load clears the scene first (and a failed load clears it
  // again), so what an input left is not cleared here: clearing the grid's
  // 256 x 256 cells is a large part of each input's time.
  LoadMapFile(input.Url(), *scene, *EMissionConditions::GetMissionConditions());
  return 0;
}
