// The import-texture dialog with the real importer over pictures the test
// writes: an import that runs frame by frame with the 3D view blocked and
// ends with the floor texture read from its target, and a picture the
// importer refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/dialogs/EImportTextureDialog.h"
#include "editor_test/RunningEditor.h"
#include "environment/terrain/EFloorTexture.h"
#include "environment/terrain/TerrainVars.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XWindow.h"

namespace {

// An uncompressed 24-bit TGA of width x height, one grey.
void WriteTga(const std::string& path, int width, int height) {
  std::string t(18, '\0');
  t[2] = 2;
  t[12] = static_cast<char>(width & 0xff), t[13] = static_cast<char>(width >> 8);
  t[14] = static_cast<char>(height & 0xff), t[15] = static_cast<char>(height >> 8);
  t[16] = 24;
  t.resize(18 + static_cast<size_t>(width) * height * 3, static_cast<char>(0x60));
  std::ofstream(path, std::ios::binary) << t;
}

class ImportTextureDialog : public editor_test::RunningEditorTest {
 protected:
  void SetUp() override {
    RunningEditorTest::SetUp();
    // Raw tiles: the block encoder is slow and has tests of its own.
    compression = tx_texcompr.m_boolValue;
    tx_texcompr.SetRawBool(false);
    EFloorTexture::CreateSceneInstance();
  }
  void TearDown() override {
    EFloorTexture::DestroySceneInstance();
    tx_texcompr.SetRawBool(compression);
    RunningEditorTest::TearDown();
  }
  EImportTextureDialog& Dialog() { return *main->GetImportTextureDialog(); }
  std::string Url(const std::string& name) const { return "local:" + folder + "/" + name; }
  bool HasLine(const std::string& line) const {
    return std::find(console.lines.begin(), console.lines.end(), line) != console.lines.end();
  }

  bool compression = false;
};

TEST_F(ImportTextureDialog, StartsHiddenWithTheBarInTheLabelsPlace) {
  ASSERT_NE(main->GetImportTextureDialog(), nullptr);
  XWindow* window = Dialog().GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->IsVisible());
  EXPECT_STREQ(window->GetCaption().GetText(), "Import texture");
  ASSERT_NE(Dialog().GetProgressBar(), nullptr);
  EXPECT_EQ(Dialog().GetProgressBar()->GetParent(), window);
  EXPECT_STREQ(Dialog().GetProgressBar()->GetCaption().GetText(), "blubb");
  EXPECT_FALSE(Dialog().IsRunning());
}

TEST_F(ImportTextureDialog, AnImportBlocksTheViewUntilItsLastFrameThenReadsTheTarget) {
  WriteTga(folder + "/picture.tga", 1024, 512);
  const std::string target = Url("floor.tft");
  ASSERT_TRUE(Dialog().StartImport(Url("picture.tga").c_str(), target.c_str()));
  EXPECT_TRUE(Dialog().GetWindow()->IsVisible());
  EXPECT_EQ(main->GetActiveHandler(), &Dialog());
  EXPECT_TRUE(main->IsInputLocked());
  // A press in the 3D view goes to the dialog, which takes it; so does any
  // other event.
  EXPECT_TRUE(SendFromDesktop(XD_LBUTTONDOWN));
  EXPECT_TRUE(Dialog().OnEvent(XEvent(XN_CLICKED, nullptr)));
  EXPECT_TRUE(Dialog().IsRunning());
  int frames = 0;
  while (Dialog().IsRunning() && frames < 10000) {
    ASSERT_TRUE(SendFromDesktop(editor_event::kPreDraw));
    ++frames;
  }
  // One band of 512 rows a frame.
  EXPECT_EQ(frames, 1);
  EXPECT_FALSE(Dialog().IsRunning());
  // The bar is full in the frame the dialog closes.
  EXPECT_EQ(Dialog().GetProgressBar()->GetProgress(), 1.0f);
  EXPECT_FALSE(Dialog().GetWindow()->IsVisible());
  EXPECT_EQ(main->GetActiveHandler(), nullptr);
  EXPECT_FALSE(main->IsInputLocked());
  EXPECT_TRUE(std::filesystem::exists(folder + "/floor.tft"));
  EXPECT_EQ(EFloorTexture::GetSceneInstance()->GetPath(), target);
  EXPECT_EQ(EFloorTexture::GetSceneInstance()->GetTilesAcross(), 2);
  EXPECT_EQ(EFloorTexture::GetSceneInstance()->GetTilesDown(), 1);
}

TEST_F(ImportTextureDialog, AStepThatFailsClosesAndReadsTheEarlierFloorTextureAgain) {
  WriteTga(folder + "/picture.tga", 512, 512);
  const std::string earlier = Url("earlier.tft");
  ASSERT_TRUE(Dialog().StartImport(Url("picture.tga").c_str(), earlier.c_str()));
  while (Dialog().IsRunning()) SendFromDesktop(editor_event::kPreDraw);
  ASSERT_EQ(EFloorTexture::GetSceneInstance()->GetPath(), earlier);
  // Two bands, the second gone from the file once the import has begun.
  WriteTga(folder + "/tall.tga", 512, 1024);
  ASSERT_TRUE(Dialog().StartImport(Url("tall.tga").c_str(), Url("tall.tft").c_str()));
  std::filesystem::resize_file(folder + "/tall.tga", 18 + 512 * 512 * 3);
  int frames = 0;
  while (Dialog().IsRunning() && frames < 100) {
    SendFromDesktop(editor_event::kPreDraw);
    ++frames;
  }
  EXPECT_FALSE(Dialog().IsRunning());
  EXPECT_TRUE(HasLine("?Failed to open floor texture file"));
  EXPECT_FALSE(Dialog().GetWindow()->IsVisible());
  EXPECT_EQ(main->GetActiveHandler(), nullptr);
  EXPECT_FALSE(main->IsInputLocked());
  EXPECT_FALSE(std::filesystem::exists(folder + "/tall.tft"));
  EXPECT_EQ(EFloorTexture::GetSceneInstance()->GetPath(), earlier);
}

TEST_F(ImportTextureDialog, ARefusedPictureClosesAtOnceAndLeavesNoHandler) {
  WriteTga(folder + "/odd.tga", 513, 512);
  EXPECT_FALSE(Dialog().StartImport(Url("odd.tga").c_str(), Url("odd.tft").c_str()));
  EXPECT_TRUE(HasLine("?Floor texture width and height must be a multiple of 512"));
  EXPECT_FALSE(Dialog().GetWindow()->IsVisible());
  EXPECT_EQ(main->GetActiveHandler(), nullptr);
  EXPECT_FALSE(main->IsInputLocked());
  EXPECT_FALSE(Dialog().IsRunning());
  EXPECT_FALSE(std::filesystem::exists(folder + "/odd.tft"));
}

}  // namespace
