// The post processors over the base data the build puts into its tree: the
// configuration files from data/ and the night view's masks that
// tools/make_post_masks writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gfx/draw/Bitmap.h"
#include "gfx/engine/VVFileManager.h"
#include "gfx/post/VPPMotionBlur.h"
#include "gfx/post/VPPNightvision.h"
#include "ostra71/system/OstFile.h"
#include "post/PostFixture.h"

namespace {

class ShippedData : public post_test::PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    std::filesystem::copy(std::string(TARVEX_BASE_DATA_DIR) + "/PostProcessors",
                          base.Root() + "/base/PostProcessors",
                          std::filesystem::copy_options::recursive);
    // The pictures come through the game's file system, as in the program.
    files = new VVFileManager(nullptr);
    files->AddRef();
    files->SetDataDirectory(0, "base:");
    Ostra::File.SetManager(files);
  }
  void TearDown() override {
    PostProcessorManager::DestroyInstance();
    BitmapManager::DestroyInstance();
    Ostra::File.SetManager(pictures);
    files->Release();
    PostTest::TearDown();
  }
  VVFileManager* files = nullptr;
};

TEST_F(ShippedData, TheConfigurationFilesReadWithoutAComplaint) {
  Manager();
  for (const post_test::Line& line : console.lines) {
    EXPECT_NE(line.text[0], '?') << line.text;
    EXPECT_NE(line.text[0], '!') << line.text;
  }
  EXPECT_EQ(console.Logged(" * Parsing 'base:PostProcessors/Nightvision/nvision.xml'"), 1);
  EXPECT_EQ(console.Logged(" * Parsing 'base:PostProcessors/MotionBlur/mblur.xml'"), 1);
  EXPECT_EQ(console.Logged(" * Parsing 'base:PostProcessors/PerceptionCore/pcore.xml'"), 1);
  PostProcessor* night = Manager().FindProcessor("Nightvision");
  EXPECT_EQ(night->GetVariable("brightmask").GetText(),
            std::string("PostProcessors/Nightvision/bright.dds"));
  EXPECT_EQ(Manager().FindProcessor("MotionBlur")->GetFloat("feedback"), 0.05f);
}

TEST_F(ShippedData, TheNightViewLoadsItsMasks) {
  ASSERT_TRUE(Manager().ActivateProcessor("Nightvision"));
  auto* night = static_cast<VPPNightvision*>(Manager().GetActiveProcessor());
  ASSERT_EQ(night->GetBrightMasks().size(), 2u);
  int w = 0, h = 0;
  night->GetBrightMasks()[0]->GetTextureSize(w, h);
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 256);
  // The scan lines cover the texture range the view scrolls over.
  night->GetInterlaceMask()->GetTextureSize(w, h);
  EXPECT_GE(w, 512);
  EXPECT_GE(h, 384 + VPPNightvision::kNumPhases);
  ASSERT_TRUE(Manager().ActivateProcessor("MotionBlur"));
}

}  // namespace
