// The toolkit drawn through GFX2D on a window of the engine's OpenGL back
// end (ostra71_test/PictureWindow.h): the engine on its fake clock, a fresh
// program folder whose base data holds the toolkit's pictures, layouts and
// fonts as the build makes them, the engine reading files through the game's
// file system, and r_xres and r_yres at the window's size. Without a display
// the test fails under CI and is skipped elsewhere. Matches compares the
// drawn picture with tests/golden/<name>.png.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "baselib_test/RecordingConsole.h"
#include "gfx/draw/GFX2D.h"
#include "gfx/draw/VTexture.h"
#include "gfx/engine/RendererVars.h"
#include "gfx/engine/VVFileManager.h"
#include "gfx_test/BaseDataFolder.h"
#include "ostra71/game/Ostra.h"
#include "ostra71_test/EngineFixture.h"
#include "ostra71_test/GoldenImage.h"
#include "ostra71_test/PictureWindow.h"
#include "platform_test/RequireEnvironment.h"
#include "xgui/draw/XRenderer.h"
#include "xgui/draw/XSkin.h"

namespace xgui_test {

class PictureTest : public ostra_test::EngineTest {
 protected:
  PictureTest(int width, int height) : picture(width, height) {}

  void SetUp() override {
    BLSetConsole(&console);
    EngineTest::SetUp();
    if (HasFatalFailure()) return;
    folder.Make("xgui_picture");
    if (HasFatalFailure()) return;
    const std::string data = TARVEX_XGUI_BASE_DATA_DIR;
    std::filesystem::copy(data + "/UI", folder.Root() + "/base/UI",
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder.Root() + "/base/Fonts");
    for (const char* font : {"ui 11.xff", "ui 11 bold.xff", "mono 11.xff"}) {
      std::filesystem::copy_file(data + "/Fonts/" + font, folder.Root() + "/base/Fonts/" + font);
    }
    REQUIRE_ENVIRONMENT(picture.Open("Toolkit picture test"), "no display for an OpenGL window");
    files = new VVFileManager(nullptr);
    files->AddRef();
    files->SetDataDirectory(0, "base:");
    previousFiles = Ostra::File.GetManager();
    Ostra::File.SetManager(files);
    oldW = r_xres.GetInt();
    oldH = r_yres.GetInt();
    r_xres.SetRawInt(picture.GetWidth());
    r_yres.SetRawInt(picture.GetHeight());
    GFX2D::DestroyInstance();
    GFX2D::GetInstance()->SetScreenSize(static_cast<float>(picture.GetWidth()),
                                        static_cast<float>(picture.GetHeight()));
    GFX2D::GetInstance()->ResetClipRect();
  }
  void TearDown() override {
    XSetSkin(nullptr);
    XSetRenderer(nullptr);
    ETextureCache::DestroyInstance();
    GFX2D::DestroyInstance();
    r_xres.SetRawInt(oldW);
    r_yres.SetRawInt(oldH);
    if (files) {
      Ostra::File.SetManager(previousFiles);
      files->Release();
    }
    picture.Close();
    folder.Remove();
    EngineTest::TearDown();
    BLSetConsole(nullptr);
  }

  // What the window shows now, against the reference picture of the
  // folder (another library's tests name their own).
  testing::AssertionResult Matches(const char* name, const char* goldenDir) {
    const std::vector<unsigned char> rgb = picture.ReadScreen();
    return ostra_test::MatchesGolden(name, rgb.data(), picture.GetWidth(), picture.GetHeight(),
                                     goldenDir);
  }
#ifdef TARVEX_XGUI_GOLDEN_DIR
  testing::AssertionResult Matches(const char* name) {
    return Matches(name, TARVEX_XGUI_GOLDEN_DIR);
  }
#endif
  // No line printed so far is an error.
  void ExpectNoErrorLines() const {
    for (const std::string& line : console.lines) EXPECT_NE(line[0], '?') << line;
  }

  test_support::RecordingConsole console;
  gfx_test::BaseDataFolder folder;
  ostra_test::PictureWindow picture;
  VVFileManager* files = nullptr;
  IVFileStreamManager* previousFiles = nullptr;
  int oldW = 0, oldH = 0;
};

}  // namespace xgui_test
