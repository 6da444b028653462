// The smut patches the fire child editor computes on "Ok": for each fire
// child a scan of the diagonal, then up to 16 segment traces per cell of a
// patch of up to 31 x 31 cells, over the prototype's model.
//
// BM_PatchesBesideTraces: the patches of four fire children over a slab of
// 800 x 800 x 100 (rays from above, ray radius 1000: 15 lines) beside as
// many plain segment traces of the engine core as the patches' samples,
// over the same slab. "ratio" is the patches' time over the traces', with
// "own_ns" and "ref_ns" per sample; what lies above 1 is the scan, the
// nearest-sample choice and the normals.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "BenchClock.h"
#include "BenchProgramFolder.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/core/BLLogFile.h"
#include "editor/prototypes/EFireChildView.h"
#include "gfx/engine/GameModule.h"
#include "gfx/engine/VVFileManager.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/game/Ostra.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeFireChildSlot.h"
#include "world/scene/EScene.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kChildren = 4;

struct Bench {
  Bench() : folder("tarvex_smut_patch") {
    // No log file in the working folder.
    BLLogFile::SetPathSource(nullptr);
    const std::filesystem::path models = std::filesystem::path(folder.Root()) / "base" / "Models";
    std::filesystem::create_directories(models);
    std::filesystem::copy_file(std::filesystem::path(TARVEX_TEST_MODELS_DIR) / "slab.o3o",
                               models / "slab.o3o",
                               std::filesystem::copy_options::overwrite_existing);
    mod = std::make_unique<BLFSDeviceMod>();
    files = new VVFileManager(nullptr);
    files->AddRef();
    files->SetDataDirectory(0, "base:");
    Ostra::File.SetManager(files);
    Ostra::Init(nullptr);
    Ostra::GetTypeManager()->RegisterModule(&g_FerrowynGameModule);
    scene = std::make_unique<EScene>();
    EScene::SetInstance(scene.get());
    prototype = std::make_unique<EPrototype>(0, "Objects", "Slab", "base:Prototypes/slab.txp");
    prototype->modelName = "base:Models/slab.o3o";
    for (int i = 0; i < kChildren; ++i) {
      auto* child = new EFireChildInfo();
      const float x = -150.0f + 100.0f * static_cast<float>(i);
      child->smutCentre = OstVector_cl(x, 0.0f, 1000.0f);
      child->smutTarget = OstVector_cl(x, 0.0f, 50.0f);
      child->rayRadius = 1000.0f;
      prototype->AddFireChild(child);
    }
    view = std::make_unique<EFireChildView>(0, 0, 512, 384, "");
    view->SetPrototype(prototype.get());
  }

  BenchProgramFolder folder;
  std::unique_ptr<BLFSDeviceMod> mod;
  VVFileManager* files = nullptr;
  std::unique_ptr<EScene> scene;
  std::unique_ptr<EPrototype> prototype;
  std::unique_ptr<EFireChildView> view;
};

Bench& Get() {
  static Bench* bench = new Bench;
  return *bench;
}

// The samples of a patch of d x d cells: 4 x 4 inside, fewer on the rim.
int SamplesOf(int d) {
  if (d < 3) return 0;
  const int line = 2 + 4 * (d - 2);
  return line * line;
}

// As many traces down through the slab at the preview origin.
double ReferenceTraces(int traces) {
  const OstVector_cl origin = EFireChildView::Origin();
  OstTraceLineInfo_t info;
  int hits = 0;
  const Clock::time_point t0 = Clock::now();
  for (int i = 0; i < traces; ++i) {
    const float x = -350.0f + static_cast<float>(i % 29) * 25.0f;
    const float y = -350.0f + static_cast<float>((i / 29) % 29) * 25.0f;
    const OstVector_cl top = origin + OstVector_cl(x, y, 2000.0f);
    const OstVector_cl bottom = origin + OstVector_cl(x, y, -1000.0f);
    hits += Ostra::CollisionToolkit.TraceLine(top, bottom, 0u, 0xffffffffu, nullptr, nullptr, &info,
                                              0) == 0;
  }
  benchmark::DoNotOptimize(hits);
  return Seconds(t0, Clock::now());
}

void BM_PatchesBesideTraces(benchmark::State& state) {
  Bench& b = Get();
  double mine = 0.0, reference = 0.0;
  int samples = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    b.view->ComputeSmutPatches();
    mine += Seconds(t0, Clock::now());
    samples = 0;
    for (const auto& slot : b.prototype->fireChildren)
      samples += SamplesOf(slot->GetInfo()->smutWidth);
    if (samples == 0) {
      state.SkipWithError("no patch was computed");
      return;
    }
    // The model stands at the origin for the reference's traces too.
    b.view->GetPreviewSet().Show(EFireChildView::Origin());
    reference += ReferenceTraces(samples);
    b.view->GetPreviewSet().Hide();
  }
  state.counters["samples"] = samples;
  bench_clock::SetRatioCounters(state, reference, mine, samples);
}
BENCHMARK(BM_PatchesBesideTraces)->Unit(benchmark::kMillisecond);

}  // namespace
