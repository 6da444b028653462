// The text manager's tests run on the engine core's headless back end, with
// the base data folder in a fresh temporary folder ("base:" resolves there)
// and the console's lines captured. Fonts are written by the tests:
//   "base:Fonts/t"       codes 33..126 at (20 * (code - 32), 0), 16 x 32,
//                        the space at (0, 0), 10 x 32: native height 32, space 10
//   "base:Fonts/default" codes 32..126 at (32 * (code - 32), 64), 32 x 32
// At the manager's default 16 pixels a glyph of "t" is 8 pixels wide, a space
// 5 and a glyph of the default font 16. Their textures ("base:Fonts/t.dds",
// "base:Fonts/default.dds") are small DDS pictures in an in-memory stream
// manager, which the bitmap manager's bitmaps load.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "gfx/draw/Bitmap.h"
#include "gfx/text/TextManager.h"
#include "gfx/text/TextMaskSurface.h"
#include "gfx_test/BaseDataFolder.h"
#include "gfx_test/TestPictures.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/render/OstScreenMask.h"
#include "ostra71_test/EngineFixture.h"

namespace text_test {

struct DefRecord {
  int code, x1, y1, x2, y2;
};

inline std::string DefBytes(const std::vector<DefRecord>& records) {
  std::string bytes;
  for (const DefRecord& r : records) {
    for (int v : {r.code, r.x1, r.y1, r.x2, r.y2}) {
      bytes += static_cast<char>(v & 0xFF);
      bytes += static_cast<char>((v >> 8) & 0xFF);
    }
  }
  return bytes;
}

inline std::vector<DefRecord> TestFontRecords() {
  std::vector<DefRecord> r{{32, 0, 0, 10, 32}};
  for (int c = 33; c <= 126; ++c) r.push_back({c, 20 * (c - 32), 0, 20 * (c - 32) + 16, 32});
  return r;
}

inline std::vector<DefRecord> DefaultFontRecords() {
  std::vector<DefRecord> r;
  for (int c = 32; c <= 126; ++c) r.push_back({c, 32 * (c - 32), 64, 32 * (c - 32) + 32, 96});
  return r;
}

inline std::vector<std::string>& ConsoleLines() {
  static std::vector<std::string> lines;
  return lines;
}

class TextTest : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(folder_.Make("tarvex_text"));
    root_ = folder_.Root();
    std::filesystem::create_directories(root_ + "/base/Fonts");
    ConsoleLines().clear();
    BLGetStartupConsole()->SetOutputCallback(
        [](const BLString& line) { ConsoleLines().emplace_back(line.GetText()); });
    PutFont("t", TestFontRecords());
    PutFont("default", DefaultFontRecords());
    files_->files["base:Fonts/t.dds"] = gfx_test::Dds24(8, 4, 200);
    files_->files["base:Fonts/default.dds"] = gfx_test::Dds24(8, 4, 200);
    tm_ = TextManager::GetInstance();
  }
  void TearDown() override {
    TextManager::DestroyInstance();
    BitmapManager::DestroyInstance();
    BLGetStartupConsole()->SetOutputCallback(nullptr);
    folder_.Remove();
    EngineTest::TearDown();
  }

  void PutBytes(const std::string& relative, const std::string& bytes) {
    std::ofstream(root_ + "/base/" + relative, std::ios::binary) << bytes;
  }
  void PutFont(const std::string& name, const std::vector<DefRecord>& records) {
    PutBytes("Fonts/" + name + ".def", DefBytes(records));
  }

  int CountLines(const std::string& line) const {
    return static_cast<int>(std::count(ConsoleLines().begin(), ConsoleLines().end(), line));
  }

  // The frames the font collected for the order since the last recycle.
  static std::vector<OstMaskFrame_t> Collected(const TextFont* font, int order = 0) {
    for (const TextMask* mask : font->GetActiveMasks()) {
      if (mask->GetOrder() == order) return mask->GetFrames();
    }
    return {};
  }
  // The engine mask of the font's mask of that order, active or free.
  static OstScreenMask_cl* EngineMask(const TextFont* font, int order = 0) {
    for (const auto* list : {&font->GetActiveMasks(), &font->GetFreeMasks()}) {
      for (const TextMask* mask : *list) {
        if (mask->GetOrder() == order && mask->GetSurface())
          return mask->GetSurface()->GetScreenMask();
      }
    }
    return nullptr;
  }

  // Made before the engine starts and given back after it stopped.
  image_test::ScopedMemoryManager files_;
  gfx_test::BaseDataFolder folder_;
  std::string root_;
  TextManager* tm_ = nullptr;
};

// The text manager's tests that draw with "base:Fonts/t", unrounded.
class TestFontTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    font_ = tm_->SetFont("base:Fonts/t");
    ASSERT_NE(font_, nullptr);
    tm_->SetRounding(false);
  }
  TextFont* font_ = nullptr;
};

// Texture x of a glyph of the test font.
inline int TexX(char c) {
  return c == ' ' ? 0 : 20 * (c - 32);
}

}  // namespace text_test
