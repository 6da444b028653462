// A running editor for the terrain tool's tests: a fresh program folder
// whose base data is a copy of the build's (layouts, the radar texture, the
// written brushes; not the preview pictures) with three fixture brushes
// added, "mod:" over it (no active mod: reads fall back to the base data),
// the engine reading files through the game's file system, the flat test
// world under a camera looking straight down, and a square fixture
// heightmap. The tool's own brush state serves the editor's marker.
//
// The fixture brushes, in key order before the written ones:
//   brush_const.tga     8 x 8, every byte 255: the value 1 - 2^-24
//   brush_gradient.tga  16 x 16, grey 16 * column: the value rising along x
//   zz_unreadable.tga   no picture
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "editor/core/EEditor.h"
#include "editor/terrain/EHeightmapRadar.h"
#include "editor/terrain/ETerrainDialog.h"
#include "editor/terrain/ETerrainTool.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/RunningEditor.h"
#include "editor_test/TopDownView.h"
#include "gfx/engine/VVFileManager.h"
#include "ostra71/game/Ostra.h"

namespace editor_test {

constexpr const char* kConstBrush = "brush_const.tga";
constexpr const char* kGradientBrush = "brush_gradient.tga";
constexpr const char* kUnreadableBrush = "zz_unreadable.tga";

// An uncompressed 24-bit TGA, top row first; pixel(x, y) gives B, G, R.
template <class Pixel>
std::vector<uint8_t> Tga24(int w, int h, Pixel pixel) {
  std::vector<uint8_t> bytes(18 + static_cast<size_t>(w) * h * 3, 0);
  bytes[2] = 2;
  bytes[12] = static_cast<uint8_t>(w);
  bytes[13] = static_cast<uint8_t>(w >> 8);
  bytes[14] = static_cast<uint8_t>(h);
  bytes[15] = static_cast<uint8_t>(h >> 8);
  bytes[16] = 24;
  bytes[17] = 0x20;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &bytes[18 + (static_cast<size_t>(y) * w + x) * 3];
      pixel(x, y, p);
    }
  }
  return bytes;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The build's base data, copied to to, without the preview windows'
// background pictures: the tool windows' previews then draw without one,
// which no terrain test looks at, and each test is spared decoding the five
// large pictures anew.
inline void CopyBaseData(const std::filesystem::path& from, const std::filesystem::path& to) {
  const std::filesystem::path previews = std::filesystem::path("Textures") / "previews";
  std::filesystem::create_directories(to);
  for (auto it = std::filesystem::recursive_directory_iterator(from);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    const std::filesystem::path relative = it->path().lexically_relative(from);
    if (relative == previews) {
      it.disable_recursion_pending();
    } else if (it->is_directory()) {
      std::filesystem::create_directories(to / relative);
    } else {
      std::filesystem::copy_file(it->path(), to / relative);
    }
  }
}

class TerrainEditorTest : public RunningEditorTest {
 protected:
  // The fixture heightmap's side (33 or 513) and its flat value.
  explicit TerrainEditorTest(int side = 33, uint16_t flat = 20000) : side(side), flat(flat) {}

  void BeforeStart() override {
    ASSERT_TRUE(LoadFlatWorld(files));
    camera = std::make_unique<TopDownCamera>();
    std::string pattern = testing::TempDir() + "terrain_data_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dataRoot = pattern;
    const std::filesystem::path base = dataRoot / "base";
#ifdef TARVEX_EDITOR_DATA_DIR
    CopyBaseData(std::filesystem::path(TARVEX_EDITOR_DATA_DIR) / "base", base);
#endif
    const std::filesystem::path brushes = base / "Textures" / "Brushes";
    WriteBytes(brushes / kConstBrush,
               Tga24(8, 8, [](int, int, uint8_t* p) { p[0] = p[1] = p[2] = 255; }));
    WriteBytes(brushes / kGradientBrush, Tga24(16, 16, [](int x, int, uint8_t* p) {
                 p[0] = p[1] = p[2] = static_cast<uint8_t>(16 * x);
               }));
    WriteBytes(brushes / kUnreadableBrush, {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    BLGetFileSettings().execDir = (dataRoot.string() + "/").c_str();
    mod = std::make_unique<BLFSDeviceMod>();
    gameFiles = new VVFileManager(nullptr);
    gameFiles->AddRef();
    gameFiles->SetDataDirectory(0, "base:");
    previousFiles = Ostra::File.GetManager();
    previousFiles->AddRef();
    Ostra::File.SetManager(gameFiles);
    SetFlatHeightmap(flat);
  }
  void SetUp() override {
    RunningEditorTest::SetUp();
    if (HasFatalFailure()) return;
    tool = main->GetTerrainTool();
    ASSERT_NE(tool, nullptr);
    main->SetTerrainBrushState(tool);
    dialog = &tool->GetDialog();
  }
  void TearDown() override {
    if (gameFiles != nullptr) {
      Ostra::File.SetManager(previousFiles);
      previousFiles->Release();
      gameFiles->Release();
      gameFiles = nullptr;
    }
    RunningEditorTest::TearDown();
    mod.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataRoot, ignored);
  }

  void SetFlatHeightmap(uint16_t value) {
    const std::vector<uint16_t> samples(static_cast<size_t>(side) * side, value);
    ASSERT_TRUE(scene->SetHeightmap(side, side, samples.data(), samples.size()));
  }
  std::vector<uint16_t>& Map() {
    return scene->GetHeightmap();
  }
  uint16_t At(int x, int y) {
    return Map()[static_cast<size_t>(y) * side + x];
  }
  void Put(int x, int y, uint16_t v) {
    Map()[static_cast<size_t>(y) * side + x] = v;
  }

  // The brush by file name, the mode, strength and size.
  void Brush(const char* file, int mode, int strength, int size) {
    dialog->SetMode(mode);
    ASSERT_TRUE(dialog->SetBrush(file)) << file;
    dialog->SetStrength(strength);
    dialog->SetSize(size);
  }
  // One stroke of dabs at the samples.
  void Stroke(const std::vector<std::pair<int, int>>& dabs) {
    tool->BeginStroke();
    for (const auto& d : dabs) tool->Paint(d.first, d.second);
    tool->EndStroke();
  }
  // The world centre of sample (x, y).
  OstVector_cl WorldOf(float x, float y) const {
    const float cell = 32768.0f / static_cast<float>(side);
    return OstVector_cl(-16384.0f + (x + 0.5f) * cell, 16384.0f - (y + 0.5f) * cell, kFlatGround);
  }
  // A 3D-view event at the screen position of the ground point.
  bool AtGround(int type, const OstVector_cl& point) {
    float sx = 0, sy = 0;
    camera->ScreenOf(OstVector_cl(point.x, point.y, kFlatGround), sx, sy);
    return SendFromDesktop(type, sx, sy);
  }

  // The history's "&Undo" and "&Redo" items.
  void Undo() {
    EUndoHistoryDialog* history = main->GetUndoHistory();
    EXPECT_TRUE(history->OnEvent(XEvent(XN_CLICKED, history->GetUndoItem(), 0, 0)));
  }
  void Redo() {
    EUndoHistoryDialog* history = main->GetUndoHistory();
    EXPECT_TRUE(history->OnEvent(XEvent(XN_CLICKED, history->GetRedoItem(), 0, 0)));
  }
  // The newest entry of the undo list; null for none.
  const EUndoCommand* LastStep() const {
    const auto& steps = main->GetUndoManager()->GetUndoList();
    return steps.empty() ? nullptr : steps.back();
  }

  const int side;
  const uint16_t flat;
  std::filesystem::path dataRoot;
  std::unique_ptr<BLFSDeviceMod> mod;
  VVFileManager* gameFiles = nullptr;
  IVFileStreamManager* previousFiles = nullptr;
  std::unique_ptr<TopDownCamera> camera;
  ETerrainTool* tool = nullptr;
  ETerrainDialog* dialog = nullptr;
};

}  // namespace editor_test
