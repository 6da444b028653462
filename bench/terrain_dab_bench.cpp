// The terrain tool's dabs on a 513 x 513 heightmap with a 64 x 64 soft
// round brush: one dab of size 10, 64 and 512 in each mode (the undo step
// that keeps the overwritten samples, the brush sampled per sample, the
// updates that follow: the engine's height field, the grid's terrain, the
// terrain mesh) beside a plain per-sample copy of the same rectangle (the
// least a dab can cost). "ratio" is the dab's time over the copy's; a
// 64-sample dab should stay well under a millisecond.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "BenchClock.h"
#include "BenchProgramFolder.h"
#include "baselib/files/BLFSDevices.h"
#include "editor/terrain/ETerrainDialog.h"
#include "editor/terrain/ETerrainTool.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "editor/undo/EUndoManager.h"
#include "gfx/engine/VVFileManager.h"
#include "ostra71/game/Ostra.h"
#include "world/scene/EScene.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/draw/XSkin.h"
#include "xgui_test/RecordingRenderer.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kSide = 513;
constexpr int kCentre = 256;

// The brush file: 64 x 64, 24 bits, a cosine fall-off from the centre.
std::vector<uint8_t> RoundBrush() {
  std::vector<uint8_t> bytes(18 + 64 * 64 * 3, 0);
  bytes[2] = 2;
  bytes[12] = 64;
  bytes[14] = 64;
  bytes[16] = 24;
  bytes[17] = 0x20;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const float dx = (x + 0.5f) / 32.0f - 1.0f;
      const float dy = (y + 0.5f) / 32.0f - 1.0f;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float v = r >= 1.0f ? 0.0f : 0.5f + 0.5f * std::cos(r * 3.14159265f);
      const auto n = static_cast<uint32_t>(v * 16777215.0f);
      uint8_t* p = &bytes[18 + (static_cast<size_t>(y) * 64 + x) * 3];
      p[0] = static_cast<uint8_t>(n >> 16);
      p[1] = static_cast<uint8_t>(n >> 8);
      p[2] = static_cast<uint8_t>(n);
    }
  }
  return bytes;
}

struct Bench {
  Bench() : folder("tarvex_terrain_dab") {
    const std::filesystem::path brushes =
        std::filesystem::path(folder.Root()) / "base" / "Textures" / "Brushes";
    std::filesystem::create_directories(brushes);
    const std::vector<uint8_t> brush = RoundBrush();
    std::ofstream(brushes / "round.tga", std::ios::binary)
        .write(reinterpret_cast<const char*>(brush.data()),
               static_cast<std::streamsize>(brush.size()));
    mod = std::make_unique<BLFSDeviceMod>();
    files = new VVFileManager(nullptr);
    files->AddRef();
    files->SetDataDirectory(0, "base:");
    Ostra::File.SetManager(files);
    Ostra::Init(nullptr);
    XSetRenderer(&renderer);
    XSetSkin(new XSkin);
    desktop = new XDesktop(&textures);
    desktop->SetRect(XRect(0, 0, 640, 480));
    scene = std::make_unique<EScene>();
    EScene::SetInstance(scene.get());
    const std::vector<uint16_t> flat(static_cast<size_t>(kSide) * kSide, 20000);
    scene->SetHeightmap(kSide, kSide, flat.data(), flat.size());
    history = std::make_unique<EUndoHistoryDialog>(&manager, nullptr, nullptr, nullptr);
    manager.SetHistoryDialog(history.get());
    tool = std::make_unique<ETerrainTool>(nullptr, history.get(), nullptr);
    history->SetBatchUpdate(tool.get());
  }

  BenchProgramFolder folder;
  std::unique_ptr<BLFSDeviceMod> mod;
  VVFileManager* files = nullptr;
  xgui_test::RecordingRenderer renderer;
  xgui_test::RecordingFontTextures textures;
  XDesktop* desktop = nullptr;
  std::unique_ptr<EScene> scene;
  EUndoManager manager;
  std::unique_ptr<EUndoHistoryDialog> history;
  std::unique_ptr<ETerrainTool> tool;
};

Bench& Get() {
  static Bench* bench = new Bench;
  return *bench;
}

// The same rectangle as the dab, copied sample by sample from a buffer.
double ReferenceCopy(int size, int dabs) {
  EScene* scene = Get().scene.get();
  std::vector<uint16_t>& map = scene->GetHeightmap();
  const int x0 = std::max(kCentre - size / 2, 0);
  const int y0 = std::max(kCentre - size / 2, 0);
  const int x1 = std::min(x0 + size, kSide - 1);
  const int y1 = std::min(y0 + size, kSide - 1);
  std::vector<uint16_t> source(static_cast<size_t>(size) * size, 12345);
  const Clock::time_point t0 = Clock::now();
  for (int i = 0; i < dabs; ++i) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x)
        map[static_cast<size_t>(y) * kSide + x] =
            source[static_cast<size_t>(y - y0) * size + (x - x0)];
    }
    benchmark::DoNotOptimize(map.data());
  }
  return Seconds(t0, Clock::now());
}

void BM_Dab(benchmark::State& state) {
  Bench& b = Get();
  const int mode = static_cast<int>(state.range(0));
  const int size = static_cast<int>(state.range(1));
  ETerrainDialog& dialog = b.tool->GetDialog();
  dialog.SetMode(mode);
  dialog.SetBrush("round.tga");
  dialog.SetStrength(300);
  dialog.SetSize(size);
  const int dabs = size >= 512 ? 2 : 20;
  double mine = 0, ref = 0;
  for (auto _ : state) {
    b.tool->BeginStroke();
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < dabs; ++i) b.tool->Paint(kCentre, kCentre);
    const Clock::time_point t1 = Clock::now();
    b.tool->EndStroke();
    b.manager.Clear();
    mine += Seconds(t0, t1);
    ref += ReferenceCopy(size, dabs);
    state.SetIterationTime(Seconds(t0, t1));
  }
  bench_clock::SetRatioCounters(state, ref, mine, dabs);
  state.SetLabel(dialog.GetBrush() != nullptr && dialog.GetBrush()->IsUsable() ? "" : "no brush");
}

}  // namespace

// Modes 0 Lower, 1 Raise, 2 Set, 3 Soften; sizes 10, 64, 512.
BENCHMARK(BM_Dab)
    ->ArgsProduct({{0, 1, 2, 3}, {10, 64, 512}})
    ->ArgNames({"mode", "size"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
