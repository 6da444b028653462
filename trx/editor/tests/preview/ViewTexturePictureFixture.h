// What the picture tests of the prototype editors' views share: the preview
// picture window with the preview models and prototypes made, and the view's
// own 512 x 512 texture (named by the view) as a grey picture. The test's
// own views and entities are gone before TearDown.
#pragma once

#include "world/scene/EShaderCache.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "preview/PreviewPictureFixture.h"
#include "preview/PreviewSetFixture.h"

#include <gtest/gtest.h>

namespace preview_test {

class ViewTexturePictureTest : public PreviewPictureTest, protected PreviewPrototypes {
 protected:
  explicit ViewTexturePictureTest(const char* texture) : m_texture(texture) {}

  void SetUp() override {
    ASSERT_TRUE(PutModels(*files_.get()));
    image_test::Bytes tga = image_test::TgaHeader(512, 512);
    tga.resize(tga.size() + 512u * 512u * 3u, 0x30);
    files_->files[m_texture] = tga;
    PreviewPictureTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    Make();
  }
  void TearDown() override {
    Drop();
    EShaderCache::DestroyInstance();
    PreviewPictureTest::TearDown();
  }

 private:
  const char* m_texture;
};

}  // namespace preview_test
