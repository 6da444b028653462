// The engine core as the scene benchmarks start it: no log file, the file
// streams in memory (nothing on disk is read) and the engine initialised.
// Called once per process, before the benchmark's scene is made.
#pragma once

#include "baselib/core/BLLogFile.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/game/Ostra.h"

namespace bench_engine {

inline void StartOnMemoryStreams() {
  BLLogFile::SetPathSource(nullptr);
  auto* files = new image_test::MemoryStreamManager;  // kept for the whole run
  files->AddRef();
  Ostbase_SetFileStreamManager(files);
  Ostra::Init(nullptr);
}

}  // namespace bench_engine
