// The floor-texture cache under random use while its worker serves: draws
// of random sectors, updates with the clock running, UnloadAll, loads of
// other files (compressed, raw, one with slots outside its tiles, a missing
// one), some while the worker is suspended, and direct state changes. Every
// uploaded tile must hold the bytes of its slot in the file current at the
// upload, or grey where that file gives none, and no read may leave a file.
// Built into the unit tests and, alone with the cache's sources and the
// base library's thread, with the thread sanitizer (FloorTextureRaceMain).
#pragma once

#include "terrain/RecordingFloorHost.h"

#include <cstdint>
#include <random>
#include <string>

namespace floor_test {

// An empty text when every check held, else what failed first.
inline std::string RunFloorTextureStress(uint32_t seed, int steps) {
  RecordingFloorHost host;
  int32_t outside[EFloorTexture::kNumTiles];
  for (int t = 0; t < EFloorTexture::kNumTiles; ++t) outside[t] = t % 5 == 0 ? -5 - t : t % 3;
  const char* const kPaths[] = {"mem:compressed.tft", "mem:raw.tft", "mem:outside.tft",
                                "mem:missing.tft"};
  host.PutFile(kPaths[0], MakeFloorFile(true, 2, 2));
  host.PutFile(kPaths[1], MakeFloorFile(false, 1, 1));
  host.PutFile(kPaths[2], MakeFloorFile(true, 3, 1, outside));

  EFloorTexture cache(&host);
  host.current = &cache;
  cache.Init(kPaths[0]);
  std::mt19937 random(seed);
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  size_t checked = 0;
  std::string failure;
  for (int step = 0; step < steps && failure.empty(); ++step) {
    const int what = below(100);
    if (what < 55) {
      cache.GetTileTexture(below(258));
    } else if (what < 75) {
      host.now += static_cast<uint32_t>(below(40));
      cache.Update();
    } else if (what < 83) {
      cache.SetTileState(below(EFloorTexture::kNumTiles), below(FTS_NUM_STATES), below(2) == 0);
    } else if (what < 88) {
      cache.UnloadAll();
    } else if (what < 95) {
      const bool suspended = below(2) == 0;
      if (suspended) cache.SuspendWorker();
      // Mostly compressed files: the raw and grey tiles are six times the
      // bytes to move and check.
      const int pick = below(8);
      cache.Load(kPaths[pick < 4 ? 0 : (pick < 6 ? 2 : (pick < 7 ? 1 : 3))]);
      if (suspended) cache.ResumeWorker();
    } else {
      cache.SuspendWorker();
      cache.Update();
      cache.ResumeWorker();
    }
    // The uploads since the last look, against the file current now (a
    // step changes the file only after unloading every tile).
    for (; checked < host.uploads.size() && failure.empty(); ++checked) {
      const RecordingFloorHost::Upload& u = host.uploads[checked];
      const int slot = cache.GetSlot(u.index);
      const bool inFile =
          cache.HasFile() && slot >= 0 && slot < cache.GetTilesAcross() * cache.GetTilesDown();
      if (u.slot == -2 || (u.slot == -1 && inFile) || (u.slot >= 0 && !inFile)) {
        failure = "step " + std::to_string(step) + ": tile " + std::to_string(u.index) +
                  " uploaded the bytes of slot " + std::to_string(u.slot) + " for slot " +
                  std::to_string(slot);
      }
    }
  }
  cache.Shutdown();
  if (failure.empty() && host.readsOutside.load() != 0) failure = "a read left its file";
  return failure;
}

}  // namespace floor_test
